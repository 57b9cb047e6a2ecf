#include "KDeviceManager.h"
#include "LogCapture.h"
#include "SimulatedLinkDevice.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>

#include <condition_variable>
#include <future>
#include <mutex>

using T = MessageInfo;

namespace {

QByteArray bytesOf(const ST_SMALL_BASE_COM_MSG& msg)
{
    return QByteArray(reinterpret_cast<const char*>(msg.bytes()), kDeviceMessageSize);
}

// A link whose writes block until the test lets them go.
class StallingLink : public KDevice
{
public:
    ~StallingLink() override { close(); }
    bool open(const QString& path, int productType, int connectType) override
    {
        setLinkInfo(path, productType, connectType);
        mOpen = true;
        startWriteWorker();
        return true;
    }
    void close() override
    {
        release();
        destoryWriteWorker();
        mOpen = false;
    }
    bool isOpen() const override { return mOpen; }
    bool write(const unsigned char* data) override
    {
        std::unique_lock<std::mutex> lock(mMutex);
        mWritten.append(QByteArray(reinterpret_cast<const char*>(data), kDeviceMessageSize));
        ++mInWrite;
        mChanged.notify_all();
        mChanged.wait(lock, [this] { return mReleased; });
        return true;
    }
    bool waitUntilWriting(int ms)
    {
        std::unique_lock<std::mutex> lock(mMutex);
        return mChanged.wait_for(lock, std::chrono::milliseconds(ms), [this] { return mInWrite > 0; });
    }
    void release()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mReleased = true;
        mChanged.notify_all();
    }
    QVector<QByteArray> written()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mWritten;
    }

private:
    std::mutex mMutex;
    std::condition_variable mChanged;
    bool mReleased = false;
    int mInWrite = 0;
    QVector<QByteArray> mWritten;
    std::atomic<bool> mOpen { false };
};

} // namespace

class TestKDeviceQueue : public QObject
{
    Q_OBJECT

    static QVector<T::MessageInfoType> typesOf(const QVector<QByteArray>& writes)
    {
        QVector<T::MessageInfoType> types;
        for (const QByteArray& w : writes)
            types.append(SimulatedRemote::requestType(ST_SMALL_BASE_COM_MSG::fromBytes(
                reinterpret_cast<const unsigned char*>(w.constData()), w.size())));
        return types;
    }

private slots:
    void tickPlan_data()
    {
        QTest::addColumn<int>("productType");
        QTest::addColumn<int>("connectType");
        QTest::addColumn<int>("tickMs");
        QTest::addColumn<int>("heartbeatEvery");
        QTest::newRow("receiver model 1") << 1 << 1 << 100 << 10;
        QTest::newRow("receiver model 4") << 4 << 1 << 100 << 10;
        QTest::newRow("wireless model 2") << 2 << 2 << 200 << 5;
        QTest::newRow("bridge model 3") << 3 << 2 << 200 << 5;
        QTest::newRow("wireless model 4") << 4 << 2 << 500 << 2;
        QTest::newRow("not opened") << 0 << 0 << 100 << 10;
    }
    void tickPlan()
    {
        QFETCH(int, productType);
        QFETCH(int, connectType);
        QFETCH(int, tickMs);
        QFETCH(int, heartbeatEvery);
        const KDevice::TickPlan plan = KDevice::tickPlan(productType, connectType);
        QCOMPARE(plan.tickMs, tickMs);
        QCOMPARE(plan.heartbeatEvery, heartbeatEvery);
    }

    // Nothing goes out when put; the next tick writes it, every tick after
    // writes it again until its reply removes it, then the next one follows.
    void sentAtNextTickAndResentUntilReplied()
    {
        SimulatedRemote remote;
        remote.setSilentFor(T::GetDeviceActive, true);
        SimulatedLinkDevice device(&remote);
        QVERIFY(device.open("p", 1, 1));
        device.getActive();
        device.getModule();
        QCOMPARE(device.writeAttemptCount(), 0);
        QCOMPARE(device.currentMessageType(), T::End);

        for (int i = 0; i < 3; ++i)
            device.runWriteTick();
        QCOMPARE(typesOf(device.writeAttempts()),
                 QVector<T::MessageInfoType>({ T::GetDeviceActive, T::GetDeviceActive, T::GetDeviceActive }));
        const QByteArray first = device.writeAttempts().first();
        QCOMPARE(device.writeAttempts().last(), first); // same bytes every time
        QCOMPARE(device.currentMessageType(), T::GetDeviceActive);

        // The late reply completes it; the next tick moves on.
        ST_SMALL_BASE_COM_MSG reply;
        reply.msgKind = COM_MSG_DONGLE;
        reply.cmdClass = CMD_CLASS_ACTIVITY;
        reply.cmdId = 10;
        reply.cmdFlags = CMD_FLAG_RESPONSE | CMD_FLAG_READ;
        device.onReceiveMessage(reply.bytes(), kDeviceMessageSize);
        QCOMPARE(device.currentMessageType(), T::End);
        device.runWriteTick();
        QCOMPARE(typesOf(device.writeAttempts()).last(), T::GetModule);
        QCOMPARE(device.queuedCount(), 0); // the remote answered GetModule at once
    }

    // Acknowledgements leave after their first good write; a failed write
    // keeps them in flight for the next tick.
    void acksLeaveAfterOneGoodWrite_data()
    {
        QTest::addColumn<int>("which");
        QTest::newRow("responseAck") << 0;
        QTest::newRow("responsePowerOffAck") << 1;
        QTest::newRow("setRemoteOnlineAck") << 2;
    }
    void acksLeaveAfterOneGoodWrite()
    {
        QFETCH(int, which);
        SimulatedRemote remote;
        SimulatedLinkDevice device(&remote);
        QVERIFY(device.open("p", 3, 2));
        QSignalSpy bleFail(&device, &KDevice::signalBleSendFail);
        if (which == 0)
            device.responseAck(3, 0);
        else if (which == 1)
            device.responsePowerOffAck();
        else
            device.setRemoteOnlineAck(0x72);
        device.getCpi();

        remote.failNextWrites(1);
        device.runWriteTick();
        QCOMPARE(device.queuedCount(), 2);
        QCOMPARE(bleFail.count(), 1); // bridge link: each failed write is reported
        device.runWriteTick();
        QCOMPARE(device.queuedCount(), 1);
        device.runWriteTick();
        QCOMPARE(device.queuedCount(), 0);
        const QVector<T::MessageInfoType> taken = remote.requestTypes();
        QCOMPARE(taken.size(), 2);
        QCOMPARE(taken.last(), T::GetCpi);
        QCOMPARE(bleFail.count(), 1);
    }

    // A remote flooding notices gets one acknowledgement per kind waiting
    // behind the request in flight, carrying the newest value; every notice
    // still reaches its signal, and a request put after the flood is written
    // right after those acknowledgements, one write per tick.
    void noticeFloodLeavesOneAckPerKind_data()
    {
        QTest::addColumn<QVector<int>>("notices"); // the setting noticed; 0: link down
        QTest::addColumn<QVector<QByteArray>>("acks"); // bytes 5-9 of the waiting acknowledgements
        const QByteArray lamplight = QByteArray::fromHex("0607000300");
        const QByteArray laserLevel = QByteArray::fromHex("0607000507"); // the last level sent
        const QByteArray dpiKey = QByteArray::fromHex("0607000100");
        const QByteArray powerOff = QByteArray::fromHex("061E000000");
        QTest::newRow("lamplight") << QVector<int> { 3 } << QVector<QByteArray> { lamplight };
        QTest::newRow("laser level") << QVector<int> { 5 } << QVector<QByteArray> { laserLevel };
        QTest::newRow("dpi key") << QVector<int> { 1 } << QVector<QByteArray> { dpiKey };
        QTest::newRow("link down") << QVector<int> { 0 } << QVector<QByteArray> { powerOff };
        QTest::newRow("all kinds mixed")
            << QVector<int> { 5, 0, 3, 1 } << QVector<QByteArray> { laserLevel, powerOff, lamplight, dpiKey };
    }
    void noticeFloodLeavesOneAckPerKind()
    {
        QFETCH(QVector<int>, notices);
        QFETCH(QVector<QByteArray>, acks);
        const int rounds = 5000;
        SimulatedRemote remote;
        remote.setSilentFor(T::GetCpi, true);
        SimulatedLinkDevice device(&remote);
        QVERIFY(device.open("", 2, 2));
        QSignalSpy lamplight(&device, &KDevice::signalLamplight);
        QSignalSpy level(&device, &KDevice::signalDevicePhysicalLaserLevel);
        QSignalSpy dpiKey(&device, &KDevice::signalChangeMouseDpiKey);
        QSignalSpy link(&device, &KDevice::signalRemoteLinkStatus);
        device.getCpi();
        device.runWriteTick(); // GetCpi in flight, held until the remote answers
        for (int i = 0; i < rounds; ++i) {
            for (int setting : notices) {
                if (setting == 0)
                    remote.sendLinkStatus(0);
                else
                    remote.sendSettingChanged(setting, setting == 5 ? (i * 3 + 2) % 8 : i % 4);
            }
        }
        device.getModule();

        auto counted = [&](int setting) {
            return notices.contains(setting) ? rounds : 0;
        };
        QCOMPARE(lamplight.count(), counted(3));
        QCOMPARE(level.count(), counted(5));
        QCOMPARE(dpiKey.count(), counted(1));
        QCOMPARE(link.count(), counted(0));

        const QVector<Message> queued = device.queuedMessages();
        QCOMPARE(queued.size(), acks.size() + 2);
        QCOMPARE(queued.first().type, T::GetCpi);
        QCOMPARE(queued.last().type, T::GetModule);
        for (int i = 0; i < acks.size(); ++i)
            QCOMPARE(queued.at(i + 1).data.mid(5, 5).toHex(), acks.at(i).toHex());

        // Answered at last: then one write per tick, the acknowledgements and GetModule.
        remote.setSilentFor(T::GetCpi, false);
        remote.clearRequests();
        QVector<T::MessageInfoType> expected { T::GetCpi };
        for (const QByteArray& ack : acks)
            expected << (ack.at(1) == 7 ? T::ResponseAck : T::ResponsePowerOffAck);
        expected << T::GetModule;
        for (int tick = 1; tick <= expected.size(); ++tick) {
            device.runWriteTick();
            QCOMPARE(remote.requestTypes(), expected.mid(0, tick));
        }
        QCOMPARE(device.queuedCount(), 0);
    }

    // Notices between requests and ticks: requests keep their order and go
    // one per tick; a notice while its kind's acknowledgement waits is merged
    // into it, one after that acknowledgement has gone queues a new one, and
    // the acknowledgement in flight is never rewritten.
    void noticesBetweenRequestsKeepTheirOrder()
    {
        SimulatedRemote remote;
        SimulatedLinkDevice device(&remote);
        QVERIFY(device.open("p", 3, 1));
        auto burst = [&remote](int first, int count) {
            for (int v = first; v < first + count; ++v)
                remote.sendSettingChanged(5, v);
        };
        auto written = [&remote] {
            QVector<QByteArray> out;
            for (const ST_SMALL_BASE_COM_MSG& m : remote.requests())
                out.append(QByteArray(reinterpret_cast<const char*>(m.bytes()), kDeviceMessageSize)
                               .mid(5, 5)
                               .toHex());
            return out;
        };

        device.getCpi();
        device.getModule();
        burst(10, 50); // waits behind GetModule, level 59
        device.runWriteTick(); // GetCpi
        burst(60, 50); // merged: level 109
        device.getDongleVersion();
        device.runWriteTick(); // GetModule
        remote.failNextWrites(1);
        device.runWriteTick(); // the acknowledgement fails and stays in flight
        burst(110, 3); // a new one behind GetDongleVersion, level 112
        device.runWriteTick(); // the acknowledgement of 109 again, now taken
        device.runWriteTick(); // GetDongleVersion
        device.runWriteTick(); // the acknowledgement of 112
        device.runWriteTick(); // nothing left
        QCOMPARE(remote.requestTypes(),
                 QVector<T::MessageInfoType>(
                     { T::GetCpi, T::GetModule, T::ResponseAck, T::GetDongleVersion, T::ResponseAck }));
        const QVector<QByteArray> bytes = written();
        QCOMPARE(bytes.at(2), QByteArray("060700056d")); // 109
        QCOMPARE(bytes.at(4), QByteArray("0607000570")); // 112
        QCOMPARE(device.writeAttemptCount(), 6);
        QCOMPARE(device.queuedCount(), 0);
    }

    // The real threads: a flood delivered on the reader thread while the
    // write thread ticks leaves at most the acknowledgement in flight and
    // one waiting, so a request put after it goes out within two writes.
    void noticeFloodOverRealThreads()
    {
        const int rounds = 5000;
        SimulatedRemote remote;
        SimulatedLinkDevice device(&remote, true, SimulatedLinkDevice::Delivery::ReaderThread);
        std::atomic<int> notices { 0 };
        connect(
            &device, &KDevice::signalLamplight, &device, [&notices] { ++notices; }, Qt::DirectConnection);
        QVERIFY(device.open("", 2, 2)); // 200 ms ticks
        for (int i = 0; i < rounds; ++i)
            remote.sendSettingChanged(3, i % 2);
        QTRY_COMPARE_WITH_TIMEOUT(notices.load(), rounds, 30000);
        QVERIFY2(device.queuedCount() <= 2, qPrintable(QString::number(device.queuedCount())));
        const int floodEnd = remote.requestTypes().size();
        device.getModule();
        QTRY_COMPARE_WITH_TIMEOUT(remote.requestCount(T::GetModule), 1, 30000);
        const QVector<T::MessageInfoType> after = remote.requestTypes().mid(floodEnd);
        QVERIFY2(after.indexOf(T::GetModule) <= 2, qPrintable(QString::number(after.indexOf(T::GetModule))));
        QCOMPARE(after.count(T::ResponseAck), after.indexOf(T::GetModule));
        device.close();
    }

    // Events the program answers with requests (a mouse-active notice with
    // five reads, each remote key with the mouse-offsets switch, ...) come
    // far faster than the queue drains. A flood leaves one waiting request
    // per kind, carrying the newest content, behind the untouched one in
    // flight; a request put after the flood follows them at once, one
    // write per tick, and each waiting request logs its first fold once.
    void requestFloodFoldsIntoOneWaitingPerKind_data()
    {
        QTest::addColumn<QString>("flood");
        // Per waiting request: its type and bytes 8-11 of what it will write.
        QTest::addColumn<QVector<int>>("waitingTypes");
        QTest::addColumn<QVector<QByteArray>>("waitingBytes");
        QTest::addColumn<QStringList>("logged");
        const QByteArray none = QByteArray::fromHex("00000000");
        QTest::newRow("mouse active: cpi and four status reads")
            << "active"
            << QVector<int> { T::GetCpi, T::GetPhysicalLaserStatus, T::GetSpotlightStatus,
                              T::GetMagnifierStatus, T::GetDigitalLaserStatus }
            << QVector<QByteArray> { none, QByteArray::fromHex("04000000"), none,
                                     QByteArray::fromHex("01000000"), QByteArray::fromHex("02000000") }
            << QStringList { "GetCpi", "GetPhysicalLaserStatus", "GetSpotlightStatus", "GetMagnifierStatus",
                             "GetDigitalLaserStatus" };
        // The last key turned the offsets off.
        QTest::newRow("keys: mouse offsets on and off")
            << "offsets" << QVector<int> { T::SetMouseOffsetDataEnable }
            << QVector<QByteArray> { QByteArray::fromHex("05000000") }
            << QStringList { "SetMouseOffsetDataEnable" };
        QTest::newRow("keys: cursor function reads")
            << "cursor" << QVector<int> { T::GetCurrentCursorFunction } << QVector<QByteArray> { none }
            << QStringList { "GetCurrentCursorFunction" };
        QTest::newRow("laser levels") << "level" << QVector<int> { T::SetPhysicalLaserLevel }
                                      << QVector<QByteArray> { QByteArray::fromHex("07000000") }
                                      << QStringList { "SetPhysicalLaserLevel" };
        QTest::newRow("pointer speeds")
            << "cpi" << QVector<int> { T::SetCpi } << QVector<QByteArray> { QByteArray::fromHex("0f0f0f0f") }
            << QStringList { "SetCpi" };
    }
    void requestFloodFoldsIntoOneWaitingPerKind()
    {
        QFETCH(QString, flood);
        QFETCH(QVector<int>, waitingTypes);
        QFETCH(QVector<QByteArray>, waitingBytes);
        QFETCH(QStringList, logged);
        const int rounds = 2000;
        SimulatedRemote remote;
        remote.setSilentFor(T::GetModule, true);
        SimulatedLinkDevice device(&remote);
        QVERIFY(device.open("p", 3, 1));
        device.getModule();
        device.runWriteTick(); // GetModule in flight, held until the remote answers
        const QByteArray inFlight = device.queuedMessages().first().data;

        const QtMessageHandler previous = qInstallMessageHandler(nullptr);
        LogCapture::clear();
        LogCapture::install();
        auto restore = qScopeGuard([previous] { qInstallMessageHandler(previous); });
        for (int i = 0; i < rounds; ++i) {
            if (flood == QLatin1String("active")) {
                device.getCpi();
                device.readPhysicalLaserStatus();
                device.readSplotlightStatus();
                device.readMagnifierStatus();
                device.readDigitallaserStatus();
            } else if (flood == QLatin1String("offsets")) {
                device.enableMouseOffsets(i % 2 == 0);
            } else if (flood == QLatin1String("cursor")) {
                device.getCurrentCursorFunction();
            } else if (flood == QLatin1String("level")) {
                device.setPhysicalLaserLevel(i % 8);
            } else if (flood == QLatin1String("cpi")) {
                device.setCpi(i % 16, i % 16, i % 16, i % 16);
            }
        }
        device.getDongleVersion(); // the next real request
        const QStringList lines = LogCapture::lines();
        restore.dismiss();
        qInstallMessageHandler(previous);

        const QVector<Message> queued = device.queuedMessages();
        QCOMPARE(queued.size(), waitingTypes.size() + 2);
        QCOMPARE(queued.first().type, T::GetModule);
        QCOMPARE(queued.first().data, inFlight);
        QCOMPARE(queued.last().type, T::GetDongleVersion);
        for (int i = 0; i < waitingTypes.size(); ++i) {
            QCOMPARE(int(queued.at(i + 1).type), waitingTypes.at(i));
            QCOMPARE(queued.at(i + 1).data.mid(8, 4).toHex(), waitingBytes.at(i).toHex());
        }
        for (const QString& kind : logged)
            QCOMPARE(lines.count(kind + QStringLiteral(" still waiting, later ones folded into it")), 1);
        QCOMPARE(lines.filter(QStringLiteral("still waiting")).size(), logged.size());
        QCOMPARE(lines.filter(QStringLiteral("putMessage")).size(), waitingTypes.size() + 1);

        // Answered at last: GetModule, the waiting ones and GetDongleVersion, one per tick.
        remote.setSilentFor(T::GetModule, false);
        remote.clearRequests();
        QVector<T::MessageInfoType> expected { T::GetModule };
        for (int type : waitingTypes)
            expected << T::MessageInfoType(type);
        expected << T::GetDongleVersion;
        for (int tick = 1; tick <= expected.size(); ++tick) {
            device.runWriteTick();
            QCOMPARE(remote.requestTypes(), expected.mid(0, tick));
        }
        QCOMPARE(device.queuedCount(), 0);
        if (flood == QLatin1String("level"))
            QCOMPARE(remote.laserLevel(), 7);
        if (flood == QLatin1String("offsets"))
            QCOMPARE(remote.switchState(SWITCH_MOUSE_OFFSETS), false);
    }

    // The request in flight is never folded into, even when a flood of its
    // own kind follows: its reply still has to echo what it sent, and the
    // newest value follows it in the one waiting behind it.
    void requestInFlightIsNeverFoldedInto()
    {
        SimulatedRemote remote;
        remote.setSilentFor(T::SetPhysicalLaserLevel, true);
        SimulatedLinkDevice device(&remote);
        QVERIFY(device.open("p", 3, 1));
        QSignalSpy level(&device, &KDevice::signalDevicePhysicalLaserLevel);
        device.setPhysicalLaserLevel(1);
        device.runWriteTick();
        const QByteArray first = device.queuedMessages().first().data;
        for (int i = 0; i < 1000; ++i)
            device.setPhysicalLaserLevel(2 + i % 5); // ends with 6
        const QVector<Message> queued = device.queuedMessages();
        QCOMPARE(queued.size(), 2);
        QCOMPARE(queued.at(0).data, first);
        QCOMPARE(queued.at(0).value.toInt(), 1);
        QCOMPARE(int(queued.at(1).data.at(8)), 6);
        QCOMPARE(queued.at(1).value.toInt(), 6);

        remote.setSilentFor(T::SetPhysicalLaserLevel, false);
        device.runWriteTick(); // the first again, now answered
        device.runWriteTick(); // the newest
        QCOMPARE(device.queuedCount(), 0);
        QCOMPARE(level.count(), 2);
        QCOMPARE(level.at(0).at(0).toInt(), 1);
        QCOMPARE(level.at(1).at(0).toInt(), 6);
        QCOMPARE(remote.laserLevel(), 6);
    }

    // What is not a repeat of a waiting request queues as before: the
    // start-up sequence, requests that count each on their own, different
    // subjects of one type, and a repeat of a request that has gone.
    void ordinarySequencesAreKept_data()
    {
        QTest::addColumn<QString>("sequence");
        QTest::addColumn<QVector<int>>("queued");
        QVector<int> startup { T::AuthDevice,
                               T::GetDeviceActive,
                               T::GetModule,
                               T::GetDongleVersion,
                               T::GetDongleFlashId,
                               T::GetDeviceVersion,
                               T::GetDeviceFlashId,
                               T::GetCurrentCursorFunction,
                               T::GetCpi,
                               T::GetSpotlightStatus,
                               T::GetMagnifierStatus,
                               T::GetDigitalLaserStatus,
                               T::GetPhysicalLaserStatus,
                               T::GetPhysicalLaserLevel,
                               T::GetKeyS5FuncEnable,
                               T::GetKeyS6LongPressFuncEnable,
                               T::DeviceInitFinished };
        QTest::newRow("start-up") << "startup" << startup;
        QTest::newRow("two challenges") << "auth" << QVector<int> { T::AuthDevice, T::AuthDevice };
        QTest::newRow("acks of two settings") << "acks" << QVector<int> { T::ResponseAck, T::ResponseAck };
        QTest::newRow("switches of different tools")
            << "switches"
            << QVector<int> { T::SetSpotlightStatus, T::SetMagnifierStatus, T::SetDigitalLaserStatus };
        QTest::newRow("a read and a write of one switch")
            << "readwrite" << QVector<int> { T::GetSpotlightStatus, T::SetSpotlightStatus };
    }
    void ordinarySequencesAreKept()
    {
        QFETCH(QString, sequence);
        QFETCH(QVector<int>, queued);
        SimulatedRemote remote;
        SimulatedLinkDevice device(&remote);
        QVERIFY(device.open("p", 3, 1));
        if (sequence == QLatin1String("startup")) {
            KDeviceManager::initDevice(&device);
        } else if (sequence == QLatin1String("auth")) {
            device.deviceAuth();
            device.deviceAuth();
        } else if (sequence == QLatin1String("acks")) {
            device.responseAck(3, 0);
            device.responseAck(5, 2);
        } else if (sequence == QLatin1String("switches")) {
            device.enableSplotlight(true);
            device.enableMagnifier(true);
            device.enableDigitallaser(false);
        } else if (sequence == QLatin1String("readwrite")) {
            device.readSplotlightStatus();
            device.enableSplotlight(true);
        }
        QVector<int> types;
        for (const Message& m : device.queuedMessages())
            types << m.type;
        QCOMPARE(types, queued);
    }

    // A repeat put after the waiting request has gone out queues anew: the
    // fold never holds back a question that is asked again later.
    void repeatAfterTheWaitingOneWentIsQueued()
    {
        SimulatedRemote remote;
        SimulatedLinkDevice device(&remote);
        QVERIFY(device.open("p", 3, 1));
        device.getCpi();
        device.getCpi(); // folded
        device.runWriteTick();
        QCOMPARE(device.queuedCount(), 0);
        device.getCpi();
        device.runWriteTick();
        QCOMPARE(remote.requestTypes(), QVector<T::MessageInfoType>({ T::GetCpi, T::GetCpi }));
    }

    void failedWritesAreReportedOnlyOnTheBridgeLink_data()
    {
        QTest::addColumn<int>("productType");
        QTest::addColumn<int>("connectType");
        QTest::addColumn<int>("reports");
        QTest::newRow("bridge") << 3 << 2 << 3;
        QTest::newRow("model 3 on the receiver") << 3 << 1 << 0;
        QTest::newRow("model 2 wireless") << 2 << 2 << 0;
    }
    void failedWritesAreReportedOnlyOnTheBridgeLink()
    {
        QFETCH(int, productType);
        QFETCH(int, connectType);
        QFETCH(int, reports);
        SimulatedRemote remote;
        SimulatedLinkDevice device(&remote);
        QVERIFY(device.open("", productType, connectType));
        QSignalSpy bleFail(&device, &KDevice::signalBleSendFail);
        device.getCpi();
        remote.failNextWrites(3);
        for (int i = 0; i < 4; ++i)
            device.runWriteTick();
        QCOMPARE(bleFail.count(), reports);
        QCOMPARE(device.queuedCount(), 0); // the fourth write went through and was answered
    }

    // The sentinel is never written: reaching the head it reports the end of
    // the start-up sequence and goes.
    void initSentinelIsNeverWritten()
    {
        SimulatedRemote remote;
        SimulatedLinkDevice device(&remote);
        QVERIFY(device.open("p", 1, 1));
        QSignalSpy finished(&device, &KDevice::signalDeviceInitFinished);
        device.getActive();
        device.putInitFinished();
        device.runWriteTick();
        QCOMPARE(finished.count(), 0);
        device.runWriteTick();
        QCOMPARE(finished.count(), 1);
        QCOMPARE(device.writeAttemptCount(), 1);
        QCOMPARE(device.queuedCount(), 0);
        device.runWriteTick();
        QCOMPARE(device.writeAttemptCount(), 1);
    }

    // A request that is never answered holds everything behind it, also the sentinel.
    void unansweredRequestHoldsTheQueue()
    {
        SimulatedRemote remote;
        remote.setSilent(true);
        SimulatedLinkDevice device(&remote);
        QVERIFY(device.open("p", 2, 2));
        QSignalSpy finished(&device, &KDevice::signalDeviceInitFinished);
        device.deviceAuth();
        device.getActive();
        device.putInitFinished();
        for (int i = 0; i < 25; ++i)
            device.runWriteTick();
        QCOMPARE(finished.count(), 0);
        QCOMPARE(remote.requestCount(T::AuthDevice), 25);
        QCOMPARE(remote.requestTypes().size(), 25);
        QCOMPARE(device.queuedCount(), 3);
    }

    // Model 4 sends a heartbeat every n-th tick; other models never do.
    void heartbeatPeriod_data()
    {
        QTest::addColumn<int>("productType");
        QTest::addColumn<int>("connectType");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<QVector<int>>("heartbeatTicks"); // 1-based tick numbers
        QTest::newRow("model 4 receiver") << 4 << 1 << 21 << QVector<int> { 10, 20 };
        QTest::newRow("model 4 wireless") << 4 << 2 << 5 << QVector<int> { 2, 4 };
        QTest::newRow("model 3 bridge") << 3 << 2 << 20 << QVector<int> {};
        QTest::newRow("model 2 wireless") << 2 << 2 << 20 << QVector<int> {};
        QTest::newRow("model 1 receiver") << 1 << 1 << 20 << QVector<int> {};
    }
    void heartbeatPeriod()
    {
        QFETCH(int, productType);
        QFETCH(int, connectType);
        QFETCH(int, ticks);
        QFETCH(QVector<int>, heartbeatTicks);
        SimulatedRemote remote;
        SimulatedLinkDevice device(&remote);
        QVERIFY(device.open("p", productType, connectType));
        const QByteArray heartbeat = bytesOf(KDeviceHelper::heartbeatBytes());
        QVector<int> seen;
        for (int t = 1; t <= ticks; ++t) {
            device.clearWriteAttempts();
            device.runWriteTick();
            if (device.writeAttempts().contains(heartbeat))
                seen.append(t);
        }
        QCOMPARE(seen, heartbeatTicks);
        QCOMPARE(device.queuedCount(), 0); // written directly, never queued
    }

    // The third failed heartbeat in a row reports an error, and so does each
    // one after it; one good heartbeat starts the count again.
    void heartbeatFailuresReportError()
    {
        SimulatedRemote remote;
        SimulatedLinkDevice device(&remote);
        QVERIFY(device.open("p", 4, 2)); // a heartbeat every 2 ticks
        QSignalSpy error(&device, &KDevice::signalError);
        auto heartbeat = [&](bool ok) {
            if (!ok)
                remote.failNextWrites(1);
            device.runWriteTick();
            device.runWriteTick();
        };
        QTest::ignoreMessage(QtDebugMsg, "send deviceHearbeat fail");
        heartbeat(false);
        QTest::ignoreMessage(QtDebugMsg, "send deviceHearbeat fail");
        heartbeat(false);
        QCOMPARE(error.count(), 0);
        QTest::ignoreMessage(QtDebugMsg, "send deviceHearbeat fail");
        heartbeat(false);
        QCOMPARE(error.count(), 1);
        QTest::ignoreMessage(QtDebugMsg, "send deviceHearbeat fail");
        heartbeat(false);
        QCOMPARE(error.count(), 2);
        heartbeat(true);
        QCOMPARE(device.heartbeatFailures(), 0);
        heartbeat(false);
        heartbeat(false);
        QCOMPARE(error.count(), 2);
        heartbeat(false);
        QCOMPARE(error.count(), 3);
    }

    void removeWithNothingInFlightChangesNothing()
    {
        SimulatedLinkDevice device(nullptr);
        device.getCpi();
        device.getModule();
        device.removeCurrentMessage();
        QCOMPARE(device.queuedCount(), 2);
    }

    void closeDropsTheQueue()
    {
        SimulatedRemote remote;
        remote.setSilent(true);
        SimulatedLinkDevice device(&remote);
        QVERIFY(device.open("p", 1, 1));
        QSignalSpy finished(&device, &KDevice::signalDeviceInitFinished);
        device.getCpi();
        device.putInitFinished();
        device.runWriteTick();
        QCOMPARE(device.currentMessageType(), T::GetCpi);
        device.close();
        QCOMPARE(device.queuedCount(), 0);
        QCOMPARE(device.currentMessageType(), T::End);
        device.runWriteTick();
        QCOMPARE(finished.count(), 0);
    }

    // The clock decides when a request with an interval may go; the send time
    // is its first turn at the head.
    void intervalFollowsTheInjectedClock()
    {
        SimulatedRemote remote;
        remote.setSilent(true);
        SimulatedLinkDevice device(&remote);
        QVERIFY(device.open("p", 1, 1));
        qint64 now = 5000;
        device.setClock([&now] { return now; });
        ST_SMALL_BASE_COM_MSG msg;
        msg.msgKind = COM_MSG_REMOTE;
        msg.cmdClass = CMD_CLASS_SETTINGS;
        msg.cmdId = 9;
        msg.cmdFlags = CMD_FLAG_READ;
        Message* m = new Message(T::GetCpi, msg);
        m->interval = 300;
        device.putMessage(m);
        device.runWriteTick();
        QCOMPARE(device.queuedMessages().first().sendTime, qint64(5000));
        QCOMPARE(device.writeAttemptCount(), 0);
        now = 5299;
        device.runWriteTick();
        QCOMPARE(device.writeAttemptCount(), 0);
        now = 5300;
        device.runWriteTick();
        QCOMPARE(device.writeAttemptCount(), 1);
        QCOMPARE(device.queuedMessages().first().sendTime, qint64(5000));
    }

    // While the link write hangs, the GUI thread can still put requests and
    // the receive path still decodes; the order of requests is kept.
    void putNeverWaitsBehindAStalledWrite()
    {
        StallingLink device;
        QSignalSpy keys(&device, &KDevice::signalKeyEvent);
        device.getCpi();
        QVERIFY(device.open("p", 1, 1));
        QVERIFY(device.waitUntilWriting(30000));

        // From another thread, so that a regression fails instead of hanging.
        auto puts = std::async(std::launch::async, [&device] {
            device.getModule();
            device.getActive();
            ST_SMALL_BASE_COM_MSG key;
            key.msgKind = COM_MSG_EVENT;
            key.eventCode = EVT_KEY;
            key.set(5, 7);
            device.onReceiveMessage(key.bytes(), kDeviceMessageSize);
        });
        // The write hangs until released: a put behind it would never end.
        if (puts.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            device.release();
            puts.wait();
            QFAIL("put and receive waited for the link write");
        }
        QCOMPARE(keys.count(), 1);

        // Answer the stalled GetCpi while its write is still running.
        ST_SMALL_BASE_COM_MSG reply;
        reply.msgKind = COM_MSG_REMOTE;
        reply.cmdClass = CMD_CLASS_SETTINGS;
        reply.cmdId = 9;
        reply.cmdFlags = CMD_FLAG_RESPONSE;
        device.onReceiveMessage(reply.bytes(), kDeviceMessageSize);
        QCOMPARE(device.queuedCount(), 2);

        device.release();
        QTRY_COMPARE_WITH_TIMEOUT(device.written().size(), 3, 10000);
        const QVector<T::MessageInfoType> order = typesOf(device.written().mid(0, 3));
        QCOMPARE(order, QVector<T::MessageInfoType>({ T::GetCpi, T::GetModule, T::GetModule }));
        device.close();
    }

    // The thread itself: it writes on its own at the tick, and nothing is
    // written once close has returned.
    void writeThreadTicksAndStops()
    {
        SimulatedRemote remote;
        remote.setSilent(true);
        SimulatedLinkDevice device(&remote, true);
        device.getCpi();
        QElapsedTimer timer;
        timer.start();
        QVERIFY(device.open("p", 1, 1));
        QVERIFY(device.isWriteWorkerRunning());
        QTRY_VERIFY_WITH_TIMEOUT(device.writeAttemptCount() >= 3, 10000);
        // Three writes take at least three ticks of 100 ms.
        QVERIFY(timer.elapsed() >= 280);
        device.close();
        QVERIFY(!device.isWriteWorkerRunning());
        const int after = device.writeAttemptCount();
        QTest::qWait(250);
        QCOMPARE(device.writeAttemptCount(), after);
    }

    // With nothing queued the thread sleeps: no empty ticks, only the
    // heartbeat's for model 4. A request put meanwhile still goes at the next
    // tick, and once it is answered the thread sleeps again. A second device
    // re-sending an unanswered request on each 10 ms tick measures the windows.
    void writeThreadSleepsWhileIdle_data()
    {
        QTest::addColumn<int>("productType");
        QTest::addColumn<int>("connectType");
        QTest::newRow("receiver model 1") << 1 << 1;
        QTest::newRow("wireless model 2") << 2 << 2;
        QTest::newRow("receiver model 4") << 4 << 1;
        QTest::newRow("wireless model 4") << 4 << 2;
    }
    void writeThreadSleepsWhileIdle()
    {
        QFETCH(int, productType);
        QFETCH(int, connectType);
        KDevice::setTickPercent(10);
        const auto restore = qScopeGuard([] { KDevice::setTickPercent(100); });
        SimulatedRemote remote;
        SimulatedLinkDevice idle(&remote, true);
        SimulatedRemote silent;
        silent.setSilent(true);
        SimulatedLinkDevice pacer(&silent, true);
        pacer.getCpi();
        QVERIFY(idle.open("p", productType, connectType));
        QVERIFY(pacer.open("q", 1, 1));
        const QByteArray heartbeat = bytesOf(KDeviceHelper::heartbeatBytes());
        const bool beats = productType == 4;
        auto heartbeats = [&] { return int(idle.writeAttempts().count(heartbeat)); };
        // Wakes are counted before the heartbeat is written, so at most one ahead.
        auto onlyHeartbeatWakes = [&](int wakes0, int beats0) {
            const int wakes = idle.writeThreadWakes() - wakes0;
            const int beatsSeen = heartbeats() - beats0;
            return wakes >= beatsSeen && wakes <= beatsSeen + 1;
        };

        QTRY_VERIFY_WITH_TIMEOUT(pacer.writeAttemptCount() >= 30 && (!beats || heartbeats() >= 2), 20000);
        QVERIFY2(onlyHeartbeatWakes(0, 0),
                 qPrintable(QStringLiteral("%1 wakes, %2 heartbeats").arg(idle.writeThreadWakes()).arg(heartbeats())));
        if (!beats)
            QCOMPARE(idle.writeAttemptCount(), 0);

        const int wakesBefore = idle.writeThreadWakes();
        const int beatsBefore = heartbeats();
        idle.getModule();
        QTRY_COMPARE_WITH_TIMEOUT(remote.requestCount(T::GetModule), 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(idle.queuedCount(), 0, 10000);
        // Woken by the put, then at the tick (and perhaps for a heartbeat
        // between); on a busy machine the heartbeat's wake may carry it.
        const int requestWakes = idle.writeThreadWakes() - wakesBefore - (heartbeats() - beatsBefore);
        QVERIFY2(requestWakes >= (beats ? 0 : 1) && requestWakes <= 3,
                 qPrintable(QString::number(requestWakes)));

        const int pacedTo = pacer.writeAttemptCount() + 30;
        const int wakesAfter = idle.writeThreadWakes();
        const int beatsAfter = heartbeats();
        QTRY_VERIFY_WITH_TIMEOUT(pacer.writeAttemptCount() >= pacedTo && (!beats || heartbeats() >= beatsAfter + 2),
                                 20000);
        QVERIFY(onlyHeartbeatWakes(wakesAfter, beatsAfter));
        QCOMPARE(remote.requestTypes().count(T::GetModule), 1);
        idle.close();
        pacer.close();
    }

    void closeIsPromptWhileIdle()
    {
        SimulatedRemote remote;
        SimulatedLinkDevice device(&remote, true);
        // Ticks of 30 s: a close that waited for the tick would take that
        // long, far beyond the bound, which itself leaves a busy machine room.
        KDevice::setTickPercent(6000);
        const auto restore = qScopeGuard([] { KDevice::setTickPercent(100); });
        QVERIFY(device.open("p", 4, 2)); // 500 ms ticks, made 30 s
        QTest::qWait(50);
        QElapsedTimer timer;
        timer.start();
        device.close();
        QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
    }
};

QTEST_GUILESS_MAIN(TestKDeviceQueue)
#include "tst_kdevice_queue.moc"
