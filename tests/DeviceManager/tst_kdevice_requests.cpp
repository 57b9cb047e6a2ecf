/*
 * Checks, byte by byte, the messages that the KDeviceHelper builders leave in the queue.
 * builders_data() holds one row per call, and builders() runs the row's callable on a new
 * SimulatedLinkDevice and compares the single message it finds in queuedMessages(). The other
 * tests take what a fixed table can't hold: the random challenge, the message without bytes, the
 * timeouts after putMessage() and the names of the types. Each test makes its own device, so no
 * queue carries over from one case to the next.
 */
#include "SimulatedLinkDevice.h"

#include <QtTest>

#include <functional>

using Builder = std::function<void(KDeviceHelper&)>;
// QTest stores column values by their meta type, so addColumn<Builder>() and QFETCH compile only
// after this declaration.
Q_DECLARE_METATYPE(Builder)
using T = MessageInfo;

// Every request builder: the bytes it queues, its type, whether it waits for a
// reply and what the reply has to bring back.
class TestKDeviceRequests : public QObject
{
    Q_OBJECT

    static QByteArray head(const char* hex)
    {
        // fromHex() skips the spaces, which lets a row be written as separate bytes.
        QByteArray bytes = QByteArray::fromHex(hex);
        // A row stops at its last byte of interest: eight given bytes get 13 - 8 = 5 zeros. A row
        // of more than 13 bytes isn't cut here and would fail against left(13) in builders().
        bytes.append(QByteArray(13 - bytes.size(), '\0'));
        return bytes;
    }

private slots:
    void builders_data()
    {
        QTest::addColumn<Builder>("build");
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("bytes"); // bytes 0-12
        QTest::addColumn<bool>("needResponse");
        // An invalid QVariant stands for a message that carries no value at all, which is not the
        // same as a value of 0 or false.
        QTest::addColumn<QVariant>("value");
        const QVariant none;
        // The enumerator is stored as int because its column is int. QFETCH in builders() must
        // name the same C++ types as the columns, or the test aborts.
        auto row = [](const char* name, Builder b, T::MessageInfoType type, const char* hex, bool reply,
                      const QVariant& value) {
            QTest::newRow(name) << b << int(type) << head(hex) << reply << value;
        };
        // byte:       0  1  2  3  4  5  6  7  8  9 10 11 12
        row(
            "getActive", [](KDeviceHelper& d) { d.getActive(); }, T::GetDeviceActive,
            "06 00 00 00 00 03 0A 01", true, none);
        row(
            "getDongleVersion", [](KDeviceHelper& d) { d.getDongleVersion(); }, T::GetDongleVersion,
            "06 00 00 00 00 02 03 01", true, none);
        row(
            "getDongleFlashID", [](KDeviceHelper& d) { d.getDongleFlashID(); }, T::GetDongleFlashId,
            "06 00 00 00 00 02 0B 01", true, none);
        row(
            "getDevicePowerPlugIn", [](KDeviceHelper& d) { d.getDevicePowerPlugIn(); },
            T::GetDevicePowerPlugIn, "06 00 00 00 00 08 02 00", true, none);
        row(
            "deviceHearbeat", [](KDeviceHelper& d) { d.deviceHearbeat(); }, T::DeviceHearbeat,
            "06 00 00 00 00 01 23 00 01", true, none);
        row(
            "getRemoteVersion", [](KDeviceHelper& d) { d.getRemoteVersion(); }, T::GetDeviceVersion,
            "01 00 00 00 00 04 04 01", true, none);
        row(
            "getRemoteFlashID", [](KDeviceHelper& d) { d.getRemoteFlashID(); }, T::GetDeviceFlashId,
            "01 00 00 00 00 04 0B 01", true, none);
        row(
            "getModule", [](KDeviceHelper& d) { d.getModule(); }, T::GetModule, "01 00 00 00 00 04 0A 01",
            true, none);
        // The argument lands in two places: in byte 8, and unchanged in the message's value.
        row(
            "setComputerSystemType", [](KDeviceHelper& d) { d.setComputerSystemType(2); },
            T::SetComputerSystemType, "01 00 00 00 00 04 1A 00 02", true, 2);
        // 0x1FF doesn't fit in byte 8, so only its low byte FF is sent, while the value keeps the
        // full 0x1FF.
        row(
            "setComputerSystemType narrowed", [](KDeviceHelper& d) { d.setComputerSystemType(0x1FF); },
            T::SetComputerSystemType, "01 00 00 00 00 04 1A 00 FF", true, 0x1FF);
        row(
            "getCpi", [](KDeviceHelper& d) { d.getCpi(); }, T::GetCpi, "01 00 00 00 00 06 09 01", true, none);
        row(
            "setCpi", [](KDeviceHelper& d) { d.setCpi(1, 2, 3, 4); }, T::SetCpi,
            "01 00 00 00 00 06 09 00 01 02 03 04", true, 1);
        // Each argument is cut to its low byte: 300 is 0x12C and gives 2C, 261 is 0x105 and gives
        // 05, and -1 gives FF. The value holds just the first argument, still as 300.
        row(
            "setCpi narrowed", [](KDeviceHelper& d) { d.setCpi(300, 261, 7, -1); }, T::SetCpi,
            "01 00 00 00 00 06 09 00 2C 05 07 FF", true, 300);
        // The one row in which byte 1 isn't 0. A builder that leaves the header at its defaults
        // would fail here.
        row(
            "getCurrentCursorFunction", [](KDeviceHelper& d) { d.getCurrentCursorFunction(); },
            T::GetCurrentCursorFunction, "01 01 00 00 00 06 1A 01", true, none);
        // The time takes bytes 10 and 11, low byte first: 70000 is 0x11170, its low 16 bits are
        // 0x1170, and they go out as 70 11. Byte 12 is the switch, and the value is the switch
        // too, not the time.
        row(
            "setCountDownShakeStatus narrowed",
            [](KDeviceHelper& d) { d.setCountDownShakeStatus(true, 70000); }, T::SetCountdownShakeStatus,
            "01 00 00 00 00 06 04 00 00 00 70 11 01", true, true);
        // Switching off still sends the time: 300 is 0x012C, so 2C 01 precedes the 00 of the
        // switch.
        row(
            "setCountDownShakeStatus off", [](KDeviceHelper& d) { d.setCountDownShakeStatus(false, 300); },
            T::SetCountdownShakeStatus, "01 00 00 00 00 06 04 00 00 00 2C 01 00", true, false);
        row(
            "setBleModeActive", [](KDeviceHelper& d) { d.setBleModeActive(true); },
            T::DisableEnterLowPowerConsumption, "01 00 00 00 00 06 1D 00 01", true, true);
        row(
            "getPhysicalLaserLevel", [](KDeviceHelper& d) { d.getPhysicalLaserLevel(); },
            T::GetPhysicalLaserLevel, "01 00 00 00 00 06 1C 01", true, none);
        row(
            "setPhysicalLaserLevel", [](KDeviceHelper& d) { d.setPhysicalLaserLevel(3); },
            T::SetPhysicalLaserLevel, "01 00 00 00 00 06 1C 00 03", true, 3);
        row(
            "setPhysicalLaserLevel narrowed", [](KDeviceHelper& d) { d.setPhysicalLaserLevel(0x104); },
            T::SetPhysicalLaserLevel, "01 00 00 00 00 06 1C 00 04", true, 0x104);
        row(
            "responseAck", [](KDeviceHelper& d) { d.responseAck(5, 2); }, T::ResponseAck,
            "01 00 00 00 00 06 07 00 05 02", false, none);
        // Both arguments are cut to a byte, 0x103 to 03 and 0x1FE to FE. An acknowledgement awaits
        // no reply, so no value is kept either.
        row(
            "responseAck narrowed", [](KDeviceHelper& d) { d.responseAck(0x103, 0x1FE); }, T::ResponseAck,
            "01 00 00 00 00 06 07 00 03 FE", false, none);
        row(
            "responsePowerOffAck", [](KDeviceHelper& d) { d.responsePowerOffAck(); }, T::ResponsePowerOffAck,
            "01 00 00 00 00 06 1E 00", false, none);
        // Unlike the two acknowledgements above, this one keeps its argument as the value although
        // it waits for no reply.
        row(
            "setRemoteOnlineAck", [](KDeviceHelper& d) { d.setRemoteOnlineAck(0x72); },
            T::SetRemoteBLELinkStatusAck, "01 00 00 00 00 06 1F 00 72", false, 0x72);
        // From here on the rows share 1B in byte 6 and differ in three places: byte 7 is 01 to
        // read and 00 to set, byte 8 selects the function (00 to 06), and byte 9 carries the new
        // state when setting.
        row(
            "readSplotlightStatus", [](KDeviceHelper& d) { d.readSplotlightStatus(); }, T::GetSpotlightStatus,
            "01 00 00 00 00 06 1B 01 00", true, none);
        row(
            "enableSplotlight", [](KDeviceHelper& d) { d.enableSplotlight(true); }, T::SetSpotlightStatus,
            "01 00 00 00 00 06 1B 00 00 01", true, true);
        row(
            "readMagnifierStatus", [](KDeviceHelper& d) { d.readMagnifierStatus(); }, T::GetMagnifierStatus,
            "01 00 00 00 00 06 1B 01 01", true, none);
        // The off rows matter because byte 9 is 0 like the padding. Here only the value, which
        // must be valid and false, shows that the argument was taken over.
        row(
            "enableMagnifier off", [](KDeviceHelper& d) { d.enableMagnifier(false); }, T::SetMagnifierStatus,
            "01 00 00 00 00 06 1B 00 01 00", true, false);
        row(
            "readDigitallaserStatus", [](KDeviceHelper& d) { d.readDigitallaserStatus(); },
            T::GetDigitalLaserStatus, "01 00 00 00 00 06 1B 01 02", true, none);
        row(
            "enableDigitallaser", [](KDeviceHelper& d) { d.enableDigitallaser(true); },
            T::SetDigitalLaserStatus, "01 00 00 00 00 06 1B 00 02 01", true, true);
        row(
            "readKeyS6LongPressStatus", [](KDeviceHelper& d) { d.readKeyS6LongPressStatus(); },
            T::GetKeyS6LongPressFuncEnable, "01 00 00 00 00 06 1B 01 03", true, none);
        row(
            "enableKeyS6LongPress", [](KDeviceHelper& d) { d.enableKeyS6LongPress(true); },
            T::SetKeyS6LongPressFuncEnable, "01 00 00 00 00 06 1B 00 03 01", true, true);
        row(
            "readPhysicalLaserStatus", [](KDeviceHelper& d) { d.readPhysicalLaserStatus(); },
            T::GetPhysicalLaserStatus, "01 00 00 00 00 06 1B 01 04", true, none);
        row(
            "enableMouseOffsets", [](KDeviceHelper& d) { d.enableMouseOffsets(true); },
            T::SetMouseOffsetDataEnable, "01 00 00 00 00 06 1B 00 05 01", true, true);
        row(
            "readKeyS5OpenMouseStatus", [](KDeviceHelper& d) { d.readKeyS5OpenMouseStatus(); },
            T::GetKeyS5FuncEnable, "01 00 00 00 00 06 1B 01 06", true, none);
        row(
            "enableKeyS5OpenMouse off", [](KDeviceHelper& d) { d.enableKeyS5OpenMouse(false); },
            T::SetKeyS5FuncEnable, "01 00 00 00 00 06 1B 00 06 00", true, false);
    }
    void builders()
    {
        QFETCH(Builder, build);
        QFETCH(int, type);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, needResponse);
        QFETCH(QVariant, value);

        SimulatedLinkDevice device(nullptr);
        build(device);
        // The list is held in a local because m below refers to its first element.
        const QVector<Message> queued = device.queuedMessages();
        QCOMPARE(queued.size(), 1);
        const Message& m = queued.first();
        QCOMPARE(int(m.type), type);
        QCOMPARE(m.data.size(), kDeviceMessageSize);
        // Compared as hex text so that a failure prints readable bytes.
        QCOMPARE(m.data.left(13).toHex(' '), bytes.toHex(' '));
        // Everything fits in the 20 bytes the Bluetooth LE link carries; the rest stays 0.
        QCOMPARE(m.data.mid(13), QByteArray(kDeviceMessageSize - 13, '\0'));
        QCOMPARE(m.needResponse, needResponse);
        // Validity is compared first, since toInt() gives 0 for an invalid QVariant as well as for
        // false, and a missing value would pass as "off".
        QCOMPARE(m.value.isValid(), value.isValid());
        if (value.isValid())
            QCOMPARE(m.value.toInt(), value.toInt());
        // These are the values of a message that was queued but not yet sent: the ordinary
        // timeout, no interval and no send time.
        QCOMPARE(m.timeout, 2000);
        QCOMPARE(m.interval, 0);
        QCOMPARE(m.sendTime, qint64(0));
    }

    void challengeRequestCarriesTheChallenge()
    {
        SimulatedLinkDevice device(nullptr);
        // There is no challenge until deviceAuth() has drawn one, so this has to be asked before
        // that call.
        QVERIFY(!device.hasChallenge());
        const KDeviceAuth& auth = device.auth();
        QVERIFY2(auth.isValid(), "res/device-auth.ini beside the test must be valid");
        device.deviceAuth();
        const Message m = device.queuedMessages().first();
        const quint64 challenge = device.challenge();
        QCOMPARE(int(m.type), int(T::AuthDevice));
        QVERIFY(m.needResponse);
        QCOMPARE(m.value.toULongLong(), challenge);
        // The challenge is held in 64 bits but must fit in 32, because the message has just four
        // bytes for it.
        QCOMPARE(challenge >> 32, quint64(0));
        const ST_SMALL_BASE_COM_MSG msg = ST_SMALL_BASE_COM_MSG::fromBytes(m.bytes(), m.data.size());
        QCOMPARE(m.data.left(8).toHex(' '), QByteArray("06 00 00 00 00 02 05 01"));
        // Byte 8 is the challenge's remainder. With a modulus of 100, for instance, a challenge of
        // 12345 would put 45 here.
        QCOMPARE(int(msg.at(8)), int(challenge % auth.modulus()));
        // The challenge itself fills bytes 9 to 12, so with the eight header bytes and the
        // remainder the message ends at byte 13.
        QCOMPARE(quint64(msg.u32(9)), challenge);
        QCOMPARE(m.data.mid(13), QByteArray(kDeviceMessageSize - 13, '\0'));
    }

    // Each call draws a fresh challenge over the full 32 bits: a generator that
    // yields 15-bit halves never sets bit 15 or bit 31, a time-seeded one
    // repeats itself within the same second.
    void challengesAreFreshAndUseAll32Bits()
    {
        SimulatedLinkDevice device(nullptr);
        QSet<quint64> seen;
        quint64 orBits = 0;
        for (int i = 0; i < 64; ++i) {
            device.deviceAuth();
            const quint64 c = device.challenge();
            // Earlier requests stay in the queue, so the newest is the last one; it has to carry
            // the challenge that the device now remembers.
            QCOMPARE(device.queuedMessages().last().value.toULongLong(), c);
            seen.insert(c);
            orBits |= c;
        }
        // Equal draws are allowed for, but among 64 random 32-bit numbers even one pair is very
        // unlikely.
        QVERIFY(seen.size() > 60);
        // With random draws, a given bit stays 0 in all 64 with a probability of 1 in 2^64, so
        // this doesn't fail by chance.
        QVERIFY(orBits & 0x80000000u);
        QVERIFY(orBits & 0x00008000u);
    }

    void initSentinelHasNoBytes()
    {
        SimulatedLinkDevice device(nullptr);
        // This message marks a point in the queue. Its empty data tells it apart from the
        // requests, which are kDeviceMessageSize bytes long.
        device.putInitFinished();
        const Message m = device.queuedMessages().first();
        QCOMPARE(int(m.type), int(T::DeviceInitFinished));
        QVERIFY(m.data.isEmpty());
    }

    void upgradeStepsGetTheLongTimeout()
    {
        SimulatedLinkDevice device(nullptr);
        ST_SMALL_BASE_COM_MSG msg;
        msg.msgKind = COM_MSG_DONGLE;
        // Both ways into the queue are tried, type with bytes and a ready Message, because each
        // has to give upgrade steps 10000 instead of the usual 2000.
        device.putMessage(T::DongleUpgradeData, msg.bytes());
        device.putMessage(new Message(T::DeviceUpgradeComplete, msg));
        Message* plain = new Message(T::GetCpi, msg);
        // Set before the message is handed over. For a type that is no upgrade step, putMessage()
        // must leave the caller's own timeout alone.
        plain->timeout = 1234;
        device.putMessage(plain);
        const QVector<Message> q = device.queuedMessages();
        QCOMPARE(q.at(0).timeout, 10000);
        QCOMPARE(q.at(1).timeout, 10000);
        QCOMPARE(q.at(2).timeout, 1234);
    }

    // The enumeration is known to the meta-object system by its name, and
    // logs print enumerator names.
    void typeNames()
    {
        MessageInfo::registerMetaType();
        // The lookup uses the bare name without the class scope, so the type has to be registered
        // under exactly that string.
        QVERIFY(QMetaType::type("MessageInfoType") != QMetaType::UnknownType);
        QCOMPARE(MessageInfo::name(T::SetKeyS5FuncEnable), QStringLiteral("SetKeyS5FuncEnable"));
        QCOMPARE(MessageInfo::name(T::End), QStringLiteral("End"));
        SimulatedLinkDevice device(nullptr);
        // Must come before the call that logs. QTest also fails the test if the announced message
        // never appears, so this line checks the log text.
        QTest::ignoreMessage(QtDebugMsg, "putMessage GetCpi, ct 0");
        device.getCpi();
    }
};

// The tests need no window system; this main sets up a QCoreApplication only. The .moc include
// below it is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestKDeviceRequests)
#include "tst_kdevice_requests.moc"
