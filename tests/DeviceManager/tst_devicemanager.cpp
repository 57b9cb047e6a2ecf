// The device manager over the simulated HID backend and the fake bridge
// library, each with a simulated remote behind it. One manager per process:
// the start-up cases run in child processes of this executable.

#include "FakeBridge.h"
#include "HidRemoteRig.h"
#include "HookManager.h"
#include "KDevice.h"
#include "KDeviceDiscovery.h"
#include "KDeviceManager.h"

#include <QApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTextStream>
#include <QtTest>

#include <cstdlib>
#include <memory>
#include <vector>

using T = MessageInfo;
Q_DECLARE_METATYPE(QVector<MessageInfo::MessageInfoType>)

namespace {
// Presses of these two keys on the keyboard hook are link notices, not user input: kVkF23 asks for
// the bridge link and kVkF24 ends it. Releases of them change nothing, and neither key raises
// signalQuitCursorView, as hookInput and linkNotices check.
const int kVkF23 = 0x86;
const int kVkF24 = 0x87;

// Shared by the manager's timing and by heartbeatWatchdog, whose rows that must stay open wait
// this long plus 500 ms. With a heartbeat every 250 ms it covers 3000 / 250 = 12 periods, so a
// delayed reply on a busy machine does not look like a lost device.
const int kHeartbeatTimeoutMs = 3000;

// Both users, the start-up child and initTestCase, call this before their first
// KDeviceManager::instance(). Keep that order, so that the manager comes up with these values
// already in place.
void shortenTimers()
{
    // A quarter of the real ticks: the request sequences run four times as
    // fast, and the model 4 heartbeat comes every 250 ms.
    KDevice::setTickPercent(25);
    KDeviceManager::Timing t;
    t.heartbeatTimeoutMs = kHeartbeatTimeoutMs; // well above the heartbeat period
    t.hookResetMs = 200;
    // The wait between failed opens doubles from 100 ms and stops at 400 ms. failedOpenBacksOff
    // compares against exactly 100, 200, 400, 400, 400, and linkNotices waits 600 ms to outlast
    // the longest delay, so both must follow a change here.
    t.retryStartMs = 100;
    t.retryMaxMs = 400;
    KDeviceManager::setTiming(t);
}

// What the remote was asked, without heartbeats and repeats of one request.
QVector<T::MessageInfoType> askedOf(const SimulatedRemote& remote)
{
    // A request is sent again until it is answered, so the raw list depends on timing. Folding
    // neighbours of one type gives a list that can be compared exactly: AuthDevice, AuthDevice,
    // GetModule becomes AuthDevice, GetModule.
    QVector<T::MessageInfoType> asked;
    for (T::MessageInfoType type : remote.requestTypes()) {
        if (type == T::DeviceHearbeat || type == T::End)
            continue;
        // The comparison is with the last type kept, not the last one seen, so GetCpi, heartbeat,
        // GetCpi still folds to one GetCpi. It also means that two separate requests of one type
        // in a row count as one.
        if (!asked.isEmpty() && asked.last() == type)
            continue;
        asked << type;
    }
    return asked;
}

// Gives the start-up requests in the order the remote must receive them: nine for models 1 and 2,
// sixteen for models 3 and 4, and seventeen for model 3 over the bridge. initialSequence compares
// the whole list. Other cases use only its size, to tell that every start-up request has gone out.
QVector<T::MessageInfoType> expectedStartup(int productType, int connectType)
{
    QVector<T::MessageInfoType> seq;
    // The pair 3 and 2 stands for the bridge link throughout these tests. Connect type 2 alone is
    // not enough, since models 2 and 4 also have it on their wireless HID link, where no
    // acknowledgement comes first.
    if (productType == 3 && connectType == 2)
        seq << T::SetRemoteBLELinkStatusAck;
    seq << T::AuthDevice << T::GetDeviceActive << T::GetModule << T::GetDongleVersion << T::GetDongleFlashId
        << T::GetDeviceVersion << T::GetDeviceFlashId << T::GetCurrentCursorFunction << T::GetCpi;
    if (productType > 2)
        seq << T::GetSpotlightStatus << T::GetMagnifierStatus << T::GetDigitalLaserStatus
            << T::GetPhysicalLaserStatus << T::GetPhysicalLaserLevel << T::GetKeyS5FuncEnable
            << T::GetKeyS6LongPressFuncEnable;
    return seq;
}

// --- start-up cases, run as a child process ----------------------------------

int runStartupCase(const QString& scenario)
{
    // The timers, the fake bridge and the simulated remotes are all set up before the manager
    // exists, so its very first look at the system already finds the devices of the scenario.
    shortenTimers();
    FakeBridge fake;
    fake.reset();
    SimulatedRemote bleRemote;
    std::unique_ptr<HidRemoteRig> rig;
    if (scenario == QLatin1String("bridge")) {
        fake.setPresent(1);
        fake.attachRemote(&bleRemote);
    }
    // The bridge scenario plugs in the HID interface as well, so that the two compete and zero HID
    // handles at the end proves something. Any scenario name other than these two leaves both
    // remotes absent.
    if (scenario == QLatin1String("bridge") || scenario == QLatin1String("hid")) {
        rig = std::make_unique<HidRemoteRig>("/dev/hidraw-start", 2, 1);
        rig->plugIn();
    }

    KDeviceManager* manager = KDeviceManager::instance();
    // The listener is attached after instance() has returned but before an event loop runs. A
    // report sent from the loop is therefore caught, while one emitted inside instance() itself
    // would be missed and show up as a count of 0.
    QList<QPair<bool, int>> seen;
    QObject::connect(manager, &KDeviceManager::signalHasDevice,
                     [&seen](bool isHas, int type) { seen << qMakePair(isHas, type); });
    // Until the start-up report, and with a remote until its link is open;
    // then long enough for a second report to show.
    if (!QTest::qWaitFor([&seen] { return !seen.isEmpty(); }, 30000))
        QTextStream(stderr) << "no start-up report\n";
    // The start-up report can come before the device is open, so the link is waited for
    // separately. Without a rig there is nothing to open and connectType stays at -1, hence the
    // check on rig.
    if (rig && !QTest::qWaitFor([manager] { return manager->connectType() != -1; }, 30000))
        QTextStream(stderr) << "no link opened\n";
    QTest::qWait(300);

    const int hidHandles = rig ? SimHidBackend::openHandles(rig->path()) : 0;
    // Six fields follow the marker: report count, isHas, type, product type, connect type and open
    // HID handles. hasDeviceOnceAtStart reads them by position, so the order must match there. The
    // "hid" scenario should print "RESULT 1 1 0 2 1 1". With no report, the second and third
    // fields are -1.
    QTextStream(stdout) << "RESULT " << seen.size() << ' ' << (seen.isEmpty() ? -1 : int(seen.first().first))
                        << ' ' << (seen.isEmpty() ? -1 : seen.first().second) << ' ' << manager->productType()
                        << ' ' << manager->connectType() << ' ' << hidHandles << '\n';
    fake.attachRemote(nullptr);
    // Leaving this way runs no destructors, so rig, bleRemote and the QApplication in main are not
    // torn down under a device layer that may still use them. The stream above is a temporary that
    // has flushed by the end of its statement, so the result line is already out. The exit code is
    // 0 even when no report came; the parent judges by the printed line.
    std::_Exit(0); // the device layer lives to the end of the process
}
} // namespace

// Runs every case against one manager that lives for the whole process, so each case must start
// and end with the manager free, which connectType() shows as -1. init resets the bridge side, a
// case plugs in rigs or opens the bridge and then waits on signals and state, and cleanup removes
// everything and fails the case if a device stays open. Opens and closes finish on a worker, so
// their results are seen only once the event loop runs. Only hasDeviceOnceAtStart needs a fresh
// manager, and it gets one in a child process.
class TestDeviceManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void hasDeviceOnceAtStart_data();
    void hasDeviceOnceAtStart();
    void forwardingWithoutDevice();
    void hookInput_data();
    void hookInput();
    void linkNotices_data();
    void linkNotices();
    void initialSequence_data();
    void initialSequence();
    void followUpReadsAfterMouseActive_data();
    void followUpReadsAfterMouseActive();
    void mouseActiveFloodLeavesTheQueueBounded();
    void forwardingQueuesOneRequest_data();
    void forwardingQueuesOneRequest();
    void workModeForwardedOnlyWithAccessTwo();
    void heartbeatWatchdog_data();
    void heartbeatWatchdog();
    void plugAndUnplug();
    void wirelessReplacesReceiver();
    void resultForAReplacedDeviceIsIgnored_data();
    void resultForAReplacedDeviceIsIgnored();
    void removalBeforeTheOpenResult();
    void failedOpenBacksOff();
    void closeByPath();
    void bridgeWriteFailureClosesTheLink();
    void eventsReachTheGuiThread_data();
    void eventsReachTheGuiThread();
    void stressArrivalsAndCloses();

private:
    HidRemoteRig* addRig(int productType, int connectType);
    void plug(HidRemoteRig* rig);
    void unplug(HidRemoteRig* rig);
    void openBridge();
    void enterState(const QString& state);
    SimulatedRemote* currentRemote();

    KDeviceManager* mManager = nullptr;
    // Found among the manager's children and owned by it. The tests use it to deliver arrival and
    // removal notices by hand.
    KDeviceDiscovery* mDiscovery = nullptr;
    FakeBridge mFake;
    // Attached to the bridge in init and detached in cleanup. Unlike the rigs it is kept from case
    // to case, so silence and recorded requests have to be cleared each time.
    SimulatedRemote mBleRemote;
    // Owns the rigs of the current case. They are held by pointer so that what addRig returned
    // stays valid when the vector grows; those pointers end when cleanup clears the vector.
    std::vector<std::unique_ptr<HidRemoteRig>> mRigs;
    // Counts up over the whole run and is not reset between cases. A late result or notice from an
    // earlier case therefore cannot name a device of the current one.
    int mNextPath = 0;
};

void TestDeviceManager::initTestCase()
{
    QVERIFY(mFake.isValid());
    mFake.reset();
    shortenTimers();
    mManager = KDeviceManager::instance();
    // The spy is in place before the event loop first runs, so the single start-up report is
    // counted. The 200 ms after it give a wrong second report time to appear before the count is
    // checked again.
    QSignalSpy hasDevice(mManager, &KDeviceManager::signalHasDevice);
    QTRY_COMPARE_WITH_TIMEOUT(hasDevice.count(), 1, 10000);
    QTest::qWait(200);
    QCOMPARE(hasDevice.count(), 1);
    mDiscovery = mManager->findChild<KDeviceDiscovery*>();
    QVERIFY(mDiscovery);
}

void TestDeviceManager::init()
{
    // Takes the fake back to no remote present, working writes and zero call counts. linkNotices
    // depends on that, because it compares the number of initializeDevice calls made since the
    // case began.
    mFake.reset();
    mBleRemote.setSilent(false);
    mBleRemote.clearRequests();
    mFake.attachRemote(&mBleRemote);
}

void TestDeviceManager::cleanup()
{
    // Rigs are removed by notice, the way a real unplugging arrives. Rigs that a case has already
    // unplugged pass through here again, which must do no harm to a free manager.
    for (auto& rig : mRigs)
        unplug(rig.get());
    // The bridge link has no device path to remove, so it is ended by its own key notice. Both
    // values are tested because connect type 2 alone could also be a wireless HID link.
    if (mManager->connectType() == 2 && mManager->productType() == 3)
        emit HookManager::instance()->signalKeyboardEvent(kVkF24, 1);
    // Settled means free twice: connectType must reach -1 within 5 seconds and still be -1 after
    // another 300 ms. The second look catches a retry or rescan that opens something again just
    // after the close. The bridge remote is taken away in between, so that nothing late can
    // connect to it.
    const auto settlesFree = [this] {
        const bool freed = QTest::qWaitFor([this] { return mManager->connectType() == -1; }, 5000);
        mFake.setPresent(0);
        QTest::qWait(300); // let closes, rescans, retries and late results run out
        return freed && mManager->connectType() == -1;
    };
    const bool released = settlesFree();
    if (!released) {
        // Close whatever a failed case left open, so that it cannot spill
        // into the cases after it.
        for (auto& rig : mRigs)
            emit mManager->signalCloseDevice(rig->pathText());
        // An empty path addresses the bridge link, which the loop over the rigs cannot reach.
        emit mManager->signalCloseDevice(QString());
        const bool forced = settlesFree();
        Q_UNUSED(forced) // the comparison below reports it
    }
    // The tidying comes before the checks because a failed QVERIFY2 returns at once and would
    // leave the rigs and the attached remote to the next case. Of the two checks, the first tells
    // whether the ordinary notices were enough and the second whether even the forced close
    // failed.
    const int left = mManager->connectType();
    mRigs.clear();
    mFake.attachRemote(nullptr);
    QVERIFY2(released, "a device stayed open after every removal notice");
    QCOMPARE(left, -1);
}

HidRemoteRig* TestDeviceManager::addRig(int productType, int connectType)
{
    // The first rig gets /dev/hidraw100, the next /dev/hidraw101 and so on. Adding a rig only
    // builds it; nothing can find it until its plugIn has run.
    const QByteArray path = "/dev/hidraw" + QByteArray::number(100 + mNextPath++);
    mRigs.push_back(std::make_unique<HidRemoteRig>(path, productType, connectType));
    return mRigs.back().get();
}

void TestDeviceManager::plug(HidRemoteRig* rig)
{
    // The interface must exist in the simulated backend before the scan looks for it. The open
    // itself happens later on the worker, so callers wait for connectType or an arrival signal
    // before they go on.
    rig->plugIn();
    mManager->scanDevice();
}

void TestDeviceManager::unplug(HidRemoteRig* rig)
{
    rig->unplug();
    // A rig announced to the manager directly is unknown to the discovery,
    // which would drop the notice: report its removal the same way.
    const bool known = mDiscovery->devicePaths().contains(rig->pathText());
    // The lookup above comes first because handling the notice may change the list of known paths.
    // The manager is then told directly only when the discovery did not know the path, so one
    // unplugging is not reported twice.
    mDiscovery->onRemovalNotice(rig->pathText());
    if (!known)
        mManager->onDeviceRemoved(rig->pathText(), rig->productType(), rig->connectType());
}

void TestDeviceManager::openBridge()
{
    // Presence has to be set before the key notice: a free manager that finds no bridge remote
    // makes no initializeDevice call and stays free.
    mFake.setPresent(1);
    emit HookManager::instance()->signalKeyboardEvent(kVkF23, 1);
    // A failed wait in a helper returns from the helper only. The calling case is marked as failed
    // but runs on, so code after this call cannot assume an open link.
    QTRY_COMPARE_WITH_TIMEOUT(mManager->connectType(), 2, 10000);
}

// Finds the remote behind the link that is open now, or null when there is none, which
// stressArrivalsAndCloses meets between devices. For HID it goes by open handles in the backend
// rather than by the manager's state, because that state lags behind the worker until its result
// is handled.
SimulatedRemote* TestDeviceManager::currentRemote()
{
    if (mManager->productType() == 3 && mManager->connectType() == 2 && mFake.isOpen())
        return &mBleRemote;
    for (auto& rig : mRigs) {
        if (SimHidBackend::openHandles(rig->path()) > 0)
            return &rig->remote;
    }
    return nullptr;
}

void TestDeviceManager::enterState(const QString& state)
{
    // Each state waits until its link is reported open. The name "free" matches no branch and
    // leaves the manager as init left it.
    if (state == QLatin1String("receiver")) {
        plug(addRig(1, 1));
        QTRY_COMPARE_WITH_TIMEOUT(mManager->connectType(), 1, 10000);
    } else if (state == QLatin1String("wireless")) {
        plug(addRig(2, 2));
        QTRY_COMPARE_WITH_TIMEOUT(mManager->connectType(), 2, 10000);
    } else if (state == QLatin1String("bridge")) {
        openBridge();
    }
}

// --- start-up -----------------------------------------------------------------

void TestDeviceManager::hasDeviceOnceAtStart_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<bool>("isHas");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("productType");
    QTest::addColumn<int>("connectType");
    QTest::addColumn<int>("hidHandles");
    // With a bridge remote present the bridge link wins over the HID arrival
    // of the first enumeration.
    QTest::newRow("bridge present") << "bridge" << true << 3 << 3 << 2 << 0;
    // Only the bridge row reports a type other than 0. Product type 2 and connect type 1 are those
    // of the rig built in runStartupCase, and the last value is the one HID handle that must be
    // open.
    QTest::newRow("HID known") << "hid" << true << 0 << 2 << 1 << 1;
    QTest::newRow("nothing") << "none" << false << 0 << 0 << -1 << 0;
}

void TestDeviceManager::hasDeviceOnceAtStart()
{
    QFETCH(QString, scenario);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // This variable is what makes main take the start-up path. Without it, or with an empty value,
    // the child would run the whole test program and start children of its own.
    env.insert(QStringLiteral("SW_DEVICEMANAGER_STARTUP"), scenario);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), QStringList());
    QVERIFY(child.waitForFinished(30000));
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    const int at = out.indexOf(QLatin1String("RESULT "));
    QVERIFY2(at >= 0, qPrintable(out + QString::fromUtf8(child.readAllStandardError())));
    // The marker is 7 characters long, so the text from at + 7 to the line end holds just the
    // values. "RESULT 1 1 0 2 1 1" splits into six parts, with the report count in v[0]. Searching
    // for the marker lets other output come before it.
    const QStringList v = out.mid(at + 7).section(QLatin1Char('\n'), 0, 0).split(QLatin1Char(' '));
    QCOMPARE(v.size(), 6);
    QCOMPARE(v[0].toInt(), 1); // exactly one emission
    QTEST(v[1].toInt() == 1, "isHas");
    QTEST(v[2].toInt(), "type");
    QTEST(v[3].toInt(), "productType");
    QTEST(v[4].toInt(), "connectType");
    QTEST(v[5].toInt(), "hidHandles");
}

void TestDeviceManager::forwardingWithoutDevice()
{
    QCOMPARE(mManager->isOpen(), false);
    QCOMPARE(mManager->connectType(), -1);
    QCOMPARE(mManager->productType(), 0);
    QCOMPARE(mManager->isPhysicalLaserOn(), false);
    // With no device open there is nothing to receive these calls. The point is that each returns
    // without touching a device and without changing the link state.
    mManager->setCpi(3, 3);
    mManager->enableSplotlight(true);
    mManager->enableMouseOffsets(true);
    mManager->setPhysicalLaserLevel(1);
    mManager->setCountDownShakeStatus(true, 10);
    QCOMPARE(mManager->connectType(), -1);
}

// --- hooks --------------------------------------------------------------------

void TestDeviceManager::hookInput_data()
{
    QTest::addColumn<bool>("mouse");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("quitKey"); // -1: nothing emitted
    QTest::newRow("left press") << true << 1 << 1 << 1;
    QTest::newRow("left release") << true << 1 << 0 << -1;
    QTest::newRow("right press") << true << 2 << 1 << 2;
    QTest::newRow("right release") << true << 2 << 0 << -1;
    QTest::newRow("key A down") << false << 0x41 << 1 << 0x41;
    QTest::newRow("key A up") << false << 0x41 << 0 << -1;
    // Link notices are swallowed even when they lead to nothing, as here, where the manager is
    // free and no bridge remote is present.
    QTest::newRow("F23 down") << false << kVkF23 << 1 << -1;
    QTest::newRow("F24 down") << false << kVkF24 << 1 << -1;
}

void TestDeviceManager::hookInput()
{
    QFETCH(bool, mouse);
    QFETCH(int, key);
    QFETCH(int, status);
    QFETCH(int, quitKey);
    QSignalSpy quit(mManager, &KDeviceManager::signalQuitCursorView);
    if (mouse)
        emit HookManager::instance()->signalMouseEvent(key, status);
    else
        emit HookManager::instance()->signalKeyboardEvent(key, status);
    // The count is read straight after the emit with no event loop in between, so the press rows
    // pass only if the manager answers within the hook's own signal.
    QCOMPARE(quit.count(), quitKey < 0 ? 0 : 1);
    if (quitKey >= 0)
        QCOMPARE(quit.at(0).at(0).toInt(), quitKey);
}

void TestDeviceManager::linkNotices_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("bridgePresent");
    QTest::addColumn<int>("connectType"); // afterwards
    // Needed beside connectType because a wireless HID link and the bridge link both report 2;
    // only this column tells them apart.
    QTest::addColumn<bool>("bridgeOpen");
    QTest::addColumn<int>("removed");
    // Counted from the start of the case, so entering the "bridge" state already accounts for 1.
    // The row with F23 on an open bridge link expects 1 for that reason: the notice itself must
    // add no second call.
    QTest::addColumn<int>("initializeCalls");

    QTest::newRow("free, F23, bridge") << "free" << kVkF23 << 1 << true << 2 << true << 0 << 1;
    QTest::newRow("free, F23, no bridge") << "free" << kVkF23 << 1 << false << -1 << false << 0 << 0;
    QTest::newRow("free, F23 up, bridge") << "free" << kVkF23 << 0 << true << -1 << false << 0 << 0;
    QTest::newRow("free, F24, bridge") << "free" << kVkF24 << 1 << true << -1 << false << 0 << 0;
    // The receiver link gives way to the bridge link, unannounced.
    QTest::newRow("receiver, F23, bridge") << "receiver" << kVkF23 << 1 << true << 2 << true << 0 << 1;
    // Without a bridge remote the attempt fails and the retry reopens the receiver.
    QTest::newRow("receiver, F23, no bridge") << "receiver" << kVkF23 << 1 << false << 1 << false << 0 << 1;
    QTest::newRow("receiver, F24, bridge") << "receiver" << kVkF24 << 1 << true << 1 << false << 0 << 0;
    // An open wireless HID link keeps its place: neither notice reaches the bridge, although a
    // bridge remote is present.
    QTest::newRow("wireless, F23, bridge") << "wireless" << kVkF23 << 1 << true << 2 << false << 0 << 0;
    QTest::newRow("wireless, F24, bridge") << "wireless" << kVkF24 << 1 << true << 2 << false << 0 << 0;
    QTest::newRow("bridge, F23, bridge") << "bridge" << kVkF23 << 1 << true << 2 << true << 0 << 1;
    QTest::newRow("bridge, F24, bridge") << "bridge" << kVkF24 << 1 << true << -1 << false << 1 << 1;
    QTest::newRow("bridge, F24 up, bridge") << "bridge" << kVkF24 << 0 << true << 2 << true << 0 << 1;
}

void TestDeviceManager::linkNotices()
{
    QFETCH(QString, state);
    QFETCH(int, key);
    QFETCH(int, status);
    QFETCH(bool, bridgePresent);
    QFETCH(int, connectType);
    QFETCH(bool, bridgeOpen);
    QFETCH(int, removed);
    QFETCH(int, initializeCalls);

    // The state is entered first, because reaching "bridge" needs a remote present, and only then
    // is presence set to what the row asks for. The spies come after both, so signals from
    // entering the state are not counted.
    enterState(state);
    mFake.setPresent(bridgePresent ? 1 : 0);
    QSignalSpy quit(mManager, &KDeviceManager::signalQuitCursorView);
    QSignalSpy removals(mManager, &KDeviceManager::signalDeviceRemoved);

    emit HookManager::instance()->signalKeyboardEvent(key, status);
    // The call count is waited for before connectType, which in several rows has the expected
    // value from the outset. With a receiver open and no bridge remote the link leaves 1 and
    // returns to 1, so waiting for connectType alone could succeed before the notice had taken
    // effect.
    QTRY_COMPARE_WITH_TIMEOUT(mFake.callCount("initializeDevice"), initializeCalls, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(removals.count(), removed, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(mManager->connectType(), connectType, 10000);
    // Longer than the largest retry delay of 400 ms, so at least one retry that should not happen
    // would have time to show.
    QTest::qWait(600); // and it stays so, through any retry
    QTRY_COMPARE_WITH_TIMEOUT(mManager->connectType(), connectType, 10000);
    QCOMPARE(mFake.isOpen() != 0, bridgeOpen);
    QCOMPARE(removals.count(), removed);
    QCOMPARE(mFake.callCount("initializeDevice"), initializeCalls);
    QCOMPARE(quit.count(), 0);
    if (bridgeOpen) {
        QCOMPARE(mManager->productType(), 3);
        // Only one link may be held at a time: with the bridge open, the receiver's HID interface
        // must have been released.
        for (auto& rig : mRigs)
            QCOMPARE(SimHidBackend::openHandles(rig->path()), 0);
    }
}

// --- the initial requests and what follows them ---------------------------------

void TestDeviceManager::initialSequence_data()
{
    QTest::addColumn<int>("productType");
    QTest::addColumn<int>("connectType");
    QTest::newRow("model 1, receiver") << 1 << 1;
    QTest::newRow("model 2, wireless") << 2 << 2;
    QTest::newRow("model 3, receiver") << 3 << 1;
    QTest::newRow("model 3, bridge") << 3 << 2;
    QTest::newRow("model 4, receiver") << 4 << 1;
    QTest::newRow("model 4, wireless") << 4 << 2;
}

void TestDeviceManager::initialSequence()
{
    QFETCH(int, productType);
    QFETCH(int, connectType);
    SimulatedRemote* remote = &mBleRemote;
    if (productType == 3 && connectType == 2) {
        openBridge();
    } else {
        HidRemoteRig* rig = addRig(productType, connectType);
        remote = &rig->remote;
        plug(rig);
        QTRY_COMPARE_WITH_TIMEOUT(mManager->connectType(), connectType, 10000);
    }
    QCOMPARE(mManager->productType(), productType);
    const QVector<T::MessageInfoType> expected = expectedStartup(productType, connectType);
    // Waits for enough requests, not for equality, then leaves 300 ms before the exact comparison.
    // Waiting for equality would stop at the first match and miss a surplus request sent just
    // after it.
    QTRY_VERIFY_WITH_TIMEOUT(askedOf(*remote).size() >= expected.size(), 20000);
    QTest::qWait(300);
    QCOMPARE(askedOf(*remote), expected);
}

void TestDeviceManager::followUpReadsAfterMouseActive_data()
{
    QTest::addColumn<int>("productType");
    QTest::addColumn<bool>("initFinishes");
    QTest::addColumn<bool>("readsExpected");
    QTest::newRow("model 3, after start-up") << 3 << true << true;
    QTest::newRow("model 4, after start-up") << 4 << true << true;
    QTest::newRow("model 2, after start-up") << 2 << true << false;
    QTest::newRow("model 3, start-up unfinished") << 3 << false << false;
}

void TestDeviceManager::followUpReadsAfterMouseActive()
{
    QFETCH(int, productType);
    QFETCH(bool, initFinishes);
    QFETCH(bool, readsExpected);
    HidRemoteRig* rig = addRig(productType, 1);
    if (!initFinishes)
        rig->remote.setSilentFor(T::AuthDevice, true); // the queue stays at the challenge
    QSignalSpy active(mManager, &KDeviceManager::signalMouseActive);
    plug(rig);
    QTRY_COMPARE_WITH_TIMEOUT(mManager->connectType(), 1, 10000);
    if (initFinishes) {
        const int n = expectedStartup(productType, 1).size();
        QTRY_VERIFY_WITH_TIMEOUT(askedOf(rig->remote).size() >= n, 10000);
    }
    QTest::qWait(400); // the sentinel and the last replies
    // Both records are cleared only after the pause, or a late start-up request would be taken for
    // a follow-up read.
    active.clear();
    rig->remote.clearRequests();

    rig->remote.sendMouseActive(true);
    QTRY_COMPARE(active.count(), 1);
    QCOMPARE(active.at(0).at(0).toInt(), productType);
    QCOMPARE(active.at(0).at(1).toBool(), true);
    // There are three outcomes: the five reads in this order, only the repeated challenge when
    // start-up never got past it, or nothing for model 2, which has no such follow-up.
    QVector<T::MessageInfoType> expected;
    if (readsExpected)
        expected << T::GetCpi << T::GetPhysicalLaserStatus << T::GetSpotlightStatus << T::GetMagnifierStatus
                 << T::GetDigitalLaserStatus;
    else if (!initFinishes)
        expected << T::AuthDevice; // still re-sent, nothing behind it
    // With an empty expectation this passes at once, so for model 2 it is the 500 ms wait below
    // that does the checking.
    QTRY_VERIFY_WITH_TIMEOUT(askedOf(rig->remote).size() >= expected.size(), 10000);
    QTest::qWait(500); // nothing more follows
    QCOMPARE(askedOf(rig->remote), expected);
}

// A remote that reports itself active over and over gets its follow-up
// reads folded: at most the five of them wait, and a real request put after
// the flood is the next after them.
void TestDeviceManager::mouseActiveFloodLeavesTheQueueBounded()
{
    // Each notice asks for five reads, so without folding 2000 rounds would queue up to 10000
    // requests ahead of the one put at the end.
    const int rounds = 2000;
    HidRemoteRig* rig = addRig(3, 1);
    QSignalSpy active(mManager, &KDeviceManager::signalMouseActive);
    plug(rig);
    QTRY_COMPARE_WITH_TIMEOUT(mManager->connectType(), 1, 10000);
    const int n = expectedStartup(3, 1).size();
    QTRY_VERIFY_WITH_TIMEOUT(askedOf(rig->remote).size() >= n, 10000);
    QTest::qWait(400); // the sentinel and the last replies
    active.clear();
    rig->remote.clearRequests();

    for (int i = 0; i < rounds; ++i)
        rig->remote.sendMouseActive(true);
    // Every notice handled, and its reads put, on this thread.
    QTRY_COMPARE_WITH_TIMEOUT(active.count(), rounds, 60000);
    // An index into the raw request list. Reads answered while the flood was still being handled
    // lie before it and are left out of the check.
    const int floodEnd = rig->remote.requestTypes().size();
    mManager->getCurrentCursorFunction();
    QTRY_COMPARE_WITH_TIMEOUT(rig->remote.requestCount(T::GetCurrentCursorFunction), 1, 30000);

    const QVector<T::MessageInfoType> reads { T::GetCpi, T::GetPhysicalLaserStatus, T::GetSpotlightStatus,
                                              T::GetMagnifierStatus, T::GetDigitalLaserStatus };
    // What the remote took since, each request once (a request in flight
    // may be written again before its reply is read).
    QVector<T::MessageInfoType> after;
    // Repeats are folded as in askedOf, but heartbeats are not filtered out here. Anything besides
    // the five reads that comes before the final request fails the check below.
    for (T::MessageInfoType type : rig->remote.requestTypes().mid(floodEnd)) {
        if (after.isEmpty() || after.last() != type)
            after << type;
    }
    const int at = after.indexOf(T::GetCurrentCursorFunction);
    // At most the one in flight and the five waiting came first, each once.
    QVERIFY2(at >= 0 && at <= reads.size() + 1, qPrintable(QString::number(at)));
    // A type may appear twice, once in flight and once waiting. If GetCpi was in flight when the
    // last notices came, the order can be GetCpi, the other four reads, GetCpi again and then
    // GetCurrentCursorFunction, which puts it at index 6, the highest allowed.
    for (int i = 0; i < at; ++i) {
        QVERIFY(reads.contains(after.at(i)));
        QVERIFY(after.mid(0, at).count(after.at(i)) <= 2);
    }
}

void TestDeviceManager::forwardingQueuesOneRequest_data()
{
    QTest::addColumn<int>("productType");
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("expected"); // request type, -1 for none
    QTest::newRow("setCpi") << 3 << "setCpi" << int(T::SetCpi);
    QTest::newRow("getCurrentCursorFunction") << 3 << "cursor" << int(T::GetCurrentCursorFunction);
    QTest::newRow("setCountDownShakeStatus") << 3 << "shake" << int(T::SetCountdownShakeStatus);
    QTest::newRow("setBleModeActive") << 3 << "ble" << int(T::DisableEnterLowPowerConsumption);
    QTest::newRow("enableSplotlight") << 3 << "spot" << int(T::SetSpotlightStatus);
    QTest::newRow("enableMagnifier") << 3 << "magnifier" << int(T::SetMagnifierStatus);
    QTest::newRow("enableDigitallaser") << 3 << "digital" << int(T::SetDigitalLaserStatus);
    QTest::newRow("enableKeyS6LongPress") << 3 << "s6" << int(T::SetKeyS6LongPressFuncEnable);
    QTest::newRow("enableKeyS5OpenMouse") << 3 << "s5" << int(T::SetKeyS5FuncEnable);
    QTest::newRow("setPhysicalLaserLevel") << 3 << "level" << int(T::SetPhysicalLaserLevel);
    QTest::newRow("enableMouseOffsets, model 3") << 3 << "offsets" << int(T::SetMouseOffsetDataEnable);
    // Only model 3 of the models listed here accepts this call. For models 2 and 1 the manager
    // must drop it without sending a request.
    QTest::newRow("enableMouseOffsets, model 2") << 2 << "offsets" << -1;
    QTest::newRow("enableMouseOffsets, model 1") << 1 << "offsets" << -1;
}

void TestDeviceManager::forwardingQueuesOneRequest()
{
    QFETCH(int, productType);
    QFETCH(QString, call);
    QFETCH(int, expected);
    HidRemoteRig* rig = addRig(productType, 1);
    plug(rig);
    QTRY_COMPARE_WITH_TIMEOUT(mManager->connectType(), 1, 10000);
    const int n = expectedStartup(productType, 1).size();
    QTRY_VERIFY_WITH_TIMEOUT(askedOf(rig->remote).size() >= n, 10000);
    QTest::qWait(300);
    // Start-up must be over by now, since the comparison below accepts only what the call itself
    // caused.
    rig->remote.clearRequests();

    if (call == QLatin1String("setCpi"))
        mManager->setCpi(5, 7);
    else if (call == QLatin1String("cursor"))
        mManager->getCurrentCursorFunction();
    else if (call == QLatin1String("shake"))
        mManager->setCountDownShakeStatus(true, 30);
    else if (call == QLatin1String("ble"))
        mManager->setBleModeActive(true);
    else if (call == QLatin1String("spot"))
        mManager->enableSplotlight(true);
    else if (call == QLatin1String("magnifier"))
        mManager->enableMagnifier(true);
    else if (call == QLatin1String("digital"))
        mManager->enableDigitallaser(true);
    else if (call == QLatin1String("s6"))
        mManager->enableKeyS6LongPress(true);
    else if (call == QLatin1String("s5"))
        mManager->enableKeyS5OpenMouse(true);
    else if (call == QLatin1String("level"))
        mManager->setPhysicalLaserLevel(1);
    else if (call == QLatin1String("offsets"))
        mManager->enableMouseOffsets(true);
    QVector<T::MessageInfoType> want;
    if (expected >= 0)
        want << T::MessageInfoType(expected);
    // Returns at once for the rows that expect no request; for them the 300 ms wait gives an
    // unwanted one time to arrive.
    QTRY_VERIFY_WITH_TIMEOUT(askedOf(rig->remote).size() >= want.size(), 10000);
    QTest::qWait(300); // nothing more follows
    QCOMPARE(askedOf(rig->remote), want);
    if (call == QLatin1String("setCpi")) {
        // The list was emptied just before the call, so the first entry is the SetCpi message. The
        // first argument, 5, goes into byte 8 and the second, 7, into each of the bytes 9 to 11.
        const ST_SMALL_BASE_COM_MSG sent = rig->remote.requests().constFirst();
        QCOMPARE(int(sent.bytes()[8]), 5);
        QCOMPARE(int(sent.bytes()[9]), 7); // spotlight, magnifier and laser share the value
        QCOMPARE(int(sent.bytes()[10]), 7);
        QCOMPARE(int(sent.bytes()[11]), 7);
    }
}

void TestDeviceManager::workModeForwardedOnlyWithAccessTwo()
{
    HidRemoteRig* rig = addRig(2, 1);
    // Set before plugging in, so that the answer during start-up already carries a mode and would
    // be visible if it were forwarded.
    rig->remote.setWorkMode(3);
    QSignalSpy workMode(mManager, &KDeviceManager::signalWorkMode);
    plug(rig);
    QTRY_COMPARE_WITH_TIMEOUT(mManager->connectType(), 1, 10000);
    // GetCurrentCursorFunction is the eighth of the nine start-up requests of model 2. Waiting for
    // all nine, and a little longer, makes sure its answer has had time to arrive; otherwise a
    // count of 0 would prove nothing.
    QTRY_VERIFY_WITH_TIMEOUT(askedOf(rig->remote).size() >= expectedStartup(2, 1).size(), 10000);
    QTest::qWait(300);
    // The start-up answer is the first one (access 1): not forwarded.
    QCOMPARE(workMode.count(), 0);
    mManager->getCurrentCursorFunction();
    QTRY_COMPARE_WITH_TIMEOUT(workMode.count(), 1, 10000);
    QCOMPARE(workMode.at(0).at(0).toInt(), 3);
    rig->remote.sendWorkMode(5); // the event always has access 2
    QTRY_COMPARE(workMode.count(), 2);
    QCOMPARE(workMode.at(1).at(0).toInt(), 5);
}

// --- heartbeat watchdog ------------------------------------------------------------

void TestDeviceManager::heartbeatWatchdog_data()
{
    QTest::addColumn<int>("productType");
    // Whether the remote is heard from at all. Where it is not, the watchdog must leave the device
    // open, so silence counts only after a first message has come in.
    QTest::addColumn<bool>("moveFirst");
    QTest::addColumn<bool>("goQuiet");
    QTest::addColumn<bool>("closed");
    QTest::newRow("model 4 falls quiet") << 4 << true << true << true;
    QTest::newRow("model 4 keeps answering") << 4 << true << false << false;
    QTest::newRow("model 4 never heard from") << 4 << false << true << false;
    QTest::newRow("model 3 falls quiet") << 3 << true << true << false;
    QTest::newRow("model 2 falls quiet") << 2 << true << true << false;
    QTest::newRow("model 1 falls quiet") << 1 << true << true << false;
}

void TestDeviceManager::heartbeatWatchdog()
{
    QFETCH(int, productType);
    QFETCH(bool, moveFirst);
    QFETCH(bool, goQuiet);
    QFETCH(bool, closed);
    HidRemoteRig* rig = addRig(productType, 1);
    // Silenced before plugging in, so that not even a start-up reply reaches the manager.
    if (!moveFirst)
        rig->remote.setSilent(true);
    QSignalSpy removed(mManager, &KDeviceManager::signalDeviceRemoved);
    QSignalSpy arrived(mManager, &KDeviceManager::signalDeviceArrival);
    plug(rig);
    QTRY_COMPARE_WITH_TIMEOUT(arrived.count(), 1, 10000);
    // A mouse move is sent and waited for so that the manager has certainly heard from the remote
    // before it goes quiet. The silence then starts from a known point in every row that uses it.
    if (moveFirst) {
        QSignalSpy moved(mManager, &KDeviceManager::signalMouseMove);
        rig->remote.sendMouseMove(1, 1);
        QTRY_COMPARE(moved.count(), 1);
    }
    if (goQuiet)
        rig->remote.setSilent(true);

    if (closed) {
        QTRY_COMPARE_WITH_TIMEOUT(removed.count(), 1, 30000);
        QCOMPARE(removed.at(0).at(0).toInt(), 1);
        // Still plugged in: the rescan after the close opens it again.
        QTRY_COMPARE_WITH_TIMEOUT(arrived.count(), 2, 10000);
        QCOMPARE(mManager->connectType(), 1);
    } else {
        // At 3500 ms this outlasts the timeout, so a watchdog that wrongly applied to this row
        // would have closed the device by now.
        QTest::qWait(kHeartbeatTimeoutMs + 500);
        QCOMPARE(removed.count(), 0);
        QCOMPARE(arrived.count(), 1);
    }
}

// --- the open and close flow ---------------------------------------------------------

void TestDeviceManager::plugAndUnplug()
{
    QSignalSpy arrived(mManager, &KDeviceManager::signalDeviceArrival);
    QSignalSpy removed(mManager, &KDeviceManager::signalDeviceRemoved);
    HidRemoteRig* rig = addRig(1, 1);
    plug(rig);
    QTRY_COMPARE_WITH_TIMEOUT(arrived.count(), 1, 10000);
    QVERIFY(mManager->isOpen());
    QCOMPARE(mManager->connectType(), 1);
    QCOMPARE(mManager->productType(), 1);

    // A removal naming the path with another model or link closes nothing.
    mManager->onDeviceRemoved(rig->pathText(), 1, 2);
    // The path matches in both calls, but one has the wrong link and the other the wrong model. A
    // removal counts only if path, product type and connect type all agree with the open device.
    mManager->onDeviceRemoved(rig->pathText(), 2, 1);
    QTest::qWait(300);
    QCOMPARE(removed.count(), 0);
    QVERIFY(mManager->isOpen());

    unplug(rig);
    QTRY_COMPARE_WITH_TIMEOUT(removed.count(), 1, 10000);
    // Leaves time for a second removal signal, which the repeated count would catch.
    QTest::qWait(300);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.at(0).at(0).toInt(), 1);
    QCOMPARE(mManager->connectType(), -1);
    QVERIFY(!mManager->isOpen());
    QCOMPARE(SimHidBackend::openHandles(rig->path()), 0);
}

void TestDeviceManager::wirelessReplacesReceiver()
{
    QSignalSpy arrived(mManager, &KDeviceManager::signalDeviceArrival);
    QSignalSpy removed(mManager, &KDeviceManager::signalDeviceRemoved);
    HidRemoteRig* receiver = addRig(2, 1);
    plug(receiver);
    QTRY_COMPARE_WITH_TIMEOUT(mManager->connectType(), 1, 10000);

    HidRemoteRig* wireless = addRig(2, 2);
    plug(wireless); // the rescan prefers the wireless interface
    QTRY_COMPARE_WITH_TIMEOUT(mManager->connectType(), 2, 10000);
    QCOMPARE(arrived.count(), 2);
    QCOMPARE(removed.count(), 0); // the receiver link was replaced, not removed
    QCOMPARE(SimHidBackend::openHandles(receiver->path()), 0);
    // A receiver arrival while the wireless link is current is ignored.
    mManager->onDeviceArrival(receiver->pathText(), 2, 1);
    QTest::qWait(300);
    QCOMPARE(mManager->connectType(), 2);

    // Unplugging the receiver removes both interfaces: one removal only.
    unplug(receiver);
    // The receiver goes first: its path is no longer the current one, so its removal must stay
    // silent. The single signal therefore belongs to the wireless link, whose connect type 2 is
    // checked below.
    unplug(wireless);
    QTRY_COMPARE_WITH_TIMEOUT(removed.count(), 1, 10000);
    QTest::qWait(400);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.at(0).at(0).toInt(), 2);
}

void TestDeviceManager::resultForAReplacedDeviceIsIgnored_data()
{
    QTest::addColumn<int>("firstLink");
    QTest::addColumn<int>("secondLink");
    QTest::newRow("receiver, then wireless") << 1 << 2;
    QTest::newRow("wireless, then receiver") << 2 << 1;
}

void TestDeviceManager::resultForAReplacedDeviceIsIgnored()
{
    // Two arrivals while free: the worker opens the first and replaces it by
    // the second before the manager has seen the first result. The manager
    // adopts only the device the worker still holds.
    QFETCH(int, firstLink);
    QFETCH(int, secondLink);
    QSignalSpy arrived(mManager, &KDeviceManager::signalDeviceArrival);
    QSignalSpy removed(mManager, &KDeviceManager::signalDeviceRemoved);
    HidRemoteRig* first = addRig(2, firstLink);
    HidRemoteRig* second = addRig(2, secondLink);
    // The arrival notices of the two interfaces would rescan half a second
    // on, amid the test on a busy machine: held off here.
    QTimer* check = mDiscovery->findChild<QTimer*>(QStringLiteral("mTimerCheckDevice"));
    // The timer is looked up by object name, so renaming it in the discovery breaks this case here
    // rather than letting the rescan interfere unnoticed.
    QVERIFY(check);
    check->setInterval(600000);
    // Puts the interval back on each way out, including a failed check, because the discovery is
    // shared with the cases that follow.
    const auto restore = qScopeGuard([check] { check->setInterval(500); });
    first->plugIn();
    second->plugIn();
    // The counters run over the whole process, so only the difference belongs to this case.
    const int opensBefore = SimHidBackend::counters().opens;
    mManager->onDeviceArrival(first->pathText(), 2, firstLink);
    mManager->onDeviceArrival(second->pathText(), 2, secondLink);
    // Wait without running the event loop: both results stay queued until
    // the worker has released the first device and is opening the second.
    QVERIFY(SimHidBackend::waitForOpen(second->path(), 30000));
    // Two opens and no handle left on the first path show that the worker let go of the first
    // device before the manager had handled a single result.
    QCOMPARE(SimHidBackend::counters().opens - opensBefore, 2);
    QCOMPARE(SimHidBackend::openHandles(first->path()), 0);

    QTRY_COMPARE_WITH_TIMEOUT(mManager->connectType(), secondLink, 10000);
    QTest::qWait(300);
    // One arrival, not two: the result for the first device was dropped when it was finally
    // handled. No removal is due either, since that device was never announced.
    QCOMPARE(arrived.count(), 1);
    QCOMPARE(removed.count(), 0);
    QCOMPARE(mManager->connectType(), secondLink);
    QCOMPARE(SimHidBackend::openHandles(first->path()), 0);
    // The adopted device is the live one: its remote hears the requests.
    QTRY_VERIFY_WITH_TIMEOUT(!askedOf(second->remote).isEmpty(), 10000);
    QVERIFY(askedOf(first->remote).isEmpty());
    unplug(second);
    QTRY_COMPARE_WITH_TIMEOUT(removed.count(), 1, 10000);
    QCOMPARE(removed.at(0).at(0).toInt(), secondLink);
}

void TestDeviceManager::removalBeforeTheOpenResult()
{
    // The interface goes away after the worker opened it but before the
    // manager has seen the result: the device must not stay open with
    // nothing left to close it.
    QSignalSpy arrived(mManager, &KDeviceManager::signalDeviceArrival);
    QSignalSpy removed(mManager, &KDeviceManager::signalDeviceRemoved);
    HidRemoteRig* rig = addRig(2, 1);
    rig->plugIn();
    // Called directly, so the path is on the discovery's list when this returns. unplug below then
    // takes the ordinary route through the removal notice.
    mDiscovery->checkHidDevice(); // records and announces it, on this thread
    QCOMPARE(mDiscovery->devicePaths(), QStringList { rig->pathText() });
    // No event loop from here: the open result stays queued.
    QVERIFY(SimHidBackend::waitForOpen(rig->path(), 30000));
    unplug(rig);
    QVERIFY2(SimHidBackend::waitForClosed(rig->path(), 30000), "the removed interface was left open");

    QTRY_COMPARE_WITH_TIMEOUT(removed.count(), 1, 10000);
    QCOMPARE(removed.at(0).at(0).toInt(), 1);
    QTest::qWait(300);
    QCOMPARE(mManager->connectType(), -1);
    QVERIFY(!mManager->isOpen());
    // Depending on which is handled first, the manager may or may not announce the short-lived
    // device. Either is accepted, as long as an arrival is matched by a removal.
    QVERIFY(arrived.count() <= removed.count());

    // The manager is free again: the interface, plugged in anew, opens.
    arrived.clear();
    plug(rig);
    QTRY_COMPARE_WITH_TIMEOUT(arrived.count(), 1, 10000);
    QCOMPARE(mManager->connectType(), 1);
}

void TestDeviceManager::failedOpenBacksOff()
{
    QSignalSpy arrived(mManager, &KDeviceManager::signalDeviceArrival);
    HidRemoteRig* rig = addRig(1, 1);
    // The interface is found by the scan as usual and only opening it fails, which is what starts
    // the retry timer.
    SimHidBackend::setFailOpen(rig->path(), true);
    const int before = SimHidBackend::counters().failedOpens;
    const auto failed = [before] {
        return SimHidBackend::counters().failedOpens - before;
    };
    // The retry timer's own schedule: each shot ends the delay it was
    // started with, 100, 200, 400, 400 ... ms, and only its shots open again.
    auto* retry = mManager->findChild<QTimer*>(QStringLiteral("mTimerRetry"));
    QVERIFY(retry);
    QList<int> delays;
    // Ties the connection to this function: the listener holds references to locals, and the
    // connection goes when this object is destroyed. It is declared after delays so that it is
    // destroyed before it.
    QObject scope;
    connect(retry, &QTimer::timeout, &scope, [&] { delays << retry->interval(); });
    plug(rig);
    QTRY_VERIFY_WITH_TIMEOUT(delays.size() >= 5, 30000);
    // The start value of 100 doubles to 200 and 400; the next step would be 800, but retryMaxMs
    // holds it at 400 from then on.
    QCOMPARE(delays.mid(0, 5), QList<int>({ 100, 200, 400, 400, 400 }));
    // The first open and one per shot, never more.
    QVERIFY2(failed() <= delays.size() + 1,
             qPrintable(QStringLiteral("%1 after %2 shots").arg(failed()).arg(delays.size())));
    QTRY_VERIFY_WITH_TIMEOUT(failed() >= 5, 10000);
    QCOMPARE(arrived.count(), 0);
    QVERIFY(!mManager->isOpen());
    QCOMPARE(mManager->connectType(), -1);

    // A fresh arrival notice starts over: the device opens at once.
    SimHidBackend::setFailOpen(rig->path(), false);
    // Stands in for the system's notice of a new interface, with the ids of the model written into
    // the path as four hexadecimal digits, zero-padded: an id of 0x5a would read 005a. The entry
    // at index 0 has to be the model this rig simulates, product type 1.
    mDiscovery->onArrivalNotice(QStringLiteral("/sys/devices/usb1/0003:%1:%2.0001/hidraw")
                                    .arg(gDeviceModels.at(0).vid, 4, 16, QLatin1Char('0'))
                                    .arg(gDeviceModels.at(0).pid, 4, 16, QLatin1Char('0')));
    QTRY_COMPARE_WITH_TIMEOUT(arrived.count(), 1, 10000);
    QCOMPARE(mManager->connectType(), 1);
}

void TestDeviceManager::closeByPath()
{
    QSignalSpy arrived(mManager, &KDeviceManager::signalDeviceArrival);
    QSignalSpy removed(mManager, &KDeviceManager::signalDeviceRemoved);
    HidRemoteRig* rig = addRig(4, 1);
    plug(rig);
    QTRY_COMPARE_WITH_TIMEOUT(arrived.count(), 1, 10000);

    // An empty path names the bridge link only: the HID device stays.
    emit mManager->signalCloseDevice(QString());
    QTest::qWait(300);
    QCOMPARE(removed.count(), 0);
    QCOMPARE(mManager->connectType(), 1);

    // A path that belongs to no open device must be ignored, just like the empty one while a HID
    // device is current.
    emit mManager->signalCloseDevice(QStringLiteral("/dev/elsewhere"));
    QTest::qWait(300);
    QCOMPARE(removed.count(), 0);

    emit mManager->signalCloseDevice(rig->pathText());
    QTRY_COMPARE_WITH_TIMEOUT(removed.count(), 1, 10000);
    // Still plugged in: reopened by the rescan.
    QTRY_COMPARE_WITH_TIMEOUT(arrived.count(), 2, 10000);
    QCOMPARE(mManager->connectType(), 1);
}

void TestDeviceManager::bridgeWriteFailureClosesTheLink()
{
    QSignalSpy removed(mManager, &KDeviceManager::signalDeviceRemoved);
    openBridge();
    // Set only once the link is open. Start-up requests may still be waiting then, so one of them
    // can run into the failure before the request below does; the outcome is one removal in either
    // case.
    mFake.setFailWrites(1);
    mManager->getCurrentCursorFunction();
    QTRY_COMPARE_WITH_TIMEOUT(removed.count(), 1, 10000);
    QCOMPARE(removed.at(0).at(0).toInt(), 2);
    // After this close the manager stays free. The bridge is not opened again without a new key
    // notice, unlike a HID device that is still plugged in.
    QCOMPARE(mManager->connectType(), -1);
    QCOMPARE(mFake.isOpen(), 0);
}

// --- end to end ------------------------------------------------------------------

void TestDeviceManager::eventsReachTheGuiThread_data()
{
    QTest::addColumn<QString>("link");
    QTest::newRow("HID receiver") << "receiver";
    QTest::newRow("HID wireless") << "wireless";
    QTest::newRow("bridge") << "bridge";
}

void TestDeviceManager::eventsReachTheGuiThread()
{
    QFETCH(QString, link);
    enterState(link);
    SimulatedRemote* remote = currentRemote();
    QVERIFY(remote);

    QThread* gui = QThread::currentThread();
    QList<QPair<int, int>> keys, moves, battery;
    bool offThread = false;
    connect(mManager, &KDeviceManager::signalKeyEvent, this, [&](int key, int status) {
        offThread |= QThread::currentThread() != gui;
        keys << qMakePair(key, status);
    });
    connect(mManager, &KDeviceManager::signalMouseMove, this, [&](int x, int y) {
        offThread |= QThread::currentThread() != gui;
        moves << qMakePair(x, y);
    });
    connect(mManager, &KDeviceManager::signalBatteryValue, this, [&](int value, int per) {
        offThread |= QThread::currentThread() != gui;
        battery << qMakePair(value, per);
    });

    remote->sendKey(33, 1);
    remote->sendKey(33, 0);
    // The values are chosen for the decoding: -12 needs the sign kept, and 300 does not fit into
    // one byte.
    remote->sendMouseMove(-12, 300);
    remote->sendBattery(3900, 77);
    QTRY_COMPARE(keys.size(), 2);
    QTRY_COMPARE(moves.size(), 1);
    QTRY_COMPARE(battery.size(), 1);
    // The listeners write to local variables while their context object, the test itself, lives
    // on, so they must be gone before the function ends.
    disconnect(mManager, nullptr, this, nullptr);
    QCOMPARE(keys.at(0), qMakePair(33, 1));
    QCOMPARE(keys.at(1), qMakePair(33, 0));
    QCOMPARE(moves.at(0), qMakePair(-12, 300));
    QCOMPARE(battery.at(0), qMakePair(3900, 77));
    QVERIFY(!offThread);
}

// --- stress --------------------------------------------------------------------------

void TestDeviceManager::stressArrivalsAndCloses()
{
    // Devices come, go and replace each other while the GUI thread keeps
    // calling into the current one; run under the sanitizers this shows any
    // use of a device after it was deleted.
    mFake.setPresent(1);
    HidRemoteRig* receiver = addRig(4, 1);
    HidRemoteRig* wireless = addRig(4, 2);
    receiver->plugIn();
    // A fixed seed gives the same choices on each run. What still varies is the timing between the
    // threads.
    QRandomGenerator rng(20261216);
    bool wirelessIn = false;
    for (int round = 0; round < 150; ++round) {
        // bounded(7) yields 0 to 6. Six values have a case of their own and the remaining one
        // falls to default, so each action is equally likely.
        switch (rng.bounded(7)) {
        case 0:
            mManager->onDeviceArrival(receiver->pathText(), 4, 1);
            break;
        case 1:
            // wirelessIn mirrors whether the interface is plugged in, so it is not plugged in
            // twice. The arrival is announced even if it was already there, which also tests
            // repeated notices.
            if (!wirelessIn)
                wireless->plugIn();
            wirelessIn = true;
            mManager->onDeviceArrival(wireless->pathText(), 4, 2);
            break;
        case 2:
            if (wirelessIn) {
                unplug(wireless);
                wirelessIn = false;
            }
            break;
        case 3:
            emit HookManager::instance()->signalKeyboardEvent(kVkF23, 1);
            break;
        case 4:
            emit HookManager::instance()->signalKeyboardEvent(kVkF24, 1);
            break;
        case 5:
            // The receiver stays plugged in for the whole loop, so this close is followed by a
            // rescan that can open it again, possibly while the next action is already running.
            emit mManager->signalCloseDevice(receiver->pathText());
            break;
        default:
            if (SimulatedRemote* remote = currentRemote())
                remote->sendMouseActive(true);
            break;
        }
        // Calls into the current device alternate with event processing, so that open and close
        // results are handled between two calls and the device can change from one call to the
        // next.
        for (int i = 0; i < 5; ++i) {
            mManager->setCpi(3, 3);
            mManager->enableSplotlight(round & 1);
            mManager->enableMouseOffsets(true);
            mManager->getCurrentCursorFunction();
            (void)mManager->isOpen();
            (void)mManager->isPhysicalLaserOn();
            (void)mManager->productType();
            QCoreApplication::processEvents();
        }
        QTest::qWait(int(rng.bounded(15)));
    }
    // At the end the receiver is still plugged in and the bridge remote still present, so there is
    // something left for the manager to settle on.
    if (wirelessIn)
        unplug(wireless);
    QTest::qWait(500);
    // Whatever happened, the manager ends up with a device it can use.
    QTRY_VERIFY_WITH_TIMEOUT(mManager->isOpen(), 30000);
}

int main(int argc, char** argv)
{
    // The same executable plays both parts: with the variable set it runs one start-up scenario
    // and ends inside runStartupCase, otherwise it runs the test cases.
    const QByteArray scenario = qgetenv("SW_DEVICEMANAGER_STARTUP");
    if (!scenario.isEmpty()) {
        QApplication app(argc, argv);
        return runStartupCase(QString::fromUtf8(scenario));
    }
    QApplication app(argc, argv);
    TestDeviceManager test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_devicemanager.moc"
