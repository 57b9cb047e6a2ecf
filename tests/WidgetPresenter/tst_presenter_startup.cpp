// Start-up from the settings file, the setters and the settings flow to the
// tools and the view.

#include "AppAutoRunUtils.h"
#include "AppLanguageUtils.h"
#include "Autostart.h"
#include "DeviceManager.h"
#include "PresenterRig.h"
#include "../support/TestSandbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

namespace {

// The path is worked out afresh at each call, so it follows whatever generic config location is in
// force at that moment.
QString installerLanguageFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Slidewand/installer.ini");
}

// Puts the installer's language record into a known state: a number other than 0 is written
// through AppLanguageUtils, while 0 leaves no record at all. Call it before the rig is built,
// because start-up reads the record while the rig is being constructed.
void setInstallerLanguage(int lcid)
{
    // Removing first keeps a number left by an earlier row from showing through when lcid is 0.
    // The result is ignored because the file may well not exist yet.
    QFile::remove(installerLanguageFile());
    if (lcid != 0)
        AppLanguageUtils::instance()->setLanguage(lcid);
}

// Makes the autostart entry exist or not before a presenter starts. The old entry goes first in
// both cases, so a present entry is a fresh one that names this test program. A failed QVERIFY in
// here returns from this helper only: the test is marked as failed, but the caller runs on.
void setAutostartEntry(bool present)
{
    QFile::remove(Autostart::entryPath());
    if (present)
        QVERIFY(Autostart::writeProgram(QCoreApplication::applicationFilePath()));
}

// What start-up always shows for the first settings up to the shortcuts.
QStringList shortcutsShown(const QString& s5c = {}, const QString& s5l = {}, const QString& s6c = {},
                           const QString& s6l = {})
{
    // The order is fixed: S5 click, S5 long press, S6 click, S6 long press. An argument left out
    // gives an empty pair of brackets, so shortcutsShown("162+67", "", "", "91") expects
    // setS5LongPressShortcut() and setS6ClickShortcut() with nothing inside.
    return { "setS5ClickShortcut(" + s5c + ")", "setS5LongPressShortcut(" + s5l + ")",
             "setS6ClickShortcut(" + s6c + ")", "setS6LongPressShortcut(" + s6l + ")" };
}

} // namespace

// Drives a presenter through PresenterRig and compares what it did on three sides: the calls the
// view recorded, the calls the remote recorded, and the stored settings. Constructing the rig
// already runs start-up, so everything start-up reads must be in place before that. Tests about
// later behaviour clear the view's journal first. Each row builds its own rig, but the installer
// file and the autostart entry outlive it, so tests that depend on them reset them first.
class TestPresenterStartup : public QObject
{
    Q_OBJECT

private slots:
    // Runs once ahead of every test function, and so before the helpers first delete or write the
    // installer file and the autostart entry.
    void initTestCase() { TestSandbox::ensure(); }
    void startup_data();
    void startup();
    void hostileNumbersAreReadWithinRange_data();
    void hostileNumbersAreReadWithinRange();
    void setters_data();
    void setters();
    void settingChanges_data();
    void settingChanges();
    void deviceShakeGoesToTheOlderStack();
    void autoStartBox_data();
    void autoStartBox();
};

void TestPresenterStartup::startup_data()
{
    // Settings the file holds before start-up; an empty map stands for a first start.
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<int>("installerLanguage"); // 0: no installer value
    QTest::addColumn<bool>("entryBefore");
    // The complete list of view calls in their exact order, so an added, missing or moved call in
    // start-up fails every row.
    QTest::addColumn<QStringList>("journal");
    // Only the keys named here are checked after start-up. The word "absent" is what the rig
    // reports for a key that has no stored value.
    QTest::addColumn<QVariantMap>("storedAfter"); // "absent": never written
    QTest::addColumn<bool>("entryAfter");
    // Expected state of the three tools. laserColor is a position on the colour strip, not a
    // colour; the view's colorAt() turns it into one for the comparison.
    QTest::addColumn<QVariantMap>("tools");

    // What the tools hold when none of their settings is stored. Rows that store a few of them
    // copy this map and change just those entries.
    const QVariantMap defaultTools { { "spotAlpha", 155 }, { "spotRadius", 90 }, { "zoomScale", 2.0 },
                                     { "zoomRadius", 90 }, { "zoomAlpha", 0 },   { "laserRadius", 12 },
                                     { "laserColor", 179 } };

    // With nothing stored, the installer's 1033 becomes ViewLanguage 1 and is saved, and the
    // autostart entry is created. The countdown of 30 and the colour position 179 are defaults:
    // they are shown but not written, so both keys stay absent.
    QTest::newRow("no settings file, installer English")
        << QVariantMap() << 1033 << false
        << (QStringList { "setSplotlightTranspa(155)", "setMagnifierMutli(2)", "setIsCountdown(false)",
                          "setAutoStartChecked(true)", "setCountdownTime(30)" }
            + shortcutsShown()
            + QStringList { "setViewLanguage(1)", "changeViewLanguage(1)", "showManualEn(0)",
                            "setProductTypePage(0)", "digitalLaserColorMaximum()", "digitalLaserColorAt(179)",
                            "setDigitalLaserColor(179)", "updateDeviceStatus2(0)" })
        << QVariantMap { { "IsAppFirstStart", "false" },
                         { "ViewLanguage", "1" },
                         { "CountdownTime", "absent" },
                         { "DigitalLaserColor", "absent" } }
        << true << defaultTools;

    // The installer's 2052 gives language 0, which also selects showManualZh in place of
    // showManualEn.
    QTest::newRow("no settings file, installer Chinese")
        << QVariantMap() << 2052 << false
        << (QStringList { "setSplotlightTranspa(155)", "setMagnifierMutli(2)", "setIsCountdown(false)",
                          "setAutoStartChecked(true)", "setCountdownTime(30)" }
            + shortcutsShown()
            + QStringList { "setViewLanguage(0)", "changeViewLanguage(0)", "showManualZh(0)",
                            "setProductTypePage(0)", "digitalLaserColorMaximum()", "digitalLaserColorAt(179)",
                            "setDigitalLaserColor(179)", "updateDeviceStatus2(0)" })
        << QVariantMap { { "IsAppFirstStart", "false" }, { "ViewLanguage", "0" } } << true << defaultTools;

    // With no installer record the language falls back to 1, and that choice is stored just as one
    // taken from the installer would be.
    QTest::newRow("no settings file, no installer language")
        << QVariantMap() << 0 << false
        << (QStringList { "setSplotlightTranspa(155)", "setMagnifierMutli(2)", "setIsCountdown(false)",
                          "setAutoStartChecked(true)", "setCountdownTime(30)" }
            + shortcutsShown()
            + QStringList { "setViewLanguage(1)", "changeViewLanguage(1)", "showManualEn(0)",
                            "setProductTypePage(0)", "digitalLaserColorMaximum()", "digitalLaserColorAt(179)",
                            "setDigitalLaserColor(179)", "updateDeviceStatus2(0)" })
        << QVariantMap { { "ViewLanguage", "1" } } << true << defaultTools;

    // Three values lie outside what start-up shows, and they are treated differently. Colour 500
    // becomes 1 and countdown 0 becomes 30, and both replacements are stored. Veil 20 is shown in
    // the window as 55, but the file and the tool keep 20. The stored language 0 also wins over
    // the installer's 1033.
    QVariantMap outOfRange { { "IsAppFirstStart", false },    { "IsAutoStart", true },
                             { "ViewLanguage", 0 },           { "SplotlightTranspa", 20 },
                             { "DigitalLaserColor", 500 },    { "CountdownTime", 0 },
                             { "MagnifierMutli", 4 },         { "productType", 3 },
                             { "SplotlightRegionSize", 120 }, { "MagnifierTranspa", 80 },
                             { "DigitalLaserRegionSize", 20 } };
    // spotAlpha is the stored 20, not the 55 the window shows. zoomRadius stays at its default of
    // 90 because the map above stores no MagnifierRegionSize.
    QVariantMap outOfRangeTools { { "spotAlpha", 20 },  { "spotRadius", 120 }, { "zoomScale", 4.0 },
                                  { "zoomRadius", 90 }, { "zoomAlpha", 80 },   { "laserRadius", 20 },
                                  { "laserColor", 1 } };
    // The last journal entry carries 1 here and in the next row, where the models are 3 and 4;
    // rows with model 0 or 2 expect 0.
    QTest::newRow("spotlight, laser colour and countdown out of range")
        << outOfRange << 1033 << true
        << (QStringList { "setSplotlightTranspa(55)", "setMagnifierMutli(4)", "setIsCountdown(false)",
                          "setAutoStartChecked(true)", "setCountdownTime(30)" }
            + shortcutsShown()
            + QStringList { "setViewLanguage(0)", "changeViewLanguage(0)", "showManualZh(3)",
                            "setProductTypePage(3)", "digitalLaserColorMaximum()", "digitalLaserColorAt(1)",
                            "setDigitalLaserColor(1)", "updateDeviceStatus2(1)" })
        << QVariantMap { { "CountdownTime", "30" },
                         { "DigitalLaserColor", "1" },
                         { "SplotlightTranspa", "20" },
                         { "ViewLanguage", "0" } }
        << true << outOfRangeTools;

    // Values below zero take the same path as those that are too large: colour -3 becomes 1 and
    // countdown -5 becomes 30, both stored. One click and one long-press shortcut are set on
    // different keys, so a mix-up between the four shortcut setters would show in the journal.
    QVariantMap negative { { "IsAppFirstStart", false },
                           { "ViewLanguage", 1 },
                           { "DigitalLaserColor", -3 },
                           { "CountdownTime", -5 },
                           { "productType", 4 },
                           { "IsCountdown", true },
                           { "ShortcutKeyS5Click", "162+67" },
                           { "ShortcutKeyS6LongPress", "91" } };
    QVariantMap negativeTools = defaultTools;
    negativeTools["laserColor"] = 1;
    // The installer says 2052, yet the stored language 1 is kept: the installer's record matters
    // only while no language is stored.
    QTest::newRow("negative laser colour and countdown, model 4, shortcuts")
        << negative << 2052 << true
        << (QStringList { "setSplotlightTranspa(155)", "setMagnifierMutli(2)", "setIsCountdown(true)",
                          "setAutoStartChecked(true)", "setCountdownTime(30)" }
            + shortcutsShown("162+67", "", "", "91")
            + QStringList { "setViewLanguage(1)", "changeViewLanguage(1)", "showManualEn(4)",
                            "setProductTypePage(4)", "digitalLaserColorMaximum()", "digitalLaserColorAt(1)",
                            "setDigitalLaserColor(1)", "updateDeviceStatus2(1)" })
        << QVariantMap { { "CountdownTime", "30" }, { "DigitalLaserColor", "1" }, { "ViewLanguage", "1" } }
        << true << negativeTools;

    // IsAutoStart false with an entry on disk: start-up has to bring the disk into line with the
    // setting, so the entry must be gone afterwards. Colour 359 and countdown 45 are acceptable
    // values and pass through unchanged, unlike 500 and 0 above.
    QVariantMap autostartOff { { "IsAppFirstStart", false }, { "IsAutoStart", false }, { "ViewLanguage", 1 },
                               { "DigitalLaserColor", 359 }, { "CountdownTime", 45 },  { "productType", 2 } };
    QVariantMap autostartOffTools = defaultTools;
    autostartOffTools["laserColor"] = 359;
    QTest::newRow("autostart off with an entry present")
        << autostartOff << 2052 << true
        << (QStringList { "setSplotlightTranspa(155)", "setMagnifierMutli(2)", "setIsCountdown(false)",
                          "setAutoStartChecked(false)", "setCountdownTime(45)" }
            + shortcutsShown()
            + QStringList { "setViewLanguage(1)", "changeViewLanguage(1)", "showManualEn(2)",
                            "setProductTypePage(2)", "digitalLaserColorMaximum()", "digitalLaserColorAt(359)",
                            "setDigitalLaserColor(359)", "updateDeviceStatus2(0)" })
        << QVariantMap { { "IsAutoStart", "false" },
                         { "CountdownTime", "45" },
                         { "DigitalLaserColor", "359" } }
        << false << autostartOffTools;

    // Unlike colour and countdown, a language that is too high is not rewritten: 5 is shown as 1,
    // and the file still says 5.
    QVariantMap unknownLanguage { { "IsAppFirstStart", false }, { "ViewLanguage", 5 } };
    // Read as the nearest language there is; the file keeps what it holds.
    QTest::newRow("a stored language above 1 reads as English")
        << unknownLanguage << 0 << false
        << (QStringList { "setSplotlightTranspa(155)", "setMagnifierMutli(2)", "setIsCountdown(false)",
                          "setAutoStartChecked(true)", "setCountdownTime(30)" }
            + shortcutsShown()
            + QStringList { "setViewLanguage(1)", "changeViewLanguage(1)", "showManualEn(0)",
                            "setProductTypePage(0)", "digitalLaserColorMaximum()", "digitalLaserColorAt(179)",
                            "setDigitalLaserColor(179)", "updateDeviceStatus2(0)" })
        << QVariantMap { { "ViewLanguage", "5" } } << true << defaultTools;
}

// Prepares the disk, starts a presenter and then checks the results from the outside in: view
// calls, stored values, autostart entry, settings file, tools, and last the remote.
void TestPresenterStartup::startup()
{
    QFETCH(QVariantMap, stored);
    QFETCH(int, installerLanguage);
    QFETCH(bool, entryBefore);
    QFETCH(QStringList, journal);
    QFETCH(QVariantMap, storedAfter);
    QFETCH(bool, entryAfter);
    QFETCH(QVariantMap, tools);

    // Both helpers must run before the rig exists, since its constructor takes the presenter
    // through start-up and reads what they leave behind.
    setInstallerLanguage(installerLanguage);
    setAutostartEntry(entryBefore);

    PresenterRig rig(stored);
    // Compared straight after construction, before any other call could add to the journal.
    QCOMPARE(rig.view.journal(), journal);
    // All values are compared as text, so a stored false is expected as "false" and a stored 30 as
    // "30".
    for (auto it = storedAfter.cbegin(); it != storedAfter.cend(); ++it)
        QCOMPARE(rig.stored(it.key()), it.value().toString());
    // Asks for the state on the system, not for the IsAutoStart setting, which the row may hold
    // separately in storedAfter.
    QCOMPARE(AppAutoRunUtils::instance()->isAutoRun(), entryAfter);

    // Stored values are written through to the file, not only cached.
    QSettings file(rig.settingsPath(), QSettings::IniFormat);
    // The settings sit in the config group of the INI file; without this the keys below would be
    // looked up at the top level and come back empty.
    file.beginGroup(QStringLiteral("config"));
    for (auto it = storedAfter.cbegin(); it != storedAfter.cend(); ++it) {
        // The marker is skipped because a missing key reads from QSettings as an empty string,
        // which would never equal "absent".
        if (it.value().toString() != QLatin1String("absent"))
            QCOMPARE(file.value(it.key()).toString(), it.value().toString());
    }

    MainWindowPresenter& p = *rig.presenter;
    // From here on the tools are read directly. They can differ from the journal on purpose: a
    // stored veil of 20 is 55 in the window and 20 here.
    QCOMPARE(p.emphasizeView()->transparency(), tools["spotAlpha"].toInt());
    QCOMPARE(p.emphasizeView()->radius(), tools["spotRadius"].toInt());
    QCOMPARE(p.zoomView()->scale(), tools["zoomScale"].toDouble());
    QCOMPARE(p.zoomView()->radius(), tools["zoomRadius"].toInt());
    QCOMPARE(p.zoomView()->transparency(), tools["zoomAlpha"].toInt());
    QCOMPARE(p.digitalLaserView()->radius(), tools["laserRadius"].toInt());
    // The strip position is turned into a colour by the same view the presenter asked, so the test
    // needs no colour values of its own.
    QCOMPARE(p.digitalLaserView()->color(), rig.view.colorAt(tools["laserColor"].toInt()));
    // An empty string means that no tool is on screen: start-up sets the tools up without showing
    // them.
    QCOMPARE(rig.shownTools(), QString());
    // Start-up sends nothing to the remote.
    QCOMPARE(rig.devices.calls, QStringList());
}

// Every numeric setting, one at a time, holding a hostile number in the
// file: the presenter and the tools get it within the setting's range, or the
// reader's default for what is no number; the tools, shown, take it without
// overflow (run under the sanitizers).
void TestPresenterStartup::hostileNumbersAreReadWithinRange_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("hostile");
    // Text rather than a number, because the observers include a factor such as 1.5 and arguments
    // cut out of journal lines.
    QTest::addColumn<QString>("read"); // as the observer below reports it

    struct Row
    {
        const char* key;
        // The entries match the hostile array by index. For MagnifierRegionSize they are 500, 50,
        // 500, 90 and 50: held at the top, held at the bottom, held at the top, the default for
        // text that is no number, and 0 lifted to the bottom.
        const char* expected[5]; // for the hostile values in the order below
    };
    // The two ends of a 32-bit int, a number far beyond any int, a text that is no usable number,
    // and zero. Changing the order here means reordering expected in every row below.
    const char* const hostile[5] = { "2147483647", "-2147483648", "1e308", "nan", "0" };
    // Most keys are held at the nearest end of their range. Colour and countdown have a second
    // rule on top: colour 2147483647 ends as 1 and not as the highest position, while countdown
    // 2147483647 is held at 999 and only values under a minute turn into 30.
    const Row rows[] = {
        { "SplotlightTranspa", { "255", "0", "255", "155", "0" } },
        { "SplotlightRegionSize", { "500", "50", "500", "90", "50" } },
        { "MagnifierMutli", { "5", "1.5", "5", "2", "1.5" } },
        { "MagnifierRegionSize", { "500", "50", "500", "90", "50" } },
        { "MagnifierTranspa", { "255", "0", "255", "0", "0" } },
        { "DigitalLaserRegionSize", { "36", "8", "36", "12", "8" } },
        // Outside the colour strip: position 1, stored.
        { "DigitalLaserColor", { "1", "1", "1", "179", "0" } },
        // Less than a minute: the default, stored.
        { "CountdownTime", { "999", "30", "999", "30", "30" } },
        { "ViewLanguage", { "1", "0", "1", "0", "0" } },
        { "productType", { "4", "0", "4", "0", "0" } },
        { "SelectDeviceType", { "4", "0", "4", "0", "0" } },
        { "S5Click", { "2", "0", "2", "0", "0" } },
        { "S5LongPress", { "2", "0", "2", "0", "0" } },
        { "S6Click", { "2", "0", "2", "0", "0" } },
        { "S6LongPress", { "2", "0", "2", "0", "0" } },
    };
    // Fifteen keys with five values each make 75 rows, named by key and value, for example
    // "CountdownTime nan", so one case can be run alone.
    for (const Row& row : rows) {
        for (int i = 0; i < 5; ++i)
            QTest::addRow("%s %s", row.key, hostile[i]) << row.key << hostile[i] << row.expected[i];
    }
}

// Starts a presenter with one hostile value, shows the tools so that they have to paint with it,
// then reads the value back where it took effect: from the tool, from the presenter, or from the
// view's journal.
void TestPresenterStartup::hostileNumbersAreReadWithinRange()
{
    QFETCH(QString, key);
    QFETCH(QString, hostile);
    QFETCH(QString, read);
    // No installer language and no autostart entry, so the one hostile key is the only thing that
    // differs between rows.
    setInstallerLanguage(0);
    setAutostartEntry(false);
    // The value goes in as text, as an INI file would hold it, so the presenter's own conversion
    // is what gets tested. IsAutoStart is false to match the entry that was just removed.
    PresenterRig rig({ { "IsAppFirstStart", false }, { "IsAutoStart", false }, { key, hostile } });
    MainWindowPresenter& p = *rig.presenter;
    // Showing the tools matters: an extreme radius or factor could do harm only once it reaches
    // the drawing code.
    rig.show(QStringLiteral("laser,spotlight,magnifier"));
    // The long limit leaves room for slow runs under the sanitizers; the wait ends as soon as the
    // window is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(p.digitalLaserView(), 20000));
    QVERIFY(QTest::qWaitForWindowExposed(p.emphasizeView(), 20000));
    // Lets events still in the queue, paints among them, be handled before the values are read.
    QCoreApplication::processEvents();

    // Returns the argument of the latest recorded call of that name. For "setCountdownTime(999)"
    // the part after the bracket is "999)", and dropping the last character leaves "999". With no
    // such call it returns an empty string, which then fails the final comparison.
    const auto last = [&rig](const QString& call) {
        const QStringList calls = rig.view.journal(call);
        return calls.isEmpty() ? QString() : calls.last().section('(', 1).chopped(1);
    };
    // Stays empty if a key is added to the rows without a branch below, so the comparison at the
    // end fails instead of passing unnoticed.
    QString got;
    if (key == "SplotlightTranspa") {
        got = QString::number(p.emphasizeView()->transparency());
        // The window has a floor of 55 that the tool lacks: for a value read as 0 the tool holds 0
        // and the window shows 55, while 255 is the same in both.
        QCOMPARE(last("setSplotlightTranspa"), QString::number(qMax(55, read.toInt())));
    } else if (key == "SplotlightRegionSize") {
        got = QString::number(p.emphasizeView()->radius());
    } else if (key == "MagnifierMutli") {
        // QString::number drops needless decimals, so a factor of 5.0 becomes "5" and 1.5 stays
        // "1.5", the same form the journal uses.
        got = QString::number(p.zoomView()->scale());
        QCOMPARE(last("setMagnifierMutli"), read);
    } else if (key == "MagnifierRegionSize") {
        got = QString::number(p.zoomView()->radius());
    } else if (key == "MagnifierTranspa") {
        got = QString::number(p.zoomView()->transparency());
    } else if (key == "DigitalLaserRegionSize") {
        got = QString::number(p.digitalLaserView()->radius());
    } else if (key == "DigitalLaserColor") {
        // Read from the journal because the tool holds a finished colour, from which the strip
        // position can't be read directly.
        got = last("setDigitalLaserColor");
    } else if (key == "CountdownTime") {
        got = last("setCountdownTime");
    } else if (key == "ViewLanguage") {
        got = last("setViewLanguage");
    } else if (key == "productType") {
        got = last("setProductTypePage");
    } else if (key == "SelectDeviceType") {
        // SelectDeviceType has no effect that shows at start-up, so a device notice is sent to
        // make the presenter use it.
        emit rig.devices.signalHasDevice(false, 0);
        // Two outcomes are possible. If the presenter opened the selection dialog, the stored type
        // counted as 0; otherwise the type it used is the argument of setDevicePenType.
        got = rig.view.journal("showSelectDeviceDialog").isEmpty() ? last("setDevicePenType") : "0";
    } else if (key == "S5Click") {
        got = QString::number(p.s5Click());
    } else if (key == "S5LongPress") {
        got = QString::number(p.s5LongPress());
    } else if (key == "S6Click") {
        got = QString::number(p.s6Click());
    } else if (key == "S6LongPress") {
        got = QString::number(p.s6LongPress());
    }
    QCOMPARE(got, read);

    // What only the readers bounded stays in the file as it was.
    const bool replaced = (key == "DigitalLaserColor" && read == "1" && hostile != "1")
        || (key == "CountdownTime" && read == "30" && hostile != "nan");
    // Only two corrections are written back: a colour moved to 1 and a countdown raised to 30. A
    // countdown of -2147483648 is therefore stored as 30, whereas 2147483647 is used as 999 but
    // stays in the file. "nan" also reads as 30, but through the reader's default, so the file
    // keeps "nan".
    QCOMPARE(rig.stored(key), replaced ? read : hostile);
}

void TestPresenterStartup::setters_data()
{
    // The model is stored before start-up, because some setters send to the remote on one model
    // and stay silent on another.
    QTest::addColumn<int>("model");
    // A setter's name and up to two arguments, separated by spaces; setters() splits the text and
    // picks the method by name.
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("key"); // empty: nothing stored
    QTest::addColumn<QString>("value");
    // Everything the remote may receive, in order; an empty list means the setter must send
    // nothing.
    QTest::addColumn<QStringList>("sent");

    // The flag is on for choice 0 only: the two rows that follow expect false for 2 and for 1.
    QTest::newRow("S5 click default sends the S5 flag on")
        << 3 << "setS5Click 0"
        << "S5Click"
        << "0" << QStringList { "enableKeyS5OpenMouse(true)" };
    QTest::newRow("S5 click shortcut sends it off") << 3 << "setS5Click 2"
                                                    << "S5Click"
                                                    << "2" << QStringList { "enableKeyS5OpenMouse(false)" };
    QTest::newRow("S5 click disabled sends it off") << 1 << "setS5Click 1"
                                                    << "S5Click"
                                                    << "1" << QStringList { "enableKeyS5OpenMouse(false)" };
    // The same rule as for S5 click: 0 sends true, and 2 sends false.
    QTest::newRow("S6 long press default sends the S6 flag on")
        << 3 << "setS6LongPress 0"
        << "S6LongPress"
        << "0" << QStringList { "enableKeyS6LongPress(true)" };
    QTest::newRow("S6 long press shortcut sends it off")
        << 3 << "setS6LongPress 2"
        << "S6LongPress"
        << "2" << QStringList { "enableKeyS6LongPress(false)" };
    // Of the four key choices only S5 click and S6 long press have a flag on the remote; this one
    // and S6 click are just stored.
    QTest::newRow("S5 long press sends nothing") << 3 << "setS5LongPress 2"
                                                 << "S5LongPress"
                                                 << "2" << QStringList();
    QTest::newRow("S6 click sends nothing") << 3 << "setS6Click 1"
                                            << "S6Click"
                                            << "1" << QStringList();
    // The 0 in the middle must survive: the text is stored as given, with no part dropped or
    // tidied.
    QTest::newRow("shortcut is stored unchanged") << 3 << "setShortcutKeyS5Click 162+0+67"
                                                  << "ShortcutKeyS5Click"
                                                  << "162+0+67" << QStringList();
    QTest::newRow("S6 long-press shortcut") << 3 << "setShortcutKeyS6LongPress 91"
                                            << "ShortcutKeyS6LongPress"
                                            << "91" << QStringList();
    // For setViewLanguage the second number is not an argument. It is the installer language
    // expected after the call.
    QTest::newRow("English records the installer language 1033") << 0 << "setViewLanguage 1 1033"
                                                                 << "ViewLanguage"
                                                                 << "1" << QStringList();
    QTest::newRow("Chinese records 2052") << 1 << "setViewLanguage 0 2052"
                                          << "ViewLanguage"
                                          << "0" << QStringList();
    // The number is stored as it came, 7, while the installer record can only be one of two values
    // and gets 1033.
    QTest::newRow("any other language counts as English") << 1 << "setViewLanguage 7 1033"
                                                          << "ViewLanguage"
                                                          << "7" << QStringList();
    QTest::newRow("model") << 0 << "setProductType 4"
                           << "productType"
                           << "4" << QStringList();
    QTest::newRow("countdown minutes") << 0 << "setCountdownTime 12"
                                       << "CountdownTime"
                                       << "12" << QStringList();
    // The argument 0 is turned into a bool before the call, which is why the stored text is
    // "false" and not "0".
    QTest::newRow("autostart setting only") << 0 << "setIsAutoStart 0"
                                            << "IsAutoStart"
                                            << "false" << QStringList();
    // Nothing is stored for the device switches from here on; their whole effect is the call sent
    // to the remote.
    QTest::newRow("low power kept off on model 3") << 3 << "setDeviceDisableLowPower 1"
                                                   << ""
                                                   << "" << QStringList { "setBleModeActive(true)" };
    QTest::newRow("low power allowed on model 3") << 3 << "setDeviceDisableLowPower 0"
                                                  << ""
                                                  << "" << QStringList { "setBleModeActive(false)" };
    // The same request as on model 3, but on this model it must not reach the remote.
    QTest::newRow("low power on model 4 sends nothing") << 4 << "setDeviceDisableLowPower 1"
                                                        << ""
                                                        << "" << QStringList();
    // The first number is reduced to on or off, so 2 arrives as true. The second passes unchanged,
    // and is still sent when the first is 0.
    QTest::newRow("countdown shake on") << 3 << "setDeviceCountdownTimeShake 2 15"
                                        << ""
                                        << "" << QStringList { "setCountDownShakeStatus(true, 15)" };
    QTest::newRow("countdown shake off") << 3 << "setDeviceCountdownTimeShake 0 15"
                                         << ""
                                         << "" << QStringList { "setCountDownShakeStatus(false, 15)" };
    QTest::newRow("pointer speed") << 3 << "setDeviceCpi 3 5"
                                   << ""
                                   << "" << QStringList { "setCpi(3, 5)" };
    QTest::newRow("laser level") << 3 << "setDevicePhysicalLaserLevel 2"
                                 << ""
                                 << "" << QStringList { "setPhysicalLaserLevel(2)" };
    QTest::newRow("spotlight switch") << 3 << "setDeviceSplotlight 0"
                                      << ""
                                      << "" << QStringList { "enableSplotlight(false)" };
    QTest::newRow("magnifier switch") << 3 << "setDeviceMagnifier 1"
                                      << ""
                                      << "" << QStringList { "enableMagnifier(true)" };
    QTest::newRow("digital laser switch") << 3 << "setDeviceDigitallaser 1"
                                          << ""
                                          << "" << QStringList { "enableDigitallaser(true)" };
    QTest::newRow("motion data switch") << 3 << "setDeviceMouseOffsets 1"
                                        << ""
                                        << "" << QStringList { "enableMouseOffsets(true)" };
    // Runs both the arrival and the removal notice, and expects no call, no stored value and no
    // view change.
    QTest::newRow("interface notices do nothing") << 3 << "deviceInterfaceArrived"
                                                  << ""
                                                  << "" << QStringList();
}

// Calls one setter on a started presenter and checks both that its effect happened and that
// nothing else did.
void TestPresenterStartup::setters()
{
    QFETCH(int, model);
    QFETCH(QString, call);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QStringList, sent);

    PresenterRig rig({ { "IsAppFirstStart", false }, { "productType", model } });
    // Drops what start-up showed, so that the journal check at the end sees only the setter's own
    // calls.
    rig.view.clear();
    // Taken after start-up, which may store values itself; taken earlier, those would look like
    // the setter's work.
    const QVariantMap before = rig.settings->values();

    MainWindowPresenter& p = *rig.presenter;
    const QStringList parts = call.split(' ');
    const QString op = parts.at(0);
    // value() gives an empty string for a missing part, and that converts to 0, so calls with
    // fewer arguments need no special case.
    const int a = parts.value(1).toInt();
    const int b = parts.value(2).toInt();
    if (op == "setS5Click")
        p.setS5Click(a);
    else if (op == "setS5LongPress")
        p.setS5LongPress(a);
    else if (op == "setS6Click")
        p.setS6Click(a);
    else if (op == "setS6LongPress")
        p.setS6LongPress(a);
    else if (op == "setShortcutKeyS5Click")
        p.setShortcutKeyS5Click(parts.value(1));
    else if (op == "setShortcutKeyS6LongPress")
        p.setShortcutKeyS6LongPress(parts.value(1));
    else if (op == "setViewLanguage") {
        // With the record gone, the number read back after the call can only come from this call
        // and not from an earlier row.
        setInstallerLanguage(0);
        p.setViewLanguage(a);
        QCOMPARE(AppLanguageUtils::instance()->getLanguage(), b);
    } else if (op == "setProductType")
        p.setProductType(a);
    else if (op == "setCountdownTime")
        p.setCountdownTime(a);
    else if (op == "setIsAutoStart")
        p.setIsAutoStart(a != 0);
    else if (op == "setDeviceDisableLowPower")
        p.setDeviceDisableLowPower(a != 0);
    else if (op == "setDeviceCountdownTimeShake")
        p.setDeviceCountdownTimeShake(a, b);
    else if (op == "setDeviceCpi")
        p.setDeviceCpi(a, b);
    else if (op == "setDevicePhysicalLaserLevel")
        p.setDevicePhysicalLaserLevel(a);
    else if (op == "setDeviceSplotlight")
        p.setDeviceSplotlight(a != 0);
    else if (op == "setDeviceMagnifier")
        p.setDeviceMagnifier(a != 0);
    else if (op == "setDeviceDigitallaser")
        p.setDeviceDigitallaser(a != 0);
    else if (op == "setDeviceMouseOffsets")
        p.setDeviceMouseOffsets(a != 0);
    else if (op == "deviceInterfaceArrived") {
        p.deviceInterfaceArrived("/dev/hidraw3");
        p.deviceInterfaceRemoved("/dev/hidraw3");
    } else
        QFAIL(qPrintable("unknown call " + op));

    // The remote's list is not cleared before the call, so this also relies on start-up having
    // sent nothing.
    QCOMPARE(rig.devices.calls, sent);
    QVariantMap expected = before;
    if (!key.isEmpty()) {
        QCOMPARE(rig.stored(key), value);
        // The changed key is checked by itself and then taken out of both maps. What remains must
        // be identical, which catches a setter that writes a second key.
        expected.remove(key);
    }
    QVariantMap after = rig.settings->values();
    after.remove(key);
    QCOMPARE(after, expected); // no other key written
    QCOMPARE(rig.view.journal(), QStringList()); // none of these keys reaches the view
}

void TestPresenterStartup::settingChanges_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QStringList>("journal");
    // Names the tool property to compare with the new value. Empty means that nothing may change,
    // and the veil and laser colour are compared with their earlier values.
    QTest::addColumn<QString>("tool"); // which tool property must now equal value
    // A stored 150 for every key that has one before the change.
    QTest::newRow("spotlight veil") << "SplotlightTranspa" << QVariant(200)
                                    << QStringList { "setSplotlightTranspa(200)" } << "spotAlpha";
    // A change while running skips the floor that start-up applies: 20 is shown as 20 here, where
    // start-up would show 55.
    QTest::newRow("spotlight veil below 55 reaches the tool as it is")
        << "SplotlightTranspa" << QVariant(20) << QStringList { "setSplotlightTranspa(20)" } << "spotAlpha";
    QTest::newRow("spotlight size") << "SplotlightRegionSize" << QVariant(300) << QStringList()
                                    << "spotRadius";
    // The factor is journalled in its shortest form, so 3.0 is expected as 3.
    QTest::newRow("magnifier factor")
        << "MagnifierMutli" << QVariant(3.0) << QStringList { "setMagnifierMutli(3)" } << "zoomScale";
    QTest::newRow("magnifier size") << "MagnifierRegionSize" << QVariant(210) << QStringList()
                                    << "zoomRadius";
    QTest::newRow("magnifier veil") << "MagnifierTranspa" << QVariant(60) << QStringList() << "zoomAlpha";
    QTest::newRow("laser size") << "DigitalLaserRegionSize" << QVariant(30) << QStringList() << "laserRadius";
    // A colour change takes two steps: the presenter first asks the view for the colour at
    // position 42, then shows that position.
    QTest::newRow("laser colour") << "DigitalLaserColor" << QVariant(42)
                                  << QStringList { "digitalLaserColorAt(42)", "setDigitalLaserColor(42)" }
                                  << "laserColor";
    QTest::newRow("same value as stored changes nothing")
        << "SplotlightTranspa" << QVariant(150) << QStringList() << "";
    // The stored number 150 and the text "150" count as equal, so no change is announced when a
    // value arrives in another type.
    QTest::newRow("same value as text changes nothing")
        << "DigitalLaserColor" << QVariant("150") << QStringList() << "";
    QTest::newRow("another key reaches nothing")
        << "LogDate" << QVariant("2026-12-16") << QStringList() << "";
    // This differs from the real key in its first letter alone, and must not be taken for it.
    QTest::newRow("keys are case-sensitive") << "splotlightTranspa" << QVariant(90) << QStringList() << "";
}

// Writes one key through the settings object and follows the change to the view and to the tool,
// without calling the presenter.
void TestPresenterStartup::settingChanges()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(QStringList, journal);
    QFETCH(QString, tool);

    // The two 150s are what the "same value" rows write again. The factor starts at 1.5, so
    // writing 3.0 is a real change.
    PresenterRig rig({ { "IsAppFirstStart", false },
                       { "SplotlightTranspa", 150 },
                       { "DigitalLaserColor", 150 },
                       { "MagnifierMutli", 1.5 } });
    rig.view.clear();
    MainWindowPresenter& p = *rig.presenter;
    // Remembered before the write for the rows that expect no effect.
    const int spotAlpha = p.emphasizeView()->transparency();
    const QColor laserColor = p.digitalLaserView()->color();

    // The journal is compared straight after this without running the event loop, so the change
    // has to reach the view within the call itself.
    rig.settings->setValue(key, value);
    QCOMPARE(rig.view.journal(), journal);

    if (tool == "spotAlpha")
        QCOMPARE(p.emphasizeView()->transparency(), value.toInt());
    else if (tool == "spotRadius")
        QCOMPARE(p.emphasizeView()->radius(), value.toInt());
    else if (tool == "zoomScale")
        QCOMPARE(p.zoomView()->scale(), value.toDouble());
    else if (tool == "zoomRadius")
        QCOMPARE(p.zoomView()->radius(), value.toInt());
    else if (tool == "zoomAlpha")
        QCOMPARE(p.zoomView()->transparency(), value.toInt());
    else if (tool == "laserRadius")
        QCOMPARE(p.digitalLaserView()->radius(), value.toInt());
    else if (tool == "laserColor")
        QCOMPARE(p.digitalLaserView()->color(), rig.view.colorAt(value.toInt()));
    else {
        // Reached only by rows with an empty tool name.
        QCOMPARE(p.emphasizeView()->transparency(), spotAlpha);
        QCOMPARE(p.digitalLaserView()->color(), laserColor);
    }
}

// setDeviceShake takes another route than setDeviceCountdownTimeShake, which does reach the remote
// in the setters test.
void TestPresenterStartup::deviceShakeGoesToTheOlderStack()
{
    PresenterRig rig({ { "IsAppFirstStart", false }, { "productType", 3 } });
    // The older stack holds no device: it logs the request and sends nothing.
    QTest::ignoreMessage(QtDebugMsg, "setCountDownShakeStatus: 1 5");
    rig.presenter->setDeviceShake(5);
    QCOMPARE(rig.devices.calls, QStringList());
    // The request must not open the older stack as a side effect.
    QCOMPARE(DeviceManager::instance()->isOpen(), false);
}

void TestPresenterStartup::autoStartBox_data()
{
    QTest::addColumn<bool>("entryBefore");
    // When true, the test blocks the autostart folder so that writing the entry has to fail.
    QTest::addColumn<bool>("brokenConfig"); // the entry cannot be written
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("entryAfter");
    QTest::addColumn<QStringList>("journal");

    // The box already agrees with the disk, so the view gets no call.
    QTest::newRow("checked while the entry exists changes nothing")
        << true << false << true << true << QStringList();
    QTest::newRow("checked writes the entry") << false << false << true << true << QStringList();
    QTest::newRow("unchecked switches the entry off") << true << false << false << false << QStringList();
    // The one row where the view is called: the user's tick could not be carried out, so the
    // presenter sets the box back to unchecked.
    QTest::newRow("a failed write puts the box back")
        << false << true << true << false << QStringList { "setAutoStartChecked(false)" };
}

// Acts out a click on the autostart box and checks the entry on disk, the box in the view and the
// stored setting separately.
void TestPresenterStartup::autoStartBox()
{
    QFETCH(bool, entryBefore);
    QFETCH(bool, brokenConfig);
    QFETCH(bool, checked);
    QFETCH(bool, entryAfter);
    QFETCH(QStringList, journal);

    setAutostartEntry(entryBefore);
    // The setting says what is already true, so start-up touches nothing.
    PresenterRig rig({ { "IsAppFirstStart", false }, { "IsAutoStart", entryBefore } });
    // Confirms the starting point: start-up must have left the entry as prepared, or the result
    // after the click would prove nothing.
    QCOMPARE(AppAutoRunUtils::instance()->isAutoRun(), entryBefore);
    rig.view.clear();

    const QString autostartDir = QFileInfo(Autostart::entryPath()).absolutePath();
    if (brokenConfig) {
        // The folder is replaced by a plain file of the same name, so neither the folder nor an
        // entry inside it can be created. This works without changing permissions.
        QDir(autostartDir).removeRecursively();
        // The file is closed when this block ends, before the box is handled, but it stays on
        // disk.
        QFile blocker(autostartDir);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    rig.presenter->onCheckBoxAutoStart(checked);
    // The blocker is removed before the comparisons, because a failed one returns at once and
    // would leave the file in the way of later tests. The check also shows that the blocker was
    // still there during the click.
    if (brokenConfig)
        QVERIFY(QFile::remove(autostartDir));

    QCOMPARE(AppAutoRunUtils::instance()->isAutoRun(), entryAfter);
    QCOMPARE(rig.view.journal(), journal);
    // The box never stores the setting itself.
    QCOMPARE(rig.stored("IsAutoStart"), QVariant(entryBefore).toString());
}

// Supplies main() and the application object that the tool windows need. The moc include after it
// is required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestPresenterStartup)
#include "tst_presenter_startup.moc"
