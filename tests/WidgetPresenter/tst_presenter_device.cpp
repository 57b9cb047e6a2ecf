// Connection status, battery gauge and the settings the remote reports.

#include "PresenterRig.h"

#include <QtTest>

// Drives a presenter through the signals of a fake device manager and checks what comes out: the
// recorded view calls, the stored settings and the tools left on screen. Each case builds its own
// PresenterRig, sets the fake's fields, clears the view's journal so that calls made during set-up
// do not count, and then emits one or more signals. The comparisons follow the emit directly,
// without waiting, so the presenter has to finish its reaction inside the signal call. The table
// functions pair each input with the exact journal expected, order included.
class TestPresenterDevice : public QObject
{
    Q_OBJECT

private slots:
    void connectionEvents_data();
    void connectionEvents();
    void linkStatus_data();
    void linkStatus();
    void repeatedLinkStatusIsShownAgainAfterActive();
    void battery_data();
    void battery();
    void remoteSettings_data();
    void remoteSettings();
    void loggingOnlyEventsTouchNothing();
};

void TestPresenterDevice::connectionEvents_data()
{
    QTest::addColumn<int>("storedModel");
    QTest::addColumn<int>("selected"); // SelectDeviceType
    QTest::addColumn<int>("link"); // of the open device
    // In these rows 1 is the receiver, 2 the wireless link and -1 no open device;
    // connectionEvents() derives the fake's open flag from it.
    QTest::addColumn<int>("deviceModel");
    QTest::addColumn<QString>("event");
    // The number and types of the entries depend on the event: "hasDevice" and "active" take two,
    // "removed" and "version" one, "arrival" none. The test reads them by position, so a short
    // list would fail an assertion in at().
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<QStringList>("journal");
    QTest::addColumn<QString>("storedAfter"); // productType
    QTest::addColumn<bool>("toolsClosed"); // the laser and pen shown before

    // The reported 3 goes to the view as the pen type, but productType stays 0: this event does
    // not store the model.
    QTest::newRow("start-up check: bridge remote")
        << 0 << 0 << -1 << 0 << "hasDevice" << QVariantList { true, 3 }
        << QStringList { "updateDeviceStatus2(1)", "setDevicePenType(3)" } << "0" << false;
    // The pen type comes from the picked model 2, not from the 1 in the signal, and no status
    // update is expected.
    QTest::newRow("start-up check: HID remote applies the picked model")
        << 0 << 2 << -1 << 0 << "hasDevice" << QVariantList { true, 1 }
        << QStringList { "setDevicePenType(2)" } << "0" << false;
    // With no device found, SelectDeviceType decides: 0 opens the chooser, while 4 in the next row
    // is applied straight away without it.
    QTest::newRow("start-up check: nothing and no model picked")
        << 0 << 0 << -1 << 0 << "hasDevice" << QVariantList { false, 0 }
        << QStringList { "showSelectDeviceDialog()" } << "0" << false;
    QTest::newRow("start-up check: nothing, model 4 picked")
        << 0 << 4 << -1 << 0 << "hasDevice" << QVariantList { false, 0 }
        << QStringList { "setDevicePenType(4)" } << "0" << false;
    // Arrival stores the device's own model over the old one, here 2 over 0. The link picks the
    // status: 1 gives 2 here, and 2 gives 4 in the next row.
    QTest::newRow("arrival on the receiver") << 0 << 0 << 1 << 2 << "arrival" << QVariantList()
                                             << QStringList { "updateDeviceStatus2(2)" } << "2" << true;
    QTest::newRow("arrival on the wireless link") << 1 << 0 << 2 << 3 << "arrival" << QVariantList()
                                                  << QStringList { "updateDeviceStatus2(4)" } << "3" << true;
    // The stored model decides the status after a removal, not the signal's argument: the rows for
    // models 4 and 2 both pass 1, yet expect status 1 and status 0.
    QTest::newRow("removal with model 3 stored") << 3 << 0 << -1 << 0 << "removed" << QVariantList { 2 }
                                                 << QStringList { "updateDeviceStatus2(1)" } << "3" << true;
    QTest::newRow("removal with model 4 stored") << 4 << 0 << -1 << 0 << "removed" << QVariantList { 1 }
                                                 << QStringList { "updateDeviceStatus2(1)" } << "4" << true;
    QTest::newRow("removal with model 2 stored") << 2 << 0 << -1 << 0 << "removed" << QVariantList { 1 }
                                                 << QStringList { "updateDeviceStatus2(0)" } << "2" << true;
    // The active model 3 reaches the view but does not replace the stored 1, unlike on arrival.
    QTest::newRow("remote active") << 1 << 0 << 2 << 3 << "active" << QVariantList { 3, true }
                                   << QStringList { "setDevicePenType(3)", "hideSelectDeviceDialog()",
                                                    "updateDeviceStatus2(4)" }
                                   << "1" << false;
    QTest::newRow("model 2 inactive changes nothing")
        << 2 << 0 << 1 << 2 << "active" << QVariantList { 2, false } << QStringList() << "2" << false;
    // For models 3 and 4 going inactive closes the tools and shows a status that follows the link:
    // 2 on the receiver here, 3 on the wireless link in the next row. The model 2 row above
    // expects neither.
    QTest::newRow("model 3 inactive on the receiver")
        << 3 << 0 << 1 << 3 << "active" << QVariantList { 3, false }
        << QStringList { "updateDeviceStatus2(2)" } << "3" << true;
    QTest::newRow("model 4 inactive on the wireless link")
        << 4 << 0 << 2 << 4 << "active" << QVariantList { 4, false }
        << QStringList { "updateDeviceStatus2(3)" } << "4" << true;
    QTest::newRow("remote version means connected")
        << 3 << 0 << 2 << 3 << "version" << QVariantList { "1.2.3" }
        << QStringList { "updateDeviceStatus2(4)" } << "3" << false;
}

// Runs one row: the fields describe the device before the event, and the laser and pen are put up
// first so that closing them can be seen. The name in the event column selects the signal, so a
// new name in the table needs its own branch here or nothing is emitted.
void TestPresenterDevice::connectionEvents()
{
    QFETCH(int, storedModel);
    QFETCH(int, selected);
    QFETCH(int, link);
    QFETCH(int, deviceModel);
    QFETCH(QString, event);
    QFETCH(QVariantList, args);
    QFETCH(QStringList, journal);
    QFETCH(QString, storedAfter);
    QFETCH(bool, toolsClosed);

    PresenterRig rig(
        { { "IsAppFirstStart", false }, { "productType", storedModel }, { "SelectDeviceType", selected } });
    rig.devices.link = link;
    rig.devices.model = deviceModel;
    rig.devices.open = link != -1;
    rig.show("laser,pen");
    // Comes after show(), so that view calls caused by putting up the tools stay out of the
    // comparison.
    rig.view.clear();

    if (event == "hasDevice")
        emit rig.devices.signalHasDevice(args.at(0).toBool(), args.at(1).toInt());
    else if (event == "arrival")
        emit rig.devices.signalDeviceArrival();
    else if (event == "removed")
        emit rig.devices.signalDeviceRemoved(args.at(0).toInt());
    else if (event == "active")
        emit rig.devices.signalMouseActive(args.at(0).toInt(), args.at(1).toBool());
    else if (event == "version")
        emit rig.devices.signalRemoteVersion(args.at(0).toString());

    QCOMPARE(rig.view.journal(), journal);
    QCOMPARE(rig.stored("productType"), storedAfter);
    // Both tools must go or both must stay; one left alone gives "laser" or "pen" and fails either
    // way.
    QCOMPARE(rig.shownTools(), toolsClosed ? QString() : QString("laser,pen"));
}

void TestPresenterDevice::linkStatus_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("link");
    QTest::addColumn<bool>("open");
    QTest::addColumn<int>("shown"); // -1: no view call

    // Statuses 0 and 2 share one set of expectations. Models 1 and 4 show 0 whatever the link;
    // model 3 shows 1, except with an open receiver, where it shows 2. The last row keeps link 1
    // but closes the device, which brings the result back to 1, so both the link and the open flag
    // matter.
    for (int s : { 0, 2 }) {
        QTest::addRow("%d, model 1", s) << s << 1 << 1 << true << 0;
        QTest::addRow("%d, model 4", s) << s << 4 << 2 << true << 0;
        QTest::addRow("%d, model 3 wireless", s) << s << 3 << 2 << true << 1;
        QTest::addRow("%d, model 3 nothing open", s) << s << 3 << -1 << false << 1;
        QTest::addRow("%d, model 3 receiver open", s) << s << 3 << 1 << true << 2;
        QTest::addRow("%d, model 3 receiver closed", s) << s << 3 << 1 << false << 1;
    }
    // Under status 1 only the model 3 rows depend on the link: receiver 2, wireless 3, and no view
    // call without a link. Model 2 on the wireless link and no model at all both show 2.
    QTest::newRow("1, model 2") << 1 << 2 << 2 << true << 2;
    QTest::newRow("1, no model") << 1 << 0 << -1 << false << 2;
    QTest::newRow("1, model 3 receiver") << 1 << 3 << 1 << true << 2;
    QTest::newRow("1, model 3 wireless") << 1 << 3 << 2 << true << 3;
    QTest::newRow("1, model 3 no link") << 1 << 3 << -1 << false << -1;
    // Status 114 shows 4 on the wireless link and makes no call on the receiver.
    QTest::newRow("114, wireless") << 114 << 4 << 2 << true << 4;
    QTest::newRow("114, receiver") << 114 << 3 << 1 << true << -1;
    QTest::newRow("3 is not listed") << 3 << 3 << 2 << true << -1;
    QTest::newRow("-1 is not listed") << -1 << 3 << 2 << true << -1;
}

void TestPresenterDevice::linkStatus()
{
    QFETCH(int, status);
    QFETCH(int, model);
    QFETCH(int, link);
    QFETCH(bool, open);
    QFETCH(int, shown);

    // The stored model differs from the device's: the device's decides.
    PresenterRig rig({ { "IsAppFirstStart", false }, { "productType", model == 3 ? 1 : 3 } });
    // For example, status 0 with device model 4 on link 2 runs with 3 stored. Going by the stored
    // model would show 1, as in the model 3 wireless row, instead of the expected 0.
    rig.devices.model = model;
    rig.devices.link = link;
    rig.devices.open = open;
    rig.view.clear();
    emit rig.devices.signalRemoteLinkStatus(status);
    QCOMPARE(rig.view.journal(),
             shown < 0 ? QStringList()
                       : QStringList { QStringLiteral("updateDeviceStatus2(%1)").arg(shown) });
}

// Covers the memory the presenter keeps between link statuses, which the one-signal rows of
// linkStatus() cannot reach. The steps build on each other within one rig, so their order matters.
void TestPresenterDevice::repeatedLinkStatusIsShownAgainAfterActive()
{
    PresenterRig rig({ { "IsAppFirstStart", false } });
    rig.devices.model = 3;
    rig.devices.link = 1;
    rig.devices.open = true;
    rig.view.clear();
    emit rig.devices.signalRemoteLinkStatus(2);
    // The same status twice in a row reaches the view once, so the journal holds a single entry
    // after both signals.
    emit rig.devices.signalRemoteLinkStatus(2);
    QCOMPARE(rig.view.journal(), QStringList { "updateDeviceStatus2(2)" });

    // An unlisted status is remembered too, so 2 counts as new after it.
    emit rig.devices.signalRemoteLinkStatus(7);
    emit rig.devices.signalRemoteLinkStatus(2);
    // The journal was not cleared in between: one call from the first pair and one from this last
    // 2, while the 7 adds none.
    QCOMPARE(rig.view.count("updateDeviceStatus2"), 2);

    // Going inactive makes the presenter forget the last status. It also updates the view itself,
    // so the journal is cleared after it; the 2 that follows is then shown although 2 was also the
    // last status sent.
    emit rig.devices.signalMouseActive(3, false);
    rig.view.clear();
    emit rig.devices.signalRemoteLinkStatus(2);
    QCOMPARE(rig.view.journal(), QStringList { "updateDeviceStatus2(2)" });
}

void TestPresenterDevice::battery_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("millivolts");
    QTest::addColumn<int>("percent");
    QTest::addColumn<double>("level");

    // Several entries sit on either side of a step: 4115 mV is still full and 4114 drops to 0.9,
    // 3520 gives 0.2 and 3519 gives 0.1, 3150 gives 0.1 and 3149 gives 0. Moving a limit by one
    // millivolt there breaks a row.
    const struct
    {
        int mv;
        double level;
    } voltages[] = { { 4200, 1.0 }, { 4115, 1.0 }, { 4114, 0.9 }, { 4100, 0.9 }, { 4015, 0.9 },
                     { 3935, 0.8 }, { 3865, 0.7 }, { 3805, 0.6 }, { 3750, 0.5 }, { 3740, 0.5 },
                     { 3700, 0.4 }, { 3665, 0.4 }, { 3605, 0.3 }, { 3520, 0.2 }, { 3519, 0.1 },
                     { 3150, 0.1 }, { 3149, 0.0 }, { 3100, 0.0 }, { 0, 0.0 } };
    // Models 1 and 2 are gauged by voltage. The percentage is fixed at 12, which would give 0.12,
    // a level no voltage row expects, so using the wrong reading cannot pass.
    for (int model : { 1, 2 }) {
        for (const auto& v : voltages)
            QTest::addRow("model %d, %d mV", model, v.mv) << model << v.mv << 12 << v.level;
    }
    // Here the voltage is the decoy: 4200 mV would read 1.0 instead of 0.57, and 3100 mV in the
    // next row would read 0 instead of 1.0.
    QTest::newRow("model 3 uses the percentage") << 3 << 4200 << 57 << 0.57;
    QTest::newRow("model 4 uses the percentage") << 4 << 3100 << 100 << 1.0;
    QTest::newRow("no model yet uses the percentage") << 0 << 4200 << 5 << 0.05;
    QTest::newRow("above 100 % is a full gauge") << 3 << 0 << 150 << 1.0;
    QTest::newRow("below 0 % is an empty gauge") << 4 << 0 << -20 << 0.0;
}

void TestPresenterDevice::battery()
{
    QFETCH(int, model);
    QFETCH(int, millivolts);
    QFETCH(int, percent);
    QFETCH(double, level);

    PresenterRig rig({ { "IsAppFirstStart", false }, { "productType", model } });
    rig.view.clear();
    emit rig.devices.signalBatteryValue(millivolts, percent);

    // Each reading gives exactly two view calls, the debug text first and the gauge second.
    QCOMPARE(rig.view.names(), QStringList({ "setDebugText", "updateBatteryLevel" }));
    // The text carries the raw readings even where the gauge is limited: 0 mV and 150 percent give
    // "bat:0mv, per:150%" beside a level of 1.0.
    QCOMPARE(rig.view.lastArgs("setDebugText").value(0).toString(),
             QStringLiteral("bat:%1mv, per:%2%").arg(millivolts).arg(percent));
    const QVariantList gauge = rig.view.lastArgs("updateBatteryLevel");
    QCOMPARE(gauge.value(0).toInt(), 0);
    // Compared with a small tolerance, because a level such as 0.57 has no exact binary form and
    // may differ in its last digits depending on how it was computed.
    QVERIFY2(qAbs(gauge.value(1).toDouble() - level) < 1e-9, qPrintable(gauge.value(1).toString()));
}

void TestPresenterDevice::remoteSettings_data()
{
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<bool>("physicalLaserOn");
    QTest::addColumn<QString>("event");
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<QStringList>("journal");
    QTest::addColumn<QVariantMap>("storedAfter"); // "absent": never written

    // As the expected result an empty map checks nothing in the settings, since the test looks up
    // only the keys listed there.
    const QVariantMap none;
    // Four speeds arrive but only the first two reach the view: 3 and 4 are shown, 5 and 6 appear
    // in no call.
    QTest::newRow("pointer speeds") << none << false << "cpi" << QVariantList { 3, 4, 5, 6 }
                                    << QStringList { "setMouseResolution(3)", "showDeviceCpi(3, 4)" } << none;
    QTest::newRow("spotlight switch") << none << false << "splotlight" << QVariantList { true }
                                      << QStringList { "setSplotlightChecked(true)" } << none;
    QTest::newRow("magnifier switch") << none << false << "magnifier" << QVariantList { false }
                                      << QStringList { "setMagnifierChecked(false)" } << none;
    QTest::newRow("digital laser switch") << none << false << "digitallaser" << QVariantList { true }
                                          << QStringList { "setDigitalLaserChecked(true)" } << none;
    QTest::newRow("digital laser switch while the physical laser is on")
        << none << true << "digitallaser" << QVariantList { true } << QStringList() << none;
    // Switching the physical laser on ticks the digital laser and then disables it. Switching it
    // off in the next row enables it again but leaves the tick alone.
    QTest::newRow("physical laser on")
        << none << false << "physical" << QVariantList { true }
        << QStringList { "setDigitalLaserChecked(true)", "setDigitalLaserEnabled(false)",
                         "setPhysicalLaserMode(true)" }
        << none;
    QTest::newRow("physical laser off")
        << none << false << "physical" << QVariantList { false }
        << QStringList { "setDigitalLaserEnabled(true)", "setPhysicalLaserMode(false)" } << none;
    QTest::newRow("laser level") << none << false << "level" << QVariantList { 2 }
                                 << QStringList { "setPhysicalLaserLevel(2)" } << none;
    // The flag overwrites the three stored choices with 0. S6LongPress is listed to show that it
    // keeps its 2, as it belongs to the other flag.
    QTest::newRow("S5 flag on puts the three choosers on default")
        << QVariantMap { { "S5Click", 2 }, { "S5LongPress", 1 }, { "S6Click", 2 }, { "S6LongPress", 2 } }
        << false << "s5" << QVariantList { true }
        << QStringList { "setS5ClickIndex(0)", "setS5LongPressIndex(0)", "setS6ClickIndex(0)" }
        << QVariantMap {
               { "S5Click", "0" }, { "S5LongPress", "0" }, { "S6Click", "0" }, { "S6LongPress", "2" }
           };
    QTest::newRow("S5 flag off with nothing stored shows disabled, stores nothing")
        << none << false << "s5" << QVariantList { false }
        << QStringList { "setS5ClickIndex(1)", "setS5LongPressIndex(1)", "setS6ClickIndex(1)" }
        << QVariantMap { { "S5Click", "absent" }, { "S5LongPress", "absent" }, { "S6Click", "absent" } };
    // With the flag off a stored 0 is shown as 1 but stays 0 in the settings, while 2 and 1 are
    // shown as they are. View and settings therefore differ for S5LongPress.
    QTest::newRow("S5 flag off shows other choices as stored")
        << QVariantMap { { "S5Click", 2 }, { "S5LongPress", 0 }, { "S6Click", 1 } } << false << "s5"
        << QVariantList { false }
        << QStringList { "setS5ClickIndex(2)", "setS5LongPressIndex(1)", "setS6ClickIndex(1)" }
        << QVariantMap { { "S5Click", "2" }, { "S5LongPress", "0" }, { "S6Click", "1" } };
    // Unlike the S5 flag, this one changes only the view when it goes on: index 0 is shown and the
    // stored 2 survives.
    QTest::newRow("S6 flag on shows default, stores nothing")
        << QVariantMap { { "S6LongPress", 2 } } << false << "s6" << QVariantList { true }
        << QStringList { "setS6LongPressIndex(0)" } << QVariantMap { { "S6LongPress", "2" } };
    // Here the S6 flag does write: the missing key becomes 1, where the S5 flag would leave its
    // keys absent.
    QTest::newRow("S6 flag off with nothing stored shows and stores disabled")
        << none << false << "s6" << QVariantList { false } << QStringList { "setS6LongPressIndex(1)" }
        << QVariantMap { { "S6LongPress", "1" } };
    QTest::newRow("S6 flag off keeps a shortcut")
        << QVariantMap { { "S6LongPress", 2 } } << false << "s6" << QVariantList { false }
        << QStringList { "setS6LongPressIndex(2)" } << QVariantMap { { "S6LongPress", "2" } };
}

void TestPresenterDevice::remoteSettings()
{
    QFETCH(QVariantMap, stored);
    QFETCH(bool, physicalLaserOn);
    QFETCH(QString, event);
    QFETCH(QVariantList, args);
    QFETCH(QStringList, journal);
    QFETCH(QVariantMap, storedAfter);

    // QFETCH made a local copy, so this addition does not change the table row.
    stored.insert("IsAppFirstStart", false);
    PresenterRig rig(stored);
    // Set once the presenter already exists, so the digital laser row passes only if the flag is
    // looked up when the signal arrives.
    rig.devices.physicalLaserOn = physicalLaserOn;
    rig.view.clear();

    // These names are plain strings shared with the table, "splotlight" included; both sides must
    // be spelled alike for the signal to be sent.
    if (event == "cpi")
        emit rig.devices.signalCpi(args.at(0).toInt(), args.at(1).toInt(), args.at(2).toInt(),
                                   args.at(3).toInt());
    else if (event == "splotlight")
        emit rig.devices.signalDeviceSplotlight(args.at(0).toBool());
    else if (event == "magnifier")
        emit rig.devices.signalDeviceMagnifier(args.at(0).toBool());
    else if (event == "digitallaser")
        emit rig.devices.signalDeviceDigitallaser(args.at(0).toBool());
    else if (event == "physical")
        emit rig.devices.signalDevicePhysicalLaser(args.at(0).toBool());
    else if (event == "level")
        emit rig.devices.signalDevicePhysicalLaserLevel(args.at(0).toInt());
    else if (event == "s5")
        emit rig.devices.signalDeviceKeyS5OpenMouse(args.at(0).toBool());
    else if (event == "s6")
        emit rig.devices.signalDeviceKeyS6LongPress(args.at(0).toBool());

    // The settings are compared as text after this, which is why the table writes "0" and "2" as
    // strings although the starting values are numbers.
    QCOMPARE(rig.view.journal(), journal);
    for (auto it = storedAfter.cbegin(); it != storedAfter.cend(); ++it)
        QCOMPARE(rig.stored(it.key()), it.value().toString());
    // What the remote reports is never sent back to it.
    QCOMPARE(rig.devices.calls, QStringList());
}

// Sends each of these signals once, with arbitrary arguments, and expects no view call, no
// settings change, no call to the device manager and no tool closed. A signal that gains a visible
// effect has to move out of this list into a test of its own.
void TestPresenterDevice::loggingOnlyEventsTouchNothing()
{
    PresenterRig rig({ { "IsAppFirstStart", false }, { "productType", 3 } });
    rig.show("laser");
    rig.view.clear();
    // Taken after the laser is shown, so anything stored by showing it belongs to the starting
    // state. Comparing the whole map also catches keys that were added or removed.
    const QVariantMap before = rig.settings->values();

    emit rig.devices.signalAuthResult(false);
    emit rig.devices.signalModule(1, 2, 3, 4, "CUST", 5, 6);
    emit rig.devices.signalDongleVersion("d1");
    emit rig.devices.signalDongleFlashID("f1");
    emit rig.devices.signalRemoteFlashID("f2");
    emit rig.devices.signalCountDownShake(true, 10);
    emit rig.devices.signalComputerSystemType(2);
    emit rig.devices.signalDeviceMouseOffsets(true);
    emit rig.devices.signalDeviceBleModeActive(1);
    emit rig.devices.signalLowbat();
    emit rig.devices.signalMouseShutdown();
    emit rig.devices.signalBleSendFail();

    QCOMPARE(rig.view.journal(), QStringList());
    QCOMPARE(rig.settings->values(), before);
    QCOMPARE(rig.devices.calls, QStringList());
    // The laser must outlast the shutdown and send-failure signals too, in contrast to
    // signalMouseActive(3, false), which closes the tools for this same stored model.
    QCOMPARE(rig.shownTools(), QString("laser"));
}

QTEST_MAIN(TestPresenterDevice)
#include "tst_presenter_device.moc"
