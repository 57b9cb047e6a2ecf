/*
 * Keeps a queue of requests to the device, writes them one at a time from its own thread and turns
 * incoming messages into signals. putMessage() appends or folds a request; the thread marks the
 * front one as in flight and writes it tick after tick until the receive side removes it on a
 * matching reply, which lets the next one go. mMutex guards the queue and the in-flight mark,
 * mWakeMutex the thread's sleep flags; where both are held, mMutex is taken first. A subclass such
 * as KBLEDevice supplies write(), calls setLinkInfo() before startWriteWorker() and stops the
 * worker in close().
 */
#include "KDevice.h"

#include "CrashSignals.h"

#include <QDebug>

#include <chrono>

namespace {

// Monotonic, so a change of the system time cannot stretch or cut short a request's interval.
qint64 steadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// How many leading bytes name what a request asks or sets: a later request
// of the same type that matches them there is the same request, and folds
// into the one already waiting, which takes the later content. 0: every
// request of the type counts on its own (authentication, upgrade steps,
// the start-up sentinel).
int foldKeyBytes(MessageInfo::MessageInfoType type)
{
    using T = MessageInfo;
    switch (type) {
    // Questions: the same bytes ask the same question.
    case T::GetDeviceActive:
    case T::GetDongleVersion:
    case T::GetDongleFlashId:
    case T::GetDevicePowerPlugIn:
    case T::GetDeviceVersion:
    case T::GetDeviceFlashId:
    case T::GetModule:
    case T::GetCpi:
    case T::GetCurrentCursorFunction:
    case T::GetSupportCursorFunction:
    case T::GetCursorFunctionSwitchEnable: // shares its value with ResponsePowerOffAck
    case T::GetPhysicalLaserLevel:
    case T::GetSpotlightStatus:
    case T::GetMagnifierStatus:
    case T::GetDigitalLaserStatus:
    case T::GetPhysicalLaserStatus:
    case T::GetKeyS6LongPressFuncEnable:
    case T::GetKeyS5FuncEnable:
    case T::GetMouseOffsetDataEnable:
        return kDeviceMessageSize;
    // One setting each, named by the header: only the newest value counts.
    case T::SetCpi:
    case T::SetCountdownShakeStatus:
    case T::DisableEnterLowPowerConsumption:
    case T::SetPhysicalLaserLevel:
    case T::SetComputerSystemType:
    case T::SetRemoteBLELinkStatusAck:
        return 8;
    // The header and the switch or the setting noticed, in byte 8.
    case T::SetSpotlightStatus:
    case T::SetMagnifierStatus:
    case T::SetDigitalLaserStatus:
    case T::SetPhysicalLaserStatus:
    case T::SetKeyS6LongPressFuncEnable:
    case T::SetKeyS5FuncEnable:
    case T::SetMouseOffsetDataEnable:
    case T::ResponseAck:
        return 9;
    default:
        return 0;
    }
}

} // namespace

KDevice::KDevice(QObject* parent)
    : KDeviceHelper(parent)
    , mClock(steadyMs)
{
    // A static initializer runs once, so the type is registered with the first device and not
    // again for later ones.
    static const int ptrType = qRegisterMetaType<KDevicePtr>("KDevicePtr");
    Q_UNUSED(ptrType)
}

// By the time this runs the subclass part is gone, and its write() with it, so a subclass has to
// stop the thread in its own destructor.
KDevice::~KDevice()
{
    // A subclass closes in its own destructor; this only keeps a forgotten
    // thread from outliving the object.
    if (mWriteThread.joinable())
        destoryWriteWorker();
}

QString KDevice::path() const
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return mPath;
}

void KDevice::setLinkInfo(const QString& path, int productType, int connectType)
{
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        mPath = path;
    }
    // The write thread derives its tick length from these two once, when it starts, so they have
    // to be set before startWriteWorker().
    mProductType.store(productType);
    mConnectType.store(connectType);
}

void KDevice::setClock(Clock clock)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    // An empty clock restores the steady one. This clock only measures a request's interval; the
    // thread's ticks always run on the real steady clock.
    mClock = clock ? std::move(clock) : Clock(steadyMs);
}

void KDevice::logPut(MessageInfo::MessageInfoType type) const
{
    qDebug().noquote()
        << QStringLiteral("putMessage %1, ct %2").arg(MessageInfo::name(type)).arg(connectType());
}

void KDevice::appendMessage(std::unique_ptr<Message> message)
{
    // Held across folding and appending, so the thread cannot put the waiting request in flight
    // between the search and the change to it.
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (foldIntoWaiting(*message))
        return;
    message->serial = mNextSerial++;
    logPut(message->type);
    mQueue.push_back(std::move(message));
    // A thread asleep beyond the next tick has to learn of it; one that
    // ticks anyway finds it there.
    std::lock_guard<std::mutex> wakeLock(mWakeMutex);
    if (mSleepingLong) {
        mRequestPut = true;
        mWake.notify_all();
    }
}

void KDevice::putMessage(MessageInfo::MessageInfoType type, const unsigned char* data)
{
    if (!data && type != MessageInfo::DeviceInitFinished) {
        qDebug().noquote()
            << QStringLiteral("putMessage %1 without data, dropped").arg(MessageInfo::name(type));
        return;
    }
    auto message = std::make_unique<Message>();
    message->type = type;
    // Copies kDeviceMessageSize bytes, so the caller's buffer must hold at least that many and may
    // be reused once this returns.
    if (data)
        message->data = QByteArray(reinterpret_cast<const char*>(data), kDeviceMessageSize);
    message->timeout = MessageInfo::isUpgradeStep(type) ? 10000 : 2000;
    message->needResponse = true;
    appendMessage(std::move(message));
}

// Takes ownership: the message is deleted here if it is dropped or folded, otherwise once it
// leaves the queue. An upgrade step gets the long timeout whatever the caller had set.
void KDevice::putMessage(Message* message)
{
    if (!message)
        return;
    std::unique_ptr<Message> owned(message);
    if (MessageInfo::isUpgradeStep(owned->type))
        owned->timeout = 10000;
    // write() receives a bare pointer without a length, so a payload of another size must not get
    // into the queue. The sentinel is exempt because it is never written.
    if (owned->type != MessageInfo::DeviceInitFinished && owned->data.size() != kDeviceMessageSize) {
        qDebug().noquote()
            << QStringLiteral("putMessage %1 without data, dropped").arg(MessageInfo::name(owned->type));
        return;
    }
    appendMessage(std::move(owned));
}

void KDevice::removeCurrentMessage()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    // Without a request in flight the front one has not been sent yet, so a stray call must not
    // drop it. Callers already holding mMutex can come here because the mutex is recursive.
    if (!mInFlight || mQueue.empty())
        return;
    qDebug().noquote() << QStringLiteral("removeMessage %1").arg(MessageInfo::name(mQueue.front()->type));
    mQueue.pop_front();
    mInFlight = false;
}

QVector<Message> KDevice::queuedMessages() const
{
    // The copies are taken under one lock, so they show a single moment, front of the queue first
    // and the request in flight included.
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    QVector<Message> copies;
    copies.reserve(static_cast<int>(mQueue.size()));
    for (const auto& m : mQueue)
        copies.append(*m);
    return copies;
}

int KDevice::queuedCount() const
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return static_cast<int>(mQueue.size());
}

MessageInfo::MessageInfoType KDevice::currentMessageType() const
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    // mInFlight is only true while the queue has a front, so front() needs no check of its own.
    // End stands for nothing in flight.
    return mInFlight ? mQueue.front()->type : MessageInfo::End;
}

namespace {
std::atomic<int> gTickPercent { 100 };
}

void KDevice::setTickPercent(int percent)
{
    // Shared by all devices and read when a write thread starts, so a running thread keeps its
    // tick. At 50 a 200 ms tick becomes 100 ms; the lower bound of 1 keeps zero and negative
    // values out.
    gTickPercent.store(qMax(1, percent));
}

KDevice::TickPlan KDevice::tickPlan(int productType, int connectType)
{
    // In each plan the tick length times the heartbeat count gives 1000 ms (500 x 2, 200 x 5, 100
    // x 10), so the heartbeat stays at one second whatever the link's tick.
    if (connectType == 2)
        return productType == 4 ? TickPlan { 500, 2 } : TickPlan { 200, 5 };
    return TickPlan { 100, 10 };
}

// ---------------------------------------------------------------------------
// Write thread

void KDevice::startWriteWorker()
{
    // A second call while the thread exists changes nothing, which keeps a single writer per
    // device.
    if (mWriteThread.joinable())
        return;
    {
        // Stopping leaves mWakeSet raised at times; carried over, it would make a restarted thread
        // run its first tick at once.
        std::lock_guard<std::mutex> lock(mWakeMutex);
        mWakeSet = false;
        mRequestPut = false;
        mSleepingLong = false;
    }
    mWakes.store(0);
    mHeartbeatTick.store(0);
    mHeartbeatFailures.store(0);
    // Has to be true before the thread starts, or its loop could end before the first tick.
    mRunning.store(true);
    mWriteThread = std::thread([this] { onWriteThread(); });
}

// Joins the write thread, so it must not be called from that thread, nor by a caller holding
// mMutex. Both can happen in a slot connected directly to this class's signals: signalError is
// emitted on the write thread, and reply signals are emitted with mMutex held.
void KDevice::destoryWriteWorker()
{
    qDebug() << "destoryWriteWorker start";
    // Cleared before the wake-up is raised, so the thread finds it false as soon as it wakes and
    // leaves without another write.
    mRunning.store(false);
    {
        std::lock_guard<std::mutex> lock(mWakeMutex);
        // Set under the lock so the wake-up cannot fall between the thread's test of the flag and
        // its going to sleep.
        mWakeSet = true;
    }
    mWake.notify_all();
    // Not under mMutex: the thread may be waiting for it in a write step.
    if (mWriteThread.joinable())
        mWriteThread.join();
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        // Cleared together with mInFlight: the mark without a front message would break every
        // reader of front(). Requests still waiting are discarded, not sent.
        mQueue.clear();
        mInFlight = false;
    }
    qDebug() << "destoryWriteWorker end";
}

// The thread ticks as if it woke every tick, each tick counted from the end
// of the one before, but it only wakes for a tick with something to do: a
// queued request (written or re-sent on every tick) or a heartbeat. A
// request put while it sleeps longer moves its wake-up to the next tick.
void KDevice::onWriteThread()
{
    using SteadyClock = std::chrono::steady_clock;
    CrashSignals::installThreadStack();
    qDebug() << "writeThread run...";
    const TickPlan plan = tickPlan(productType(), connectType());
    // The tick is at least 1 ms because the time slept is divided by it further down.
    const std::chrono::milliseconds tick(qMax(1, plan.tickMs * gTickPercent.load() / 100));
    SteadyClock::time_point last = SteadyClock::now();
    while (mRunning.load()) {
        // Raised before the queue is looked at, so a request put meanwhile
        // is either seen there or wakes the wait below.
        {
            std::lock_guard<std::mutex> lock(mWakeMutex);
            mSleepingLong = true;
        }
        // The answer counts ticks from `last`: 1 is the next tick, a larger number is the tick of
        // the next heartbeat, and 0 means no deadline at all. It is asked without mWakeMutex held,
        // because it takes mMutex and appendMessage() takes the two in the opposite order.
        int ahead = ticksUntilWork();
        {
            std::unique_lock<std::mutex> lock(mWakeMutex);
            for (;;) {
                // With the next tick already the target, a new request needs no signal: it will be
                // found in the queue then.
                mSleepingLong = ahead != 1;
                const auto woken = [this] { return mWakeSet || mRequestPut; };
                bool signalled = true;
                if (ahead > 0)
                    signalled = mWake.wait_until(lock, last + ahead * tick, woken);
                else
                    mWake.wait(lock, woken);
                ++mWakes;
                // A timeout means the awaited tick is due, and mWakeSet means the worker is being
                // stopped; both end the wait.
                if (!signalled || mWakeSet)
                    break;
                // A request: it goes at the first tick still to come.
                mRequestPut = false;
                // Rounds up to the next whole tick. With a 100 ms tick and 250 ms since `last`,
                // 250 / 100 gives 2, so the request goes at tick 3, 300 ms after `last`.
                const int next = int((SteadyClock::now() - last) / tick) + 1;
                // The smaller one wins, so a request can bring the wake-up forward but not push a
                // heartbeat back: with the heartbeat 10 ticks ahead and the request due at 3, the
                // thread wakes at 3.
                ahead = ahead > 0 ? qMin(ahead, next) : next;
            }
            mSleepingLong = false;
            mRequestPut = false;
            mWakeSet = false;
        }
        // Stopping wakes the thread: nothing is written after close asked for it.
        if (!mRunning.load())
            break;
        // The ticks slept through had nothing to do but count towards the heartbeat.
        if (productType() > 3)
            mHeartbeatTick += ahead - 1;
        // Counts the last tick itself. After sleeping 10 ticks from a count of 0, 9 were added
        // above and this call brings it to 10, which sends the heartbeat.
        runWriteTick();
        last = SteadyClock::now();
    }
    qDebug() << "writeThread end...";
}

int KDevice::ticksUntilWork() const
{
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        if (!mQueue.empty())
            return 1;
    }
    if (productType() > 3)
        return qMax(1, tickPlan(productType(), connectType()).heartbeatEvery - mHeartbeatTick.load());
    // Nothing queued and no heartbeat for this product type: the thread sleeps until a request or
    // a stop wakes it.
    return 0;
}

// The heartbeat bypasses the queue, so it still goes out while a request at the front waits for
// its reply. On a tick where both are due it is written first.
void KDevice::runWriteTick()
{
    if (productType() > 3) {
        const int period = tickPlan(productType(), connectType()).heartbeatEvery;
        if (++mHeartbeatTick >= period) {
            mHeartbeatTick.store(0);
            heartbeatWorker();
        }
    }
    messageWorker();
}

void KDevice::messageWorker()
{
    QByteArray bytes;
    quint64 serial = 0;
    bool needResponse = true;
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        if (!mInFlight) {
            if (mQueue.empty())
                return;
            // Marked before the write, so a reply that arrives while write() is still running
            // already finds its request.
            mInFlight = true;
        }
        Message& current = *mQueue.front();
        // The sentinel is not written. It reaches the front only after the requests ahead of it
        // have left the queue, so the signal tells that they are done.
        if (current.type == MessageInfo::DeviceInitFinished) {
            removeCurrentMessage();
            emit signalDeviceInitFinished();
            return;
        }
        const qint64 now = mClock();
        // Zero stands for a request not yet looked at, so a clock that reads 0 is stored as 1.
        if (current.sendTime == 0)
            current.sendTime = now != 0 ? now : 1;
        // The interval delays the first write and does not space out the resends. With an interval
        // of 500 first seen at 1000, nothing is written before 1500; sendTime then stays as it is,
        // so every later tick writes again.
        if (current.interval > 0 && now - current.sendTime < current.interval)
            return;
        bytes = current.data; // shared, not copied: built once, re-used for each resend
        serial = current.serial;
        needResponse = current.needResponse;
    }

    // The link write runs without the queue lock, so a request put from the
    // GUI thread or a reply being decoded never waits behind a slow link.
    // Only this thread writes, so writes never overlap.
    const bool written = write(reinterpret_cast<const unsigned char*>(bytes.constData()));

    // A request that needs a reply stays at the front even after a successful write and is
    // repeated on the next tick; the reply handlers take it out.
    if (written) {
        // Without a reply to wait for, a successful write completes the request. A failed one
        // leaves it at the front for another try on the next tick.
        if (!needResponse) {
            std::lock_guard<std::recursive_mutex> lock(mMutex);
            // A reply handler may have moved the queue on meanwhile.
            if (mInFlight && mQueue.front()->serial == serial)
                removeCurrentMessage();
        }
    } else if (productType() == 3 && connectType() == 2) {
        // Emitted for each failed attempt, not once per request, and only for this pairing of
        // product type and link.
        emit signalBleSendFail();
    }
}

void KDevice::heartbeatWorker()
{
    const ST_SMALL_BASE_COM_MSG msg = heartbeatBytes();
    if (write(msg.bytes())) {
        mHeartbeatFailures.store(0);
        return;
    }
    qDebug() << "send deviceHearbeat fail";
    // Counts failures in a row, as a success resets the counter. The third one raises the error,
    // and each further failure raises it again.
    if (++mHeartbeatFailures > 2)
        emit signalError();
}

// ---------------------------------------------------------------------------
// Receive dispatcher

void KDevice::onReceiveMessage(const unsigned char* data, int len)
{
    if (!data || len < 0)
        return;
    const ST_SMALL_BASE_COM_MSG msg = ST_SMALL_BASE_COM_MSG::fromBytes(data, len);
    // Held through the whole dispatch, so matching a reply and removing its request is one step
    // against the write thread. Slots connected directly run under this lock; as it is recursive
    // they may call putMessage().
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    switch (msg.kind()) {
    case COM_MSG_DONGLE:
        dongleMessageHandle(msg);
        break;
    case COM_MSG_EVENT:
        eventMessageHandle(msg);
        break;
    case COM_MSG_REMOTE:
        remoteMessageHandle(msg);
        break;
    default:
        break;
    }
}

// The caller must hold mMutex. Since a request is repeated until answered, several replies to it
// can come in; once the first has removed it, a later one finds no match here and is ignored.
bool KDevice::inFlightIs(std::initializer_list<MessageInfo::MessageInfoType> types) const
{
    if (!mInFlight)
        return false;
    const MessageInfo::MessageInfoType current = mQueue.front()->type;
    for (MessageInfo::MessageInfoType t : types) {
        if (t == current)
            return true;
    }
    return false;
}

// When `type` is in flight, the reply byte has to echo the value sent.
bool KDevice::inFlightEchoes(MessageInfo::MessageInfoType type, int byteValue) const
{
    // Any other type in flight passes, so a read accepts whatever value comes back. With SetCpi
    // and the value 5 in flight, a reply carrying 3 is refused and the request stays queued, while
    // a reply carrying 5 ends it.
    if (!mInFlight || mQueue.front()->type != type)
        return true;
    return mQueue.front()->value.toInt() == byteValue;
}

void KDevice::dongleMessageHandle(ST_SMALL_BASE_COM_MSG msg)
{
    const int cls = msg.commandClass();
    const int cmd = msg.cmdId;
    // Handled ahead of the isResponse() test below, so an answer counts whether or not it is
    // marked as a response.
    if (cls == CMD_CLASS_AUTH && cmd == 5) {
        // The index comes from the message, so it is checked against the table size before
        // checkAnswer() gets it.
        const int index = msg.at(8);
        if (index >= KDeviceAuth::kTableSize)
            return;
        // An answer before any challenge proves nothing.
        const bool success = hasChallenge() && mAuth.checkAnswer(challenge(), index, msg.u32(9));
        // A wrong answer leaves the request in flight, to be written again, yet the result is
        // signalled in both cases.
        if (success && inFlightIs({ MessageInfo::AuthDevice }))
            removeCurrentMessage();
        emit signalAuthResult(success);
        return;
    }
    if (cls == CMD_CLASS_HEARTBEAT && cmd == 35) {
        emit signalHeartbeatMsg(mPath);
        return;
    }
    if (!msg.isResponse())
        return;
    if (cls == CMD_CLASS_AUTH && cmd == 3 && inFlightIs({ MessageInfo::GetDongleVersion })) {
        // The request is removed before the signal, here and in the other reply handlers, so a
        // directly connected slot already sees the queue without it.
        removeCurrentMessage();
        emit signalDongleVersion(msg.hexText(8, 23));
    } else if (cls == CMD_CLASS_AUTH && cmd == 11 && inFlightIs({ MessageInfo::GetDongleFlashId })) {
        removeCurrentMessage();
        emit signalDongleFlashID(msg.hexText(8, 23));
    } else if (cls == CMD_CLASS_ACTIVITY && cmd == 10 && inFlightIs({ MessageInfo::GetDeviceActive })) {
        removeCurrentMessage();
        emit signalMouseActive(msg.at(8) != 0);
    }
}

void KDevice::remoteMessageHandle(ST_SMALL_BASE_COM_MSG msg)
{
    const int cls = msg.commandClass();
    // Settings are passed on before the response test, because that group also contains a notice
    // which is not a response.
    if (cls == CMD_CLASS_SETTINGS) {
        remoteSettingsHandle(msg);
        return;
    }
    if (cls != CMD_CLASS_IDENTITY || !msg.isResponse())
        return;
    switch (msg.cmdId) {
    case 4:
        if (inFlightIs({ MessageInfo::GetDeviceVersion })) {
            removeCurrentMessage();
            emit signalRemoteVersion(msg.hexText(8, 23));
        }
        break;
    case 11:
        if (inFlightIs({ MessageInfo::GetDeviceFlashId })) {
            removeCurrentMessage();
            emit signalRemoteFlashID(msg.hexText(8, 23));
        }
        break;
    case 10:
        if (inFlightIs({ MessageInfo::GetModule })) {
            removeCurrentMessage();
            // Byte 11 packs five flags. For 0x26 bits 1, 2 and 5 are set, so the first three
            // arguments become 1, 0, 1 and the last two 1, 0.
            const quint8 bits = msg.at(11);
            emit signalModule((bits >> 1) & 1, bits & 1, (bits >> 2) & 1, msg.at(12), msg.hexText(8, 10),
                              (bits >> 5) & 1, (bits >> 6) & 1);
        }
        break;
    case 26:
        if (inFlightIs({ MessageInfo::SetComputerSystemType })) {
            removeCurrentMessage();
            emit signalComputerSystemType(msg.at(8));
        }
        break;
    default:
        break;
    }
}

void KDevice::remoteSettingsHandle(const ST_SMALL_BASE_COM_MSG& msg)
{
    const int cmd = msg.cmdId;
    if (cmd < 4 || cmd > 49)
        return;
    if (cmd == 4) {
        qDebug() << "CFG_SET_REMOTE_MOUSE_SHAKE 0";
        if (!msg.isResponse())
            return;
        qDebug() << "CFG_SET_REMOTE_MOUSE_SHAKE 1";
        if (!inFlightIs({ MessageInfo::SetCountdownShakeStatus }))
            return;
        qDebug() << "CFG_SET_REMOTE_MOUSE_SHAKE 2";
        removeCurrentMessage();
        emit signalCountDownShake((msg.at(12) & 3) != 0, msg.u16(10));
        return;
    }
    if (cmd == 10) {
        // An unsolicited notice from the remote, never a reply.
        if (!msg.isResponse())
            emit signalDpiThreeLevelFunction();
        return;
    }
    if (!msg.isResponse())
        return;
    switch (cmd) {
    case 9:
        // A read takes any reply, a set only one that repeats its value in byte 8, so a late reply
        // to an earlier set does not end the newer one.
        if (inFlightIs({ MessageInfo::GetCpi, MessageInfo::SetCpi })
            && inFlightEchoes(MessageInfo::SetCpi, msg.at(8))) {
            removeCurrentMessage();
            emit signalCpi(msg.at(8), msg.at(9), msg.at(10), msg.at(11));
        }
        break;
    case 26:
        if (inFlightIs({ MessageInfo::GetCurrentCursorFunction })) {
            removeCurrentMessage();
            // For product types up to 3 the first reply reports 1 and later ones 2; higher types
            // report 1 for each reply here. Work mode events report 2 in any case.
            int access = 1;
            if (productType() <= 3) {
                access = mWorkModeSeen ? 2 : 1;
                mWorkModeSeen = true;
            }
            emit signalWorkMode(access, msg.at(8) & 0x0F);
        }
        break;
    case 27:
        toolSwitchHandle(msg);
        break;
    case 28:
        if (inFlightIs({ MessageInfo::GetPhysicalLaserLevel, MessageInfo::SetPhysicalLaserLevel })
            && inFlightEchoes(MessageInfo::SetPhysicalLaserLevel, msg.at(8))) {
            removeCurrentMessage();
            emit signalDevicePhysicalLaserLevel(msg.at(8));
        }
        break;
    case 29:
        if (inFlightIs({ MessageInfo::DisableEnterLowPowerConsumption })) {
            removeCurrentMessage();
            emit signalDeviceBleModeActive(msg.at(8));
        }
        break;
    case 48:
    case 49:
        if (inFlightIs({ cmd == 48 ? MessageInfo::GetSupportCursorFunction
                                   : MessageInfo::GetCursorFunctionSwitchEnable })) {
            removeCurrentMessage();
            const quint8 b = msg.at(8);
            // Unpacks one flag per bit, lowest first: for 0x05 the arguments 1 and 3 are true and
            // the other six false.
            auto bit = [b](int i) {
                return ((b >> i) & 1) != 0;
            };
            if (cmd == 48)
                emit pointerFunc(bit(0), bit(1), bit(2), bit(3), bit(4), bit(5), bit(6), bit(7));
            else
                emit pointerFuncSwitchEnable(bit(0), bit(1), bit(2), bit(3), bit(4), bit(5), bit(6), bit(7));
        }
        break;
    default:
        break;
    }
}

void KDevice::toolSwitchHandle(const ST_SMALL_BASE_COM_MSG& msg)
{
    using T = MessageInfo;
    // One row per switch: the request that reads it, the request that sets it, and whether a reply
    // to the set has to repeat the value sent.
    struct Row
    {
        T::MessageInfoType read;
        T::MessageInfoType write;
        bool echo;
    };
    // Indexed by the switch number in byte 8, so the order of the rows has to agree with the
    // SWITCH_ constants used below.
    static const Row rows[] = {
        { T::GetSpotlightStatus, T::SetSpotlightStatus, false },
        { T::GetMagnifierStatus, T::SetMagnifierStatus, false },
        { T::GetDigitalLaserStatus, T::SetDigitalLaserStatus, false },
        { T::GetKeyS6LongPressFuncEnable, T::SetKeyS6LongPressFuncEnable, true },
        { T::GetPhysicalLaserStatus, T::SetPhysicalLaserStatus, false },
        { T::GetMouseOffsetDataEnable, T::SetMouseOffsetDataEnable, false },
        { T::GetKeyS5FuncEnable, T::SetKeyS5FuncEnable, true },
    };
    const int number = msg.at(8);
    // The table has seven rows, 0 to 6; a higher number from the device would read past its end.
    if (number > 6)
        return;
    const Row& row = rows[number];
    if (!inFlightIs({ row.read, row.write }))
        return;
    // Only the two key switches ask for the echo. For the others a reply with a different state
    // also ends the set, and the state the device reports is the one signalled.
    if (row.echo && !inFlightEchoes(row.write, msg.at(9)))
        return;
    removeCurrentMessage();
    const bool state = msg.at(9) != 0;
    switch (number) {
    case SWITCH_SPOTLIGHT:
        emit signalDeviceSplotlight(state);
        break;
    case SWITCH_MAGNIFIER:
        emit signalDeviceMagnifier(state);
        break;
    case SWITCH_DIGITAL_LASER:
        emit signalDeviceDigitallaser(state);
        break;
    case SWITCH_KEY_S6_LONG_PRESS:
        emit signalDeviceKeyS6LongPress(state);
        break;
    case SWITCH_PHYSICAL_LASER:
        // Kept besides the signal so the laser state can be read at any time; key events 126 and
        // 127 update the same flag.
        mPhysicalLaserOn.store(state);
        emit signalDevicePhysicalLaser(state);
        break;
    case SWITCH_MOUSE_OFFSETS:
        emit signalDeviceMouseOffsets(state);
        break;
    case SWITCH_KEY_S5:
        emit signalDeviceKeyS5OpenMouse(state);
        break;
    default:
        break;
    }
}

// Events come unasked, so they are not matched against the request in flight and do not remove it.
// Some of them queue an answer of their own.
void KDevice::eventMessageHandle(ST_SMALL_BASE_COM_MSG msg)
{
    switch (msg.eventCode) {
    case EVT_MOUSE_ACTIVE:
        emit signalMouseActive((msg.at(5) & 1) != 0);
        break;
    case EVT_KEY: {
        const int key = msg.at(5);
        emit signalKeyEvent(key, msg.at(6));
        // Key 127 records the physical laser as off and 126 as on. This happens after the signal,
        // so a directly connected slot still reads the previous state.
        if (key == 127)
            mPhysicalLaserOn.store(false);
        else if (key == 126)
            mPhysicalLaserOn.store(true);
        break;
    }
    case EVT_MOUSE_MOVE:
        emit signalMouseMove(msg.s16(5), msg.s16(7));
        break;
    case EVT_MOUSE_MOVE2:
        // The same two signed coordinates as in the event above, placed one byte further on.
        emit signalMouseMove(msg.s16(6), msg.s16(8));
        break;
    case EVT_CURSOR_VIEW:
        if (msg.at(6) != 0)
            emit openPenCursorView(msg.at(5));
        else
            emit closeAllModelView();
        break;
    case EVT_WORK_MODE:
        emit signalWorkMode(2, msg.at(5));
        break;
    case EVT_ANNOTATION_ACTIVE:
        emit annotationActive(msg.at(5));
        break;
    case EVT_POINTER_MULTI:
        // The mode is the low half of byte 5, so 0x23 gives 3; two points follow as four signed
        // 16-bit values from byte 7 on.
        emit pointerMouseDataMulti(msg.at(5) & 0x0F, msg.at(6), msg.s16(7), msg.s16(9), msg.s16(11),
                                   msg.s16(13));
        break;
    case EVT_ANNOTATION_CLEAR:
        emit annotationClear(msg.at(5));
        break;
    case EVT_POINTER_PARAMS:
        emit pointerFuncParamsChanged(msg.at(7), msg.at(5), msg.at(6));
        break;
    case EVT_POWER_PLUG:
        emit signalDevicePowerPlugIn(((msg.at(7) >> 3) & 1) != 0);
        break;
    case EVT_SETTING_CHANGED:
        // Each of the three known settings is signalled and then acknowledged; only the
        // acknowledgement of setting 5 returns the value received, the other two carry 0. Unknown
        // settings get no answer.
        switch (msg.at(5)) {
        case 3:
            emit signalLamplight(msg.at(6));
            responseAck(3, 0);
            break;
        case 5:
            emit signalDevicePhysicalLaserLevel(msg.at(6));
            responseAck(5, msg.at(6));
            break;
        case 1:
            emit signalChangeMouseDpiKey(msg.at(6));
            responseAck(1, 0);
            break;
        default:
            break;
        }
        break;
    case EVT_BATTERY:
        emit signalBatteryValue(msg.u16(5), msg.at(8));
        break;
    case EVT_LOW_BATTERY: {
        // Level 1 is the plain warning. At level 2 bit 2 of byte 7 decides: set, the shutdown is
        // signalled, clear, the lowest-battery warning. Other levels are ignored.
        const int level = msg.u16(5);
        if (level == 1)
            emit signalLowbat();
        else if (level == 2 && (msg.at(7) & 0x04) != 0)
            emit signalMouseShutdown();
        else if (level == 2)
            emit signalMinLowbat();
        break;
    }
    case EVT_LINK_STATUS:
        emit signalRemoteLinkStatus(msg.at(5));
        // Status 0 is acknowledged as well, after the signal has gone out.
        if (msg.at(5) == 0)
            responsePowerOffAck();
        break;
    default:
        break;
    }
}

// Called with mMutex held. Returns true if a waiting request took over the later one, which the
// caller then discards. With SetCpi 3 in flight and SetCpi 4 waiting, a new SetCpi 5 turns the 4
// into a 5 if the first 8 bytes agree; the waiting request keeps its place and serial.
bool KDevice::foldIntoWaiting(const Message& later)
{
    const int key = foldKeyBytes(later.type);
    if (key == 0 || later.data.size() != kDeviceMessageSize)
        return false;
    // The request in flight is left alone: its bytes may be on their way
    // already, and a newer value must not be lost with its removal.
    auto it = mQueue.begin();
    if (mInFlight && it != mQueue.end())
        ++it;
    for (; it != mQueue.end(); ++it) {
        Message& waiting = **it;
        // ResponseAck is compared through byte 8, so answers to settings 3 and 5 wait side by
        // side, while a second answer to 5 replaces the first.
        if (waiting.type != later.type || waiting.data.size() != kDeviceMessageSize
            || waiting.data.left(key) != later.data.left(key))
            continue;
        waiting.data = later.data;
        // Has to change together with the bytes: inFlightEchoes() compares the reply with this
        // value, and an old one would refuse the reply to the new bytes.
        waiting.value = later.value;
        // Only the first fold into a waiting request is logged, so a burst of repeats leaves one
        // line.
        if (waiting.merged++ == 0) {
            QString kind = MessageInfo::name(later.type);
            // The two answers to notices; the power-off one shares its type's
            // value with a question, which always wants a reply.
            const bool ack = later.type == MessageInfo::ResponseAck
                || (later.type == MessageInfo::ResponsePowerOffAck && !later.needResponse);
            if (later.type == MessageInfo::ResponseAck)
                kind += QStringLiteral(" %1").arg(quint8(later.data.at(8)));
            if (ack) {
                qDebug().noquote()
                    << QStringLiteral("%1 still waiting, later notices answered by it").arg(kind);
            } else {
                qDebug().noquote() << QStringLiteral("%1 still waiting, later ones folded into it").arg(kind);
            }
        }
        return true;
    }
    return false;
}
