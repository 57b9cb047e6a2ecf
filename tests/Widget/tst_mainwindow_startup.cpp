// The main window's construction with its real presenter, and the page
// navigation of the tab bar and the tool list, in both families.

#include "MainWindowRig.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QtTest>

namespace {

// The stored value as text; "absent" for a key never stored.
QString storedText(const MainWindowRig& rig, const QString& key)
{
    const QVariant value = rig.settings->value(key);
    return value.isValid() ? value.toString() : QStringLiteral("absent");
}

const char* familyOf(bool is2k)
{
    return is2k ? "2k" : "1920";
}

} // namespace

class TestMainWindowStartup : public QObject
{
    Q_OBJECT

private slots:
    void startup_data();
    void startup();
    void statusBeforeAnyReportIsDefined_data();
    void statusBeforeAnyReportIsDefined();
    void countdownField_data();
    void countdownField();
    void navigation_data();
    void navigation();
    void checkingATabFromCodeSwitchesNothing();
};

void TestMainWindowStartup::startup_data()
{
    QTest::addColumn<bool>("is2k");
    QTest::addColumn<int>("storedModel"); // 0: none stored
    for (const bool is2k : { false, true }) {
        const char* family = is2k ? "2k" : "1920";
        QTest::addRow("%s no model", family) << is2k << 0;
        QTest::addRow("%s model 3", family) << is2k << 3;
    }
}

void TestMainWindowStartup::startup()
{
    QFETCH(bool, is2k);
    QFETCH(int, storedModel);
    QVariantMap stored;
    if (storedModel)
        stored.insert(QStringLiteral("SelectDeviceType"), storedModel);
    MainWindowRig rig(familyOf(is2k), stored);
    const MainWindowForm& ui = rig.ui;

    QVERIFY(rig.window->presenter());
    QCOMPARE(ui.stackedWidget->currentIndex(), 0);
    QCOMPARE(ui.stackedWidgetModeSettings->currentIndex(), 0);
    QCOMPARE(ui.stackedWidgetFileShare->currentIndex(), 0);
    QCOMPARE(ui.mLabelShowVersion->text(), QStringLiteral("2.0.4"));
    QVERIFY(!ui.mButtonLocalFileShare->isEnabled());

    QWidget* const testWidgets[]
        = { ui.mEditShakeTime, ui.mButtonShake, ui.mEditCurValue, ui.mEditSetValue2, ui.mEditCurValue2,
            ui.label1,         ui.label2,       ui.label3,        ui.pushButton };
    for (QWidget* widget : testWidgets)
        QVERIFY2(widget->isHidden(), qPrintable(widget->objectName()));
    if (!is2k) {
        QVERIFY(ui.mButtonPrintKeyDlg->isHidden());
        QVERIFY(ui.lineEdit->isHidden());
    }

    if (storedModel) {
        // The model is applied: stored for the presenter and its pages in
        // place, but the window is not shown before the event loop runs (the
        // program starts it hidden; the device check shows it).
        QCOMPARE(storedText(rig, QStringLiteral("productType")), QString::number(storedModel));
        QCOMPARE(ui.stackedWidgetPenSettings->currentIndex(), storedModel > 2 ? 1 : 0);
        QVERIFY(rig.window->isHidden());
        QVERIFY(!rig.window->testAttribute(Qt::WA_WState_Created));
    } else {
        QCOMPARE(storedText(rig, QStringLiteral("productType")), QStringLiteral("absent"));
        QVERIFY(rig.window->isHidden());
    }
}

void TestMainWindowStartup::statusBeforeAnyReportIsDefined_data()
{
    QTest::addColumn<bool>("is2k");
    QTest::addRow("1920") << false;
    QTest::addRow("2k") << true;
}

// The presenter's start-up already works the window (the language switch
// reads the last status) before any status has been shown: what it reads
// then is the status the form shows, remote not connected.
void TestMainWindowStartup::statusBeforeAnyReportIsDefined()
{
    QFETCH(bool, is2k);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ini"));
    {
        // A stored countdown of 0 is replaced, early in the presenter's
        // start-up: a change the test can listen to.
        QSettings file(path, QSettings::IniFormat);
        file.setValue(QStringLiteral("config/IsAppFirstStart"), false);
        file.setValue(QStringLiteral("config/IsAutoStart"), false);
        file.setValue(QStringLiteral("config/CountdownTime"), 0);
    }
    DataManager settings(path);
    FakeDeviceManager devices;
    int statusDuringStartup = -100;
    connect(&settings, &DataManager::signalPropChanged, this, [&](const QString& key) {
        if (key != QLatin1String("CountdownTime"))
            return;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* window = qobject_cast<MainWindowBase*>(widget))
                statusDuringStartup = static_cast<MainWindowView*>(window)->deviceStatus();
        }
    });
    MainWindowBase* window = nullptr;
    if (is2k)
        window = new MainWindow2k(&devices, &settings);
    else
        window = new MainWindow1920(&devices, &settings);
    QCOMPARE(settings.value(QStringLiteral("CountdownTime")).toInt(), 30);
    QCOMPARE(statusDuringStartup, 1);

    MainWindowPresenter* presenter = window->presenter();
    delete window;
    delete presenter->zoomView();
    delete presenter->screenAnnotation();
    delete presenter;
}

void TestMainWindowStartup::countdownField_data()
{
    QTest::addColumn<bool>("is2k");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    const struct
    {
        const char* typed;
        const char* shown;
    } rows[] = {
        { "1", "1" },  { "30", "30" }, { "999", "999" }, { "1000", "100" }, { "0", "" },     { "012", "12" },
        { "-5", "5" }, { "+5", "5" },  { "5a", "5" },    { "abc", "" },     { "1.5", "15" }, { " 7", "7" },
    };
    for (const bool is2k : { false, true }) {
        for (const auto& row : rows)
            QTest::addRow("%s '%s'", is2k ? "2k" : "1920", row.typed) << is2k << row.typed << row.shown;
    }
}

// The minutes field takes the whole numbers 1 to 999 as typed by the user.
void TestMainWindowStartup::countdownField()
{
    QFETCH(bool, is2k);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    MainWindowRig rig(familyOf(is2k));
    QLineEdit* edit = rig.ui.mEditCountdownTime;
    edit->clear();
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), shown);
    // It may be emptied again.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(edit->text(), QString());
}

void TestMainWindowStartup::navigation_data()
{
    QTest::addColumn<bool>("is2k");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("page"); // -1: unchanged
    QTest::addColumn<int>("strip"); // 1 shown, 0 hidden, -1 unchanged
    QTest::addColumn<int>("toolPanel"); // -1: unchanged
    const struct
    {
        const char* button;
        int page;
        int strip;
        int toolPanel;
    } rows[] = {
        { "mRadioButtonGeneralSettings", 0, 1, -1 },
        { "mRadioButtonFunction", 1, 0, -1 },
        { "mRadioButtonFileShare", 2, 1, -1 },
        { "mRadioButtonSupportAndService", 3, 1, -1 },
        { "mButtonModeSettingsSplotlight", -1, -1, 0 },
        { "mButtonModeSettingsMagnifier", -1, -1, 1 },
        { "mButtonModeSettingsDigitalLaser", -1, -1, 2 },
        { "mButtonModeSettingsSplotlightV1", -1, -1, 0 },
        { "mButtonModeSettingsMagnifierV1", -1, -1, 1 },
        // Without a physical laser the laser button opens the digital laser.
        { "mButtonModeSettingsDigitalLaserV1", -1, -1, 2 },
    };
    for (const bool is2k : { false, true }) {
        for (const auto& row : rows) {
            QTest::addRow("%s %s", is2k ? "2k" : "1920", row.button)
                << is2k << row.button << row.page << row.strip << row.toolPanel;
        }
    }
}

void TestMainWindowStartup::navigation()
{
    QFETCH(bool, is2k);
    QFETCH(QString, button);
    QFETCH(int, page);
    QFETCH(int, strip);
    QFETCH(int, toolPanel);
    MainWindowRig rig(familyOf(is2k));
    const MainWindowForm& ui = rig.ui;
    auto* clicked = rig.window->findChild<QAbstractButton*>(button);
    QVERIFY(clicked);
    rig.devices.calls.clear(); // what start-up sent

    // Start from states that every row changes, so "unchanged" shows.
    for (int startPage : { 1, 2 }) {
        for (bool stripShown : { false, true }) {
            ui.stackedWidget->setCurrentIndex(startPage);
            ui.frameDongleRemind->setVisible(stripShown);
            ui.stackedWidgetModeSettings->setCurrentIndex(3);
            clicked->click();
            QCOMPARE(ui.stackedWidget->currentIndex(), page < 0 ? startPage : page);
            QCOMPARE(!ui.frameDongleRemind->isHidden(), strip < 0 ? stripShown : strip == 1);
            QCOMPARE(ui.stackedWidgetModeSettings->currentIndex(), toolPanel < 0 ? 3 : toolPanel);
        }
    }
    // Nothing is stored by a page switch.
    QCOMPARE(storedText(rig, QStringLiteral("productType")), QStringLiteral("absent"));
    QCOMPARE(rig.devices.calls, QStringList());
}

void TestMainWindowStartup::checkingATabFromCodeSwitchesNothing()
{
    for (const bool is2k : { false, true }) {
        MainWindowRig rig(familyOf(is2k));
        rig.ui.mRadioButtonFunction->setChecked(true);
        rig.ui.mRadioButtonSupportAndService->setChecked(true);
        QCOMPARE(rig.ui.stackedWidget->currentIndex(), 0);
        QVERIFY(!rig.ui.frameDongleRemind->isHidden());
    }
}

QTEST_MAIN(TestMainWindowStartup)
#include "tst_mainwindow_startup.moc"
