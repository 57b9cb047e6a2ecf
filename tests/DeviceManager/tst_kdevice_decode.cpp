/*
 * Drives the receive side of KDevice with hand-built packets and checks the signals, the request
 * queue and the flags that result. A typical test opens a device, puts a request in flight,
 * attaches signal spies and then feeds one packet; the spies must exist before the feed, because
 * decoding happens inside that call. Most tests give the device no remote, so a request stays at
 * the head until a fed reply completes it. Tests that need written requests or unsolicited events
 * attach a SimulatedRemote instead.
 */
#include "SimulatedLinkDevice.h"

#include <QSignalSpy>
#include <QtTest>

#include <functional>

using Setup = std::function<void(KDevice&)>;
// Registers the function type with Qt's meta-type system, which QTest needs to store it in a data
// column and fetch it again.
Q_DECLARE_METATYPE(Setup)
using T = MessageInfo;

namespace {

// A message from bytes given as "index:hex" pairs, e.g. {0, 0x06}, {5, 2}.
QByteArray message(std::initializer_list<std::pair<int, int>> bytes)
{
    // Bytes that are not listed stay 0, so a row names just the bytes that matter to it. Indexes
    // must lie below kDeviceMessageSize.
    QByteArray m(kDeviceMessageSize, '\0');
    for (const auto& b : bytes)
        m[b.first] = static_cast<char>(b.second);
    return m;
}

// Lays out a reply: kind in byte 0, class in byte 5, command in byte 6, reply flag in byte 7, data
// from byte 8. The header is written after the payload, so a payload pair for one of those four
// indexes would be overwritten.
QByteArray reply(int kind, int cls, int cmd, bool responseBit,
                 std::initializer_list<std::pair<int, int>> payload)
{
    QByteArray m = message(payload);
    m[0] = static_cast<char>(kind);
    m[5] = static_cast<char>(cls);
    m[6] = static_cast<char>(cmd);
    m[7] = static_cast<char>(responseBit ? CMD_FLAG_RESPONSE : 0);
    return m;
}

// Calls the receive entry directly, with no event loop in between, so callers can check signals
// and queue on the next line.
void feed(KDevice& device, const QByteArray& bytes)
{
    device.onReceiveMessage(reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size());
}

// Puts a request straight into flight: the link has no remote, so its write
// fails and the request stays at the head.
void inFlight(KDevice& device, const Setup& put)
{
    // The request is queued first and the tick then works on the head of the queue. If something
    // else is already waiting, that older request is the one in flight, not the new one.
    put(device);
    device.runWriteTick();
}

// Queues a message that has a type but no command bytes of its own, for rows where the type in
// flight is what decides the match. It also reaches types for which no builder method exists. The
// Message is not deleted here, so the caller must not expect to keep it.
Setup raw(T::MessageInfoType type, bool needResponse = true)
{
    return [type, needResponse](KDevice& d) {
        ST_SMALL_BASE_COM_MSG msg;
        msg.msgKind = COM_MSG_REMOTE;
        d.putMessage(new Message(type, msg, needResponse));
    };
}

// Sixteen consecutive values, e.g. 0x10 to 0x1F for first = 0x10. As no two are equal, a decoder
// that starts at the wrong offset gives a different text.
QByteArray hex16(int first)
{
    QByteArray b;
    for (int i = 0; i < 16; ++i)
        b.append(static_cast<char>(first + i));
    return b;
}

// Works on its own copy of the packet and does not grow it on purpose: at + bytes.size() must stay
// within the message. Sixteen bytes at 8 cover bytes 8 to 23.
QByteArray withBytes(QByteArray m, int at, const QByteArray& bytes)
{
    for (int i = 0; i < bytes.size(); ++i)
        m[at + i] = bytes[i];
    return m;
}

} // namespace

// Holds no state of its own: each test creates its device locally, so queue, challenge and laser
// flag start afresh for every data row.
class TestKDeviceDecode : public QObject
{
    Q_OBJECT

private slots:
    // Replies: the type in flight, the reply bit and the echo decide whether a
    // reply completes the request; only then is its signal emitted.
    void replyMatching_data()
    {
        QTest::addColumn<int>("productType");
        QTest::addColumn<Setup>("request");
        QTest::addColumn<QByteArray>("reply");
        // The SIGNAL macro puts a code digit before the signature. QSignalSpy's text constructor
        // expects it, while onlyTheRepliesOwnSignal() has to strip it.
        QTest::addColumn<QByteArray>("signal"); // empty: none expected
        QTest::addColumn<QVariantList>("args");
        // Kept apart from the signal column because the two can differ: a notice or a heartbeat
        // emits its signal and still leaves the request in the queue.
        QTest::addColumn<bool>("removed");
        const QByteArray none;
        const QByteArray dongleHex = hex16(0x10).toHex().toUpper();
        // Wraps a KDeviceHelper method without arguments as a Setup, so that simple requests need
        // no lambda of their own.
        auto setup = [](void (KDeviceHelper::*op)()) {
            return Setup([op](KDevice& d) { (d.*op)(); });
        };

        QTest::newRow("dongle version") << 1 << setup(&KDeviceHelper::getDongleVersion)
                                        << withBytes(reply(6, 2, 3, true, {}), 8, hex16(0x10))
                                        << QByteArray(SIGNAL(signalDongleVersion(QString)))
                                        << QVariantList { QString::fromLatin1(dongleHex) } << true;
        QTest::newRow("dongle version without reply bit")
            << 1 << setup(&KDeviceHelper::getDongleVersion) << reply(6, 2, 3, false, {}) << none
            << QVariantList {} << false;
        // The reply is well formed but answers a different request, so it must neither emit the
        // version nor complete the flash id request.
        QTest::newRow("dongle version while flash id in flight")
            << 1 << setup(&KDeviceHelper::getDongleFlashID) << reply(6, 2, 3, true, {}) << none
            << QVariantList {} << false;
        QTest::newRow("dongle flash id")
            << 1 << setup(&KDeviceHelper::getDongleFlashID)
            << withBytes(reply(6, 2, 11, true, {}), 8, hex16(0xA0))
            << QByteArray(SIGNAL(signalDongleFlashID(QString)))
            << QVariantList { QString::fromLatin1(hex16(0xA0).toHex().toUpper()) } << true;
        // 0xF3 & 0x0F is 3, the same class as in a plain reply to getActive; the high four bits
        // must not spoil the match.
        QTest::newRow("class read through its low four bits")
            << 1 << setup(&KDeviceHelper::getActive) << reply(6, 0xF3, 10, true, { { 8, 1 } })
            << QByteArray(SIGNAL(signalMouseActive(bool))) << QVariantList { true } << true;
        // 0xE6 is 1110'0110 and its low five bits are 0'0110, which is 6. Byte 8 is left at 0,
        // hence the false argument.
        QTest::newRow("kind read through its low five bits")
            << 1 << setup(&KDeviceHelper::getActive) << reply(0xE6, 3, 10, true, {})
            << QByteArray(SIGNAL(signalMouseActive(bool))) << QVariantList { false } << true;
        QTest::newRow("remote version")
            << 1 << setup(&KDeviceHelper::getRemoteVersion)
            << withBytes(reply(1, 4, 4, true, {}), 8, hex16(0x50))
            << QByteArray(SIGNAL(signalRemoteVersion(QString)))
            << QVariantList { QString::fromLatin1(hex16(0x50).toHex().toUpper()) } << true;
        QTest::newRow("remote flash id")
            << 1 << setup(&KDeviceHelper::getRemoteFlashID)
            << withBytes(reply(1, 4, 11, true, {}), 8, hex16(0x70))
            << QByteArray(SIGNAL(signalRemoteFlashID(QString)))
            << QVariantList { QString::fromLatin1(hex16(0x70).toHex().toUpper()) } << true;
        // byte 11 = 0b0110'0101: shake, sound, wired, hid; lamplight clear.
        QTest::newRow("module") << 1 << setup(&KDeviceHelper::getModule)
                                << reply(1, 4, 10, true,
                                         { { 8, 0xAB }, { 9, 0x0C }, { 10, 0x01 }, { 11, 0x65 }, { 12, 9 } })
                                << QByteArray(SIGNAL(signalModule(int, int, int, int, QString, int, int)))
                                << QVariantList { 0, 1, 1, 9, QStringLiteral("AB0C01"), 1, 1 } << true;
        // The request sets 5 and the reply says 7. It still completes, and the signal carries the
        // reply's value, so this setter is not held to an echo.
        QTest::newRow("computer system type")
            << 1 << Setup([](KDevice& d) { d.setComputerSystemType(5); })
            << reply(1, 4, 26, true, { { 8, 7 } }) << QByteArray(SIGNAL(signalComputerSystemType(int)))
            << QVariantList { 7 } << true;
        QTest::newRow("getCpi takes any bytes")
            << 1 << setup(&KDeviceHelper::getCpi)
            << reply(1, 6, 9, true, { { 8, 9 }, { 9, 8 }, { 10, 7 }, { 11, 6 } })
            << QByteArray(SIGNAL(signalCpi(int, int, int, int))) << QVariantList { 9, 8, 7, 6 } << true;
        // Bytes 10 and 11 are 0 although 2 and 3 were requested, and the reply still counts as an
        // echo. The signal reports the reply's 4, 1, 0, 0 rather than the requested values.
        QTest::newRow("setCpi echoed")
            << 1 << Setup([](KDevice& d) { d.setCpi(4, 1, 2, 3); })
            << reply(1, 6, 9, true, { { 8, 4 }, { 9, 1 } })
            << QByteArray(SIGNAL(signalCpi(int, int, int, int))) << QVariantList { 4, 1, 0, 0 } << true;
        QTest::newRow("setCpi wrong echo")
            << 1 << Setup([](KDevice& d) { d.setCpi(4, 1, 2, 3); }) << reply(1, 6, 9, true, { { 8, 5 } })
            << none << QVariantList {} << false;
        // 300 & 0xFF is 44. The reply carries 44, but it is compared with the full 300, so the
        // request can never be completed this way and stays at the head.
        QTest::newRow("setCpi above 255 never matches")
            << 1 << Setup([](KDevice& d) { d.setCpi(300, 1, 1, 1); })
            << reply(1, 6, 9, true, { { 8, 300 & 0xFF } }) << none << QVariantList {} << false;
        // 70000 is 0x11170, and two bytes hold just its low 16 bits, 0x1170. Bytes 10 and 11 carry
        // them low byte first, which gives 4464 in the signal.
        QTest::newRow("countdown shake")
            << 1 << Setup([](KDevice& d) { d.setCountDownShakeStatus(true, 70000); })
            << reply(1, 6, 4, true, { { 10, 0x70 }, { 11, 0x11 }, { 12, 2 } })
            << QByteArray(SIGNAL(signalCountDownShake(bool, int))) << QVariantList { true, 4464 } << true;
        QTest::newRow("shake reply while getCpi in flight")
            << 1 << setup(&KDeviceHelper::getCpi) << reply(1, 6, 4, true, {}) << none << QVariantList {}
            << false;
        // Here the reply bit works the other way round: this is a notice from the device, not an
        // answer. It emits its signal and leaves getCpi in flight.
        QTest::newRow("three-level notice needs the bit clear")
            << 1 << setup(&KDeviceHelper::getCpi) << reply(1, 6, 10, false, {})
            << QByteArray(SIGNAL(signalDpiThreeLevelFunction())) << QVariantList {} << false;
        QTest::newRow("three-level with reply bit dropped")
            << 1 << setup(&KDeviceHelper::getCpi) << reply(1, 6, 10, true, {}) << none << QVariantList {}
            << false;
        QTest::newRow("laser level read")
            << 1 << setup(&KDeviceHelper::getPhysicalLaserLevel) << reply(1, 6, 28, true, { { 8, 3 } })
            << QByteArray(SIGNAL(signalDevicePhysicalLaserLevel(int))) << QVariantList { 3 } << true;
        // A set is completed by a reply with the same level; the next row sends level 1 for a
        // requested 2 and must leave the request waiting.
        QTest::newRow("laser level set echoed")
            << 1 << Setup([](KDevice& d) { d.setPhysicalLaserLevel(2); })
            << reply(1, 6, 28, true, { { 8, 2 } }) << QByteArray(SIGNAL(signalDevicePhysicalLaserLevel(int)))
            << QVariantList { 2 } << true;
        QTest::newRow("laser level set wrong echo")
            << 1 << Setup([](KDevice& d) { d.setPhysicalLaserLevel(2); })
            << reply(1, 6, 28, true, { { 8, 1 } }) << none << QVariantList {} << false;
        QTest::newRow("ble mode active")
            << 3 << Setup([](KDevice& d) { d.setBleModeActive(true); }) << reply(1, 6, 29, true, { { 8, 1 } })
            << QByteArray(SIGNAL(signalDeviceBleModeActive(int))) << QVariantList { 1 } << true;
        // 0x85 is 1000'0101. The arguments run from bit 0 upwards, so the first, third and eighth
        // are true.
        QTest::newRow("supported functions")
            << 3 << raw(T::GetSupportCursorFunction) << reply(1, 6, 48, true, { { 8, 0x85 } })
            << QByteArray(SIGNAL(pointerFunc(bool, bool, bool, bool, bool, bool, bool, bool)))
            << QVariantList { true, false, true, false, false, false, false, true } << true;
        // The message wants no reply, yet it is still at the head because its write failed, and
        // this reply removes it. 0x42 is 0100'0010, so the second and seventh arguments are true.
        QTest::newRow("switch enable completes a power-off ack that failed to go")
            << 3 << raw(T::ResponsePowerOffAck, false) << reply(1, 6, 49, true, { { 8, 0x42 } })
            << QByteArray(SIGNAL(pointerFuncSwitchEnable(bool, bool, bool, bool, bool, bool, bool, bool)))
            << QVariantList { false, true, false, false, false, false, true, false } << true;
        QTest::newRow("class 6 command above 49")
            << 1 << raw(T::GetCpi) << reply(1, 6, 50, true, {}) << none << QVariantList {} << false;
        QTest::newRow("unknown kind") << 1 << setup(&KDeviceHelper::getActive) << reply(2, 3, 10, true, {})
                                      << none << QVariantList {} << false;
        // The argument is the path that was passed to open(), not data from the packet. The reply
        // bit is clear and getCpi stays queued.
        QTest::newRow("heartbeat reply touches no request")
            << 4 << setup(&KDeviceHelper::getCpi) << reply(6, 1, 35, false, {})
            << QByteArray(SIGNAL(signalHeartbeatMsg(QString))) << QVariantList { QStringLiteral("dev-path") }
            << false;
        // Tool switches: byte 8 the switch, byte 9 the state.
        QTest::newRow("switch spotlight")
            << 3 << setup(&KDeviceHelper::readSplotlightStatus)
            << reply(1, 6, 27, true, { { 8, 0 }, { 9, 1 } })
            << QByteArray(SIGNAL(signalDeviceSplotlight(bool))) << QVariantList { true } << true;
        // The request turns the switch on and the reply reports it off. The request completes all
        // the same and the signal gives the reported state, unlike the S5 and S6 switches, which
        // need a matching state.
        QTest::newRow("switch spotlight set takes any state")
            << 3 << Setup([](KDevice& d) { d.enableSplotlight(true); })
            << reply(1, 6, 27, true, { { 8, 0 }, { 9, 0 } })
            << QByteArray(SIGNAL(signalDeviceSplotlight(bool))) << QVariantList { false } << true;
        QTest::newRow("switch magnifier")
            << 3 << Setup([](KDevice& d) { d.enableMagnifier(true); })
            << reply(1, 6, 27, true, { { 8, 1 }, { 9, 1 } })
            << QByteArray(SIGNAL(signalDeviceMagnifier(bool))) << QVariantList { true } << true;
        // State 5 is reported as true, so a nonzero state other than 1 also means on.
        QTest::newRow("switch digital laser")
            << 3 << setup(&KDeviceHelper::readDigitallaserStatus)
            << reply(1, 6, 27, true, { { 8, 2 }, { 9, 5 } })
            << QByteArray(SIGNAL(signalDeviceDigitallaser(bool))) << QVariantList { true } << true;
        // A set of this switch completes only if the reply repeats the requested state; the row
        // after this one returns 0 for a requested 1 and is dropped. A read, further down, accepts
        // 0.
        QTest::newRow("switch S6 echoed")
            << 3 << Setup([](KDevice& d) { d.enableKeyS6LongPress(true); })
            << reply(1, 6, 27, true, { { 8, 3 }, { 9, 1 } })
            << QByteArray(SIGNAL(signalDeviceKeyS6LongPress(bool))) << QVariantList { true } << true;
        QTest::newRow("switch S6 wrong echo")
            << 3 << Setup([](KDevice& d) { d.enableKeyS6LongPress(true); })
            << reply(1, 6, 27, true, { { 8, 3 }, { 9, 0 } }) << none << QVariantList {} << false;
        QTest::newRow("switch S6 read")
            << 3 << setup(&KDeviceHelper::readKeyS6LongPressStatus)
            << reply(1, 6, 27, true, { { 8, 3 }, { 9, 0 } })
            << QByteArray(SIGNAL(signalDeviceKeyS6LongPress(bool))) << QVariantList { false } << true;
        QTest::newRow("switch physical laser")
            << 3 << setup(&KDeviceHelper::readPhysicalLaserStatus)
            << reply(1, 6, 27, true, { { 8, 4 }, { 9, 1 } })
            << QByteArray(SIGNAL(signalDevicePhysicalLaser(bool))) << QVariantList { true } << true;
        // Byte 9 is not listed and so is 0, which means off.
        QTest::newRow("switch mouse offsets")
            << 3 << Setup([](KDevice& d) { d.enableMouseOffsets(false); })
            << reply(1, 6, 27, true, { { 8, 5 } }) << QByteArray(SIGNAL(signalDeviceMouseOffsets(bool)))
            << QVariantList { false } << true;
        QTest::newRow("switch mouse offsets read (no builder)")
            << 3 << raw(T::GetMouseOffsetDataEnable) << reply(1, 6, 27, true, { { 8, 5 }, { 9, 1 } })
            << QByteArray(SIGNAL(signalDeviceMouseOffsets(bool))) << QVariantList { true } << true;
        QTest::newRow("switch S5 echoed")
            << 3 << Setup([](KDevice& d) { d.enableKeyS5OpenMouse(false); })
            << reply(1, 6, 27, true, { { 8, 6 }, { 9, 0 } })
            << QByteArray(SIGNAL(signalDeviceKeyS5OpenMouse(bool))) << QVariantList { false } << true;
        // Off was requested and on came back, so the request stays. Together with the S6 row this
        // covers a mismatch in both directions.
        QTest::newRow("switch S5 wrong echo")
            << 3 << Setup([](KDevice& d) { d.enableKeyS5OpenMouse(false); })
            << reply(1, 6, 27, true, { { 8, 6 }, { 9, 1 } }) << none << QVariantList {} << false;
        // The reply names switch 0 while a read of switch 1 is in flight. Class, command and reply
        // bit all fit, so the switch number alone must reject it.
        QTest::newRow("switch reply for another switch")
            << 3 << setup(&KDeviceHelper::readMagnifierStatus)
            << reply(1, 6, 27, true, { { 8, 0 }, { 9, 1 } }) << none << QVariantList {} << false;
        // One past 6, the highest switch number in the rows above.
        QTest::newRow("switch number 7")
            << 3 << setup(&KDeviceHelper::readMagnifierStatus)
            << reply(1, 6, 27, true, { { 8, 7 }, { 9, 1 } }) << none << QVariantList {} << false;
        QTest::newRow("switch without reply bit")
            << 3 << setup(&KDeviceHelper::readMagnifierStatus)
            << reply(1, 6, 27, false, { { 8, 1 }, { 9, 1 } }) << none << QVariantList {} << false;
    }
    void replyMatching()
    {
        QFETCH(int, productType);
        QFETCH(Setup, request);
        QFETCH(QByteArray, reply);
        QFETCH(QByteArray, signal);
        QFETCH(QVariantList, args);
        QFETCH(bool, removed);

        SimulatedLinkDevice device(nullptr);
        // The heartbeat row expects exactly this path as its signal argument, so the two must be
        // changed together.
        QVERIFY(device.open("dev-path", productType, 1));
        inFlight(device, request);
        // Proves that a request really is in flight. Without this check, a setup that queued
        // nothing would pass every row that expects an empty queue afterwards.
        const T::MessageInfoType before = device.currentMessageType();
        QVERIFY(before != T::End);

        // Created after the request was queued, so signals from the setup are not counted. Rows
        // without an expected signal get no spy here; onlyTheRepliesOwnSignal() runs the same rows
        // and checks that they stay silent.
        std::unique_ptr<QSignalSpy> spy;
        if (!signal.isEmpty())
            spy = std::make_unique<QSignalSpy>(&device, signal.constData());
        feed(device, reply);

        // End stands for an empty queue. Since one request was queued, a completed one leaves 0
        // messages and an uncompleted one leaves 1.
        QCOMPARE(device.currentMessageType() == T::End, removed);
        QCOMPARE(device.queuedCount(), removed ? 0 : 1);
        if (spy) {
            QCOMPARE(spy->count(), 1);
            QCOMPARE(spy->first(), args);
        }
    }

    // No reply emits more than its own signal; dropped ones emit nothing at
    // all. Every one of the device's signals is watched.
    void onlyTheRepliesOwnSignal_data() { replyMatching_data(); }
    void onlyTheRepliesOwnSignal()
    {
        QFETCH(int, productType);
        QFETCH(Setup, request);
        QFETCH(QByteArray, reply);
        QFETCH(QByteArray, signal);
        // Drops the SIGNAL digit and normalizes the spacing, so "signalCpi(int, int, int, int)"
        // becomes "signalCpi(int,int,int,int)", the form that methodSignature() returns. For
        // silent rows the name stays empty and matches no signal.
        const QByteArray own
            = signal.isEmpty() ? QByteArray() : QMetaObject::normalizedSignature(signal.mid(1).constData());
        SimulatedLinkDevice device(nullptr);
        QVERIFY(device.open("dev-path", productType, 1));
        inFlight(device, request);
        // The spies are held by pointer because QSignalSpy cannot be copied or moved when the
        // vector grows.
        std::vector<std::pair<QByteArray, std::unique_ptr<QSignalSpy>>> spies;
        const QMetaObject* mo = &KDeviceHelper::staticMetaObject;
        // Starting at methodOffset() skips what is inherited, such as QObject's destroyed().
        for (int i = mo->methodOffset(); i < mo->methodCount(); ++i) {
            const QMetaMethod m = mo->method(i);
            if (m.methodType() == QMetaMethod::Signal)
                spies.emplace_back(m.methodSignature(), std::make_unique<QSignalSpy>(&device, m));
        }
        // Guards the loop above: if it found no signals, the checks below would pass without
        // testing anything. Adding or removing a signal in KDeviceHelper means updating this
        // number.
        QCOMPARE(int(spies.size()), 61);
        feed(device, reply);
        // The signature is part of the comparison so that a mismatch points to the signal
        // concerned. The expected count is 1 for the row's own signal and 0 for the others.
        for (const auto& s : spies)
            QCOMPARE(qMakePair(s.first, s.second->count()), qMakePair(s.first, s.first == own ? 1 : 0));
    }

    void shakeRepliesLogTheirSteps()
    {
        SimulatedLinkDevice device(nullptr);
        QVERIFY(device.open("p", 1, 1));
        inFlight(device, [](KDevice& d) { d.getCpi(); });
        // The expected messages must be registered before the packet is fed. QTest fails the test
        // if a registered message does not appear, so this checks that both lines are logged.
        QTest::ignoreMessage(QtDebugMsg, "CFG_SET_REMOTE_MOUSE_SHAKE 0");
        QTest::ignoreMessage(QtDebugMsg, "CFG_SET_REMOTE_MOUSE_SHAKE 1");
        feed(device, reply(1, 6, 4, true, {}));
        // Without the reply bit just the first line is required. Neither reply belongs to getCpi,
        // which is therefore still in flight at the end.
        QTest::ignoreMessage(QtDebugMsg, "CFG_SET_REMOTE_MOUSE_SHAKE 0");
        feed(device, reply(1, 6, 4, false, {}));
        QCOMPARE(device.currentMessageType(), T::GetCpi);
    }

    // The first answer to the work-mode request gives access 1, later ones 2;
    // model 4 always gets 1.
    void workModeAccess_data()
    {
        QTest::addColumn<int>("productType");
        QTest::addColumn<int>("secondAccess");
        QTest::newRow("model 2") << 2 << 2;
        QTest::newRow("model 3") << 3 << 2;
        QTest::newRow("model 4") << 4 << 1;
    }
    void workModeAccess()
    {
        QFETCH(int, productType);
        QFETCH(int, secondAccess);
        SimulatedLinkDevice device(nullptr);
        QVERIFY(device.open("p", productType, 1));
        QSignalSpy spy(&device, &KDevice::signalWorkMode);
        // Both rounds use the same device, because the change from access 1 to 2 depends on what
        // that device has already answered. The first reply must complete its request, or the
        // second round would find it still queued.
        for (int i = 0; i < 2; ++i) {
            inFlight(device, [](KDevice& d) { d.getCurrentCursorFunction(); });
            // Mode 3 is expected from 0xA3, so the upper half of the byte is not part of the mode.
            feed(device, reply(1, 6, 26, true, { { 8, 0xA3 } }));
        }
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(0), QVariantList({ 1, 3 }));
        QCOMPARE(spy.at(1), QVariantList({ secondAccess, 3 }));
    }

    // Events: the signal and its decoded arguments.
    void events_data()
    {
        QTest::addColumn<QByteArray>("event");
        QTest::addColumn<QByteArray>("signal");
        QTest::addColumn<QVariantList>("args");
        // Events are laid out differently from replies: the code is in byte 4 and the data starts
        // at byte 5. There is no reply bit and no request has to be in flight.
        auto ev = [](int code, std::initializer_list<std::pair<int, int>> bytes) {
            QByteArray m = message(bytes);
            m[0] = COM_MSG_EVENT;
            m[4] = static_cast<char>(code);
            return m;
        };
        QTest::newRow("mouse active bit 0")
            << ev(11, { { 5, 0x03 } }) << QByteArray(SIGNAL(signalMouseActive(bool)))
            << QVariantList { true };
        // 0x02 is nonzero but has bit 0 clear, so a plain test for nonzero would wrongly report
        // the mouse as active.
        QTest::newRow("mouse inactive")
            << ev(11, { { 5, 0x02 } }) << QByteArray(SIGNAL(signalMouseActive(bool)))
            << QVariantList { false };
        QTest::newRow("key") << ev(16, { { 5, 0x55 }, { 6, 2 } })
                             << QByteArray(SIGNAL(signalKeyEvent(int, int))) << QVariantList { 0x55, 2 };
        // Each coordinate is a signed 16-bit value, low byte first: FB FF is 0xFFFB or -5, and 2C
        // 01 is 0x012C or 300.
        QTest::newRow("move signed") << ev(17, { { 5, 0xFB }, { 6, 0xFF }, { 7, 0x2C }, { 8, 0x01 } })
                                     << QByteArray(SIGNAL(signalMouseMove(int, int)))
                                     << QVariantList { -5, 300 };
        // 0x8000 and 0x7FFF are the two ends of the signed 16-bit range, where a wrong sign
        // extension or byte order shows at once.
        QTest::newRow("move extremes")
            << ev(17, { { 5, 0x00 }, { 6, 0x80 }, { 7, 0xFF }, { 8, 0x7F } })
            << QByteArray(SIGNAL(signalMouseMove(int, int))) << QVariantList { -32768, 32767 };
        // This code has an extra byte before the coordinates. The 0x77 in byte 5 must not leak
        // into x, which is 0x0002 from bytes 6 and 7; y is 0xFFFE, or -2.
        QTest::newRow("move2 from byte 6")
            << ev(18, { { 5, 0x77 }, { 6, 0x02 }, { 7, 0x00 }, { 8, 0xFE }, { 9, 0xFF } })
            << QByteArray(SIGNAL(signalMouseMove(int, int))) << QVariantList { 2, -2 };
        QTest::newRow("cursor view open") << ev(19, { { 5, 3 }, { 6, 1 } })
                                          << QByteArray(SIGNAL(openPenCursorView(int))) << QVariantList { 3 };
        // Byte 6 chooses between open and close. On close the 3 in byte 5 is not passed on, as the
        // signal has no arguments.
        QTest::newRow("cursor view close")
            << ev(19, { { 5, 3 }, { 6, 0 } }) << QByteArray(SIGNAL(closeAllModelView())) << QVariantList {};
        // The event reports access 2 straight away, whereas the first reply to a work-mode request
        // gives 1.
        QTest::newRow("work mode") << ev(20, { { 5, 4 } }) << QByteArray(SIGNAL(signalWorkMode(int, int)))
                                   << QVariantList { 2, 4 };
        QTest::newRow("annotation active")
            << ev(22, { { 5, 1 } }) << QByteArray(SIGNAL(annotationActive(int))) << QVariantList { 1 };
        // 0x35 is reported as 5, so its high digit is not part of that argument. From byte 7 on
        // come four signed 16-bit values, low byte first: FF FF is -1, 0A 00 is 10, 00 01 is 256
        // and 9C FF is -100. Byte 10 is unlisted and therefore 0.
        QTest::newRow("pointer multi")
            << ev(23,
                  { { 5, 0x35 },
                    { 6, 2 },
                    { 7, 0xFF },
                    { 8, 0xFF },
                    { 9, 10 },
                    { 11, 0x00 },
                    { 12, 0x01 },
                    { 13, 0x9C },
                    { 14, 0xFF } })
            << QByteArray(SIGNAL(pointerMouseDataMulti(int, int, int, int, int, int)))
            << QVariantList { 5, 2, -1, 10, 256, -100 };
        QTest::newRow("annotation clear")
            << ev(24, { { 5, 2 } }) << QByteArray(SIGNAL(annotationClear(int))) << QVariantList { 2 };
        // The order changes on the way: byte 7 becomes the first argument, followed by bytes 5 and
        // 6.
        QTest::newRow("pointer params")
            << ev(27, { { 5, 1 }, { 6, 2 }, { 7, 3 } })
            << QByteArray(SIGNAL(pointerFuncParamsChanged(int, int, int))) << QVariantList { 3, 1, 2 };
        QTest::newRow("power plug bit 3")
            << ev(111, { { 7, 0x08 } }) << QByteArray(SIGNAL(signalDevicePowerPlugIn(bool)))
            << QVariantList { true };
        // 0xF7 has every bit set except bit 3, so no other bit may count as plugged in.
        QTest::newRow("power unplugged")
            << ev(111, { { 7, 0xF7 } }) << QByteArray(SIGNAL(signalDevicePowerPlugIn(bool)))
            << QVariantList { false };
        // Bytes 5 and 6 form 0xF010, which is 61456 unsigned; read as signed, it would be -4080.
        // The 9 in byte 7 appears in neither argument, and byte 8 supplies the 87.
        QTest::newRow("battery unsigned")
            << ev(123, { { 5, 0x10 }, { 6, 0xF0 }, { 7, 9 }, { 8, 87 } })
            << QByteArray(SIGNAL(signalBatteryValue(int, int))) << QVariantList { 0xF010, 87 };
        QTest::newRow("low battery") << ev(124, { { 5, 1 } }) << QByteArray(SIGNAL(signalLowbat()))
                                     << QVariantList {};
        // With 2 in byte 5, bit 2 of byte 7 decides: 0x04 has it set and means shutdown. The next
        // row uses 0x03, which is nonzero but has the bit clear, and gives the minimum battery
        // signal instead.
        QTest::newRow("shutdown") << ev(124, { { 5, 2 }, { 7, 0x04 } })
                                  << QByteArray(SIGNAL(signalMouseShutdown())) << QVariantList {};
        QTest::newRow("minimum battery")
            << ev(124, { { 5, 2 }, { 7, 0x03 } }) << QByteArray(SIGNAL(signalMinLowbat())) << QVariantList {};
        QTest::newRow("link status") << ev(127, { { 5, 5 } })
                                     << QByteArray(SIGNAL(signalRemoteLinkStatus(int))) << QVariantList { 5 };
        // For code 120, byte 5 selects the setting and byte 6 holds its new value. Settings 3, 5
        // and 1 each lead to a signal of their own.
        QTest::newRow("lamplight") << ev(120, { { 5, 3 }, { 6, 1 } })
                                   << QByteArray(SIGNAL(signalLamplight(int))) << QVariantList { 1 };
        QTest::newRow("laser level changed")
            << ev(120, { { 5, 5 }, { 6, 2 } }) << QByteArray(SIGNAL(signalDevicePhysicalLaserLevel(int)))
            << QVariantList { 2 };
        QTest::newRow("dpi key") << ev(120, { { 5, 1 }, { 6, 3 } })
                                 << QByteArray(SIGNAL(signalChangeMouseDpiKey(int))) << QVariantList { 3 };
    }
    void events()
    {
        QFETCH(QByteArray, event);
        QFETCH(QByteArray, signal);
        QFETCH(QVariantList, args);
        SimulatedLinkDevice device(nullptr);
        QVERIFY(device.open("p", 3, 2));
        QSignalSpy spy(&device, signal.constData());
        feed(device, event);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.first(), args);
    }

    void eventsDroppedWithoutSignal_data()
    {
        QTest::addColumn<QByteArray>("event");
        QByteArray unknownCode = message({ { 0, COM_MSG_EVENT }, { 4, 99 }, { 5, 1 } });
        QByteArray lowBattery3 = message({ { 0, COM_MSG_EVENT }, { 4, 124 }, { 5, 3 } });
        // Bytes 5 and 6 are read together as 1 + 256 = 257. A decoder that looked at byte 5 alone
        // would take this for the low battery case.
        QByteArray lowBatteryHigh = message({ { 0, COM_MSG_EVENT }, { 4, 124 }, { 5, 1 }, { 6, 1 } });
        QByteArray setting2 = message({ { 0, COM_MSG_EVENT }, { 4, 120 }, { 5, 2 }, { 6, 1 } });
        // Byte 0 is left at 0, so a valid event code in byte 4 must not be enough to have the
        // packet decoded.
        QByteArray kindZero = message({ { 4, EVT_KEY }, { 5, 1 } });
        QTest::newRow("unknown code") << unknownCode;
        QTest::newRow("low battery 3") << lowBattery3;
        QTest::newRow("low battery 257") << lowBatteryHigh;
        QTest::newRow("setting 2") << setting2;
        QTest::newRow("kind 0") << kindZero;
    }
    void eventsDroppedWithoutSignal()
    {
        QFETCH(QByteArray, event);
        SimulatedLinkDevice device(nullptr);
        QVERIFY(device.open("p", 3, 2));
        std::vector<std::unique_ptr<QSignalSpy>> spies;
        const QMetaObject* mo = &KDeviceHelper::staticMetaObject;
        for (int i = mo->methodOffset(); i < mo->methodCount(); ++i) {
            if (mo->method(i).methodType() == QMetaMethod::Signal)
                spies.push_back(std::make_unique<QSignalSpy>(&device, mo->method(i)));
        }
        feed(device, event);
        for (const auto& s : spies)
            QCOMPARE(s->count(), 0);
        // A dropped event must not queue an acknowledgement either.
        QCOMPARE(device.queuedCount(), 0);
    }

    // Settings-changed and power-off notices are acknowledged through the
    // queue, behind whatever is in flight.
    void eventAcknowledgements_data()
    {
        QTest::addColumn<QByteArray>("event");
        QTest::addColumn<int>("ackType"); // End: none
        QTest::addColumn<QByteArray>("ackBytes"); // bytes 5-9
        // Bytes 5 to 9 read as class 6, command 7, flag byte 0, then the setting number 3 and a 0.
        // The new lamplight value 1 is not sent back.
        QTest::newRow("lamplight") << message({ { 0, 11 }, { 4, 120 }, { 5, 3 }, { 6, 1 } })
                                   << int(T::ResponseAck) << QByteArray::fromHex("0607000300");
        // For the laser level, byte 9 of the acknowledgement does repeat the new value, here 2;
        // the lamplight and DPI rows leave it at 0.
        QTest::newRow("laser level") << message({ { 0, 11 }, { 4, 120 }, { 5, 5 }, { 6, 2 } })
                                     << int(T::ResponseAck) << QByteArray::fromHex("0607000502");
        QTest::newRow("dpi key") << message({ { 0, 11 }, { 4, 120 }, { 5, 1 }, { 6, 3 } })
                                 << int(T::ResponseAck) << QByteArray::fromHex("0607000100");
        // Link status 0 is answered with a different command, 0x1E, and its own message type.
        // Status 1 in the next row queues nothing.
        QTest::newRow("link down") << message({ { 0, 11 }, { 4, 127 }, { 5, 0 } })
                                   << int(T::ResponsePowerOffAck) << QByteArray::fromHex("061E000000");
        QTest::newRow("link up") << message({ { 0, 11 }, { 4, 127 }, { 5, 1 } }) << int(T::End)
                                 << QByteArray();
    }
    void eventAcknowledgements()
    {
        QFETCH(QByteArray, event);
        QFETCH(int, ackType);
        QFETCH(QByteArray, ackBytes);
        // The silent remote lets the write succeed but never answers, so getCpi keeps the head. It
        // is declared before the device and so is destroyed after it, which matters because the
        // device holds a pointer to it.
        SimulatedRemote remote;
        remote.setSilent(true);
        SimulatedLinkDevice device(&remote);
        QVERIFY(device.open("p", 3, 2));
        device.getCpi();
        device.runWriteTick(); // GetCpi in flight, unanswered
        feed(device, event);
        // Taken before the next tick, so it shows the queue just as the event left it.
        const QVector<Message> q = device.queuedMessages();
        // One message is the unanswered getCpi itself, which means that no acknowledgement was
        // added.
        if (ackType == int(T::End)) {
            QCOMPARE(q.size(), 1);
            return;
        }
        QCOMPARE(q.size(), 2);
        QCOMPARE(int(q.last().type), ackType);
        QCOMPARE(q.last().data.mid(5, 5).toHex(), ackBytes.toHex());
        QVERIFY(!q.last().needResponse);
        device.runWriteTick();
        QCOMPARE(remote.requestTypes().last(), T::GetCpi); // the ack waits its turn
    }

    void physicalLaserFlag()
    {
        SimulatedLinkDevice device(nullptr);
        QVERIFY(device.open("p", 3, 2));
        QVERIFY(!device.isPhysicalLaserOn());
        // An ordinary key event (code 16) also steers the flag: key 126 sets it and key 127 clears
        // it.
        feed(device, message({ { 0, 11 }, { 4, 16 }, { 5, 126 } }));
        QVERIFY(device.isPhysicalLaserOn());
        feed(device, message({ { 0, 11 }, { 4, 16 }, { 5, 127 } }));
        QVERIFY(!device.isPhysicalLaserOn());
        // Switched on again, so that the clearing by the reply below can be told apart from a flag
        // that was off anyway.
        feed(device, message({ { 0, 11 }, { 4, 16 }, { 5, 126 } }));
        // A physical-laser switch reply with state 0 clears it, before its signal.
        inFlight(device, [](KDevice& d) { d.readPhysicalLaserStatus(); });
        // Starts as true so that the check fails if the slot never runs. The direct connection
        // runs the slot inside the emit, where it sees the flag exactly as listeners do.
        bool flagInSlot = true;
        connect(
            &device, &KDevice::signalDevicePhysicalLaser, this,
            [&](bool) { flagInSlot = device.isPhysicalLaserOn(); }, Qt::DirectConnection);
        feed(device, reply(1, 6, 27, true, { { 8, 4 }, { 9, 0 } }));
        QVERIFY(!flagInSlot);
        QVERIFY(!device.isPhysicalLaserOn());
    }

    // The receive entry takes at most 64 bytes, pads short packets with zeros
    // and ignores null data and negative lengths.
    void receiveLengths_data()
    {
        QTest::addColumn<int>("bufferSize");
        QTest::addColumn<int>("len");
        QTest::addColumn<bool>("nullData");
        QTest::addColumn<bool>("decoded");
        QTest::addColumn<QString>("tail"); // hex text of bytes 20-23 of the version
        // The version starts with 0x10 at byte 8, so byte 20 holds 0x10 + 12 = 0x1C and bytes 20
        // to 23 read 1C1D1E1F.
        QTest::newRow("64 bytes") << 64 << 64 << false << true << QStringLiteral("1C1D1E1F");
        // Bytes 8 to 19 arrive, but the last four version bytes lie beyond the packet and must
        // come out as zeros, not as leftovers from memory.
        QTest::newRow("20-byte packet") << 20 << 20 << false << true << QStringLiteral("00000000");
        QTest::newRow("longer report cut") << 200 << 200 << false << true << QStringLiteral("1C1D1E1F");
        QTest::newRow("zero length") << 64 << 0 << false << false << QString();
        QTest::newRow("negative length") << 64 << -1 << false << false << QString();
        // The length claims 64 bytes although there is no buffer, so the length alone must not
        // lead to a read.
        QTest::newRow("null data") << 0 << 64 << true << false << QString();
    }
    void receiveLengths()
    {
        QFETCH(int, bufferSize);
        QFETCH(int, len);
        QFETCH(bool, nullData);
        QFETCH(bool, decoded);
        QFETCH(QString, tail);
        SimulatedLinkDevice device(nullptr);
        QVERIFY(device.open("p", 1, 1));
        // The version request has to be in flight, or even a correctly decoded packet would emit
        // nothing and look as if it had been ignored.
        inFlight(device, [](KDevice& d) { d.getDongleVersion(); });
        QSignalSpy spy(&device, &KDevice::signalDongleVersion);
        // Exactly bufferSize bytes on the heap, so reading past them is caught.
        std::unique_ptr<unsigned char[]> buffer(bufferSize > 0 ? new unsigned char[bufferSize] : nullptr);
        const QByteArray m = withBytes(reply(6, 2, 3, true, {}), 8, hex16(0x10));
        // Bytes past 64 are filled with 0xEE, a value that does not occur in the version.
        for (int i = 0; i < bufferSize; ++i)
            buffer[i] = i < 64 ? static_cast<unsigned char>(m[i]) : 0xEE;
        device.onReceiveMessage(nullData ? nullptr : buffer.get(), len);
        QCOMPARE(spy.count(), decoded ? 1 : 0);
        // The last eight hex digits stand for the last four of the sixteen version bytes, 20 to
        // 23, which are the ones a short packet lacks.
        if (decoded)
            QCOMPARE(spy.first().first().toString().right(8), tail);
    }

    // Authentication: the answer is the challenge XOR the table word named by
    // byte 8; only a right answer removes the request, any answer is reported.
    void authentication_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<int>("results"); // signals expected
        QTest::addColumn<bool>("success");
        QTest::addColumn<bool>("authRemoved");
        QTest::newRow("right answer") << "right" << 1 << true << true;
        QTest::newRow("wrong answer") << "wrong" << 1 << false << false;
        QTest::newRow("index 16 ignored") << "index16" << 0 << false << false;
        QTest::newRow("index 255 ignored") << "index255" << 0 << false << false;
        // The answer fits the first challenge, but a second one has replaced it before the answer
        // arrives, so it is reported as a failure.
        QTest::newRow("answer to an earlier challenge") << "stale" << 1 << false << false;
        // Success is reported, but the head of the queue is getActive, so the AuthDevice message
        // waiting behind it is not removed.
        QTest::newRow("right answer, other request in flight") << "otherInFlight" << 1 << true << false;
        QTest::newRow("no values loaded") << "noValues" << 1 << false << false;
    }
    void authentication()
    {
        QFETCH(QString, scenario);
        QFETCH(int, results);
        QFETCH(bool, success);
        QFETCH(bool, authRemoved);
        SimulatedLinkDevice device(nullptr);
        // A copy, taken before setAuth() can empty the device's own values. The noValues row thus
        // still sends the arithmetically right answer and is refused purely because the device
        // cannot check it.
        const KDeviceAuth values = device.auth();
        QVERIFY(values.isValid());
        if (scenario == "noValues")
            device.setAuth(KDeviceAuth());
        QVERIFY(device.open("p", 2, 2));
        // Has to happen before deviceAuth(), so that getActive is at the head and AuthDevice
        // queues up behind it.
        if (scenario == "otherInFlight")
            inFlight(device, [](KDevice& d) { d.getActive(); });
        device.deviceAuth();
        // Read before the stale scenario asks again, so there it holds the replaced challenge and
        // elsewhere the current one.
        quint64 challenge = device.challenge();
        if (scenario == "stale")
            device.deviceAuth(); // replaces the challenge
        device.runWriteTick();
        const T::MessageInfoType head = device.currentMessageType();

        int index = 3;
        // Calculated for index 3 before the index is changed below. In the index rows the packet
        // therefore carries a proper answer and just an index outside the 16-word table.
        quint32 answer = values.answerFor(challenge, index);
        // Flips a single bit, bit 8, which lands in the second answer byte; one wrong bit must be
        // enough to fail.
        if (scenario == "wrong")
            answer ^= 0x100;
        if (scenario == "index16")
            index = 16;
        if (scenario == "index255")
            index = 255;
        QSignalSpy spy(&device, &KDevice::signalAuthResult);
        // The reply bit is clear here and the right answer is still accepted, unlike in the other
        // replies of this class.
        QByteArray a = reply(6, 2, 5, false, { { 8, index } });
        // The answer goes into bytes 9 to 12, low byte first: 0x12345678 would be sent as 78 56 34
        // 12.
        for (int i = 0; i < 4; ++i)
            a[9 + i] = static_cast<char>((answer >> (8 * i)) & 0xFF);
        feed(device, a);

        QCOMPARE(spy.count(), results);
        if (results)
            QCOMPARE(spy.first().first().toBool(), success);
        // Searches the whole queue, because in the otherInFlight scenario the AuthDevice message
        // is not at the head.
        const bool authStillQueued = [&] {
            for (const Message& m : device.queuedMessages())
                if (m.type == T::AuthDevice)
                    return true;
            return false;
        }();
        QCOMPARE(!authStillQueued, authRemoved);
        // A refused or ignored answer must also leave the same request at the head as before.
        if (!authRemoved)
            QCOMPARE(device.currentMessageType(), head);
    }

    // An answer before any challenge was sent proves nothing, even one that
    // fits the initial challenge of 0.
    void answerBeforeAnyChallengeFails()
    {
        SimulatedLinkDevice device(nullptr);
        QVERIFY(device.open("p", 2, 2));
        QSignalSpy spy(&device, &KDevice::signalAuthResult);
        // With challenge 0 the XOR leaves word 0 unchanged, so this is the answer that would pass
        // if the starting value counted as a real challenge.
        const quint32 answer = device.auth().answerFor(0, 0);
        QByteArray a = reply(6, 2, 5, true, { { 8, 0 } });
        for (int i = 0; i < 4; ++i)
            a[9 + i] = static_cast<char>((answer >> (8 * i)) & 0xFF);
        feed(device, a);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.first().first().toBool(), false);
    }

    // A wrong answer keeps AuthDevice at the head: it is written again on the
    // next tick and everything behind it waits.
    void wrongAnswerHoldsTheQueue()
    {
        SimulatedRemote remote;
        remote.setAuthFault(SimulatedRemote::AuthFault::WrongAnswer);
        SimulatedLinkDevice device(&remote);
        QVERIFY(device.open("p", 2, 2));
        QSignalSpy spy(&device, &KDevice::signalAuthResult);
        // The order matters: AuthDevice goes in first, so getActive is the request that gets held
        // up.
        device.deviceAuth();
        device.getActive();
        for (int i = 0; i < 4; ++i)
            device.runWriteTick();
        // Four ticks lead to four writes, four wrong answers and four failure signals; a failure
        // is reported again on each attempt.
        QCOMPARE(spy.count(), 4);
        for (const QVariantList& call : spy)
            QCOMPARE(call.first().toBool(), false);
        // The remote saw AuthDevice four times and nothing else, which proves that getActive was
        // never written.
        QCOMPARE(remote.requestTypes(), QVector<T::MessageInfoType>(4, T::AuthDevice));
        QCOMPARE(device.currentMessageType(), T::AuthDevice);
        // Events still flow.
        QSignalSpy keys(&device, &KDevice::signalKeyEvent);
        // The remote sends this key without being asked, and it is decoded although the head of
        // the queue is stuck.
        remote.sendKey(1, 1);
        QCOMPARE(keys.count(), 1);
    }
};

// Creates a QCoreApplication without any GUI. The moc output is included below it because the
// Q_OBJECT class is declared in a source file rather than a header.
QTEST_GUILESS_MAIN(TestKDeviceDecode)
#include "tst_kdevice_decode.moc"
