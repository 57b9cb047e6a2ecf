// The main window's own behaviour in both layout families: connection status,
// battery gauge, manuals, the key-function choosers, the countdown, the file
// sharing page and the dialogs it opens.

#include "BlackFullScreenDialog.h"
#include "BlackScreenDialogBase.h"
#include "BleConnectDialogBase.h"
#include "HidDeviceMonitor.h"
#include "KeyFuncChooser.h"
#include "MainWindowRig.h"
#include "PrintKeyDialogBase.h"
#include "RecordingBluetoothSettings.h"
#include "SelectDeviceDialogBase.h"
#include "StatusLine.h"
#include "ShowQRCodeDialogBase.h"
#include "UpdateDialogBase.h"
#include "UploadFileStatusDialogBase.h"
#include "WorkModeDialogBase.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QtTest>

#include <sys/stat.h>

namespace {

// Declares the family column ahead of the test's own columns, so each row that follows must stream
// "1920" or "2k" first and its other values after it, in column order.
void addFamilies()
{
    QTest::addColumn<QString>("family");
}

// Takes the page at index 0 of the host. An empty host or a page of another class gives null,
// because both QStackedWidget::widget and qobject_cast answer null then. Most callers use the
// result at once, so a null here shows up as a crash in the test and not as a failed check.
KeyFuncChooser* chooserIn(QStackedWidget* host)
{
    return qobject_cast<KeyFuncChooser*>(host->widget(0));
}

// A window over stored choices of its four choosers; the choices, the hosts
// and the settings keys all in the order S5 click, S5 long press, S6 click,
// S6 long press.
struct ChooserRig : MainWindowRig
{
    // stored needs four entries in the order of keys. They go to the base as settings, so they are
    // handed over before any member here exists. That works for keys because it is static; hosts
    // could not be used in this list.
    ChooserRig(const QString& family, const QVariantList& stored)
        : MainWindowRig(family,
                        { { keys[0], stored[0] },
                          { keys[1], stored[1] },
                          { keys[2], stored[2] },
                          { keys[3], stored[3] } })
    { }

    // i runs from 0 to 3 and is not checked.
    KeyFuncChooser* chooser(int i) const { return chooserIn(hosts[i]); }

    static constexpr const char* keys[4] = { "S5Click", "S5LongPress", "S6Click", "S6LongPress" };
    // Filled after the base is complete, which it has to be, as the pointers are read from the
    // base's ui. Index i here belongs to keys[i] and to entry i of every stored or after list in
    // the chooser tests.
    QStackedWidget* const hosts[4] = { ui.stackedWidgetS5Click, ui.stackedWidgetS5LongPress,
                                       ui.stackedWidgetS6Click, ui.stackedWidgetS6LongPress };
};

// Kept outside the test class because a Qt message handler is a plain function pointer and cannot
// carry state. Tests clear it before they install the recorder.
QString messages;

// Adds a line end to each message, so a test can match the end of a message too. Nothing is passed
// on to the handler that was there before, so while this one is installed the messages appear
// nowhere else.
void recordMessage(QtMsgType, const QMessageLogContext&, const QString& text)
{
    messages += text + QLatin1Char('\n');
}

} // namespace

// Qt Test runs the slots in the order they are declared, and a slot with a partner ending in _data
// runs once for each row of that partner. Tests build their own window rigs, but some state
// belongs to the whole process: the message handler, the environment, the event source and the
// single black cover. Tests that change the first three put them back, and tests that check
// whether a dialog appears hide it first, so that a dialog left open earlier cannot pass for the
// result.
class TestMainWindowBehaviour : public QObject
{
    Q_OBJECT

private slots:
    // Runs before the other slots, which the check depends on: the message is expected once per
    // process, so a window built earlier would already have used it up and the count would be 0.
    void initTestCase();
    void windowDragsByItsTitleBar_data();
    void windowDragsByItsTitleBar();
    void connectionStatus_data();
    void connectionStatus();
    void bleButtonFollowsLanguage_data();
    void bleButtonFollowsLanguage();
    void batteryGauge_data();
    void batteryGauge();
    void manualPicture_data();
    void manualPicture();
    void modelPages_data();
    void modelPages();

    void choosersLoadStoredChoices_data();
    void choosersLoadStoredChoices();
    void choosersStayLinked_data();
    void choosersStayLinked();
    void expandingOneChooserCollapsesTheOthers_data();
    void expandingOneChooserCollapsesTheOthers();
    void recordedShortcutIsStored();

    void countdownStartsAndStops_data();
    void countdownStartsAndStops();
    void stopRightAfterStartEndsTheCountdown();
    void countdownEndReleasesTheLowPowerLock();
    void blackCoverThroughTheView();

    void uploadChecksThePath_data();
    void uploadChecksThePath();
    void typedPathUploads_data();
    void typedPathUploads();
    void longPathClearOfTheBrowseButton_data();
    void longPathClearOfTheBrowseButton();
    void cancelPutsTheButtonBackAtOnce();
    void fileChooserIsReused();
    void fileChooserOpensOnTheDesktop_data();
    void fileChooserOpensOnTheDesktop();
    void uploadStateSurvivesALanguageSwitch();

    void failedNoticeMonitorIsOnlyLogged();

    void dialogOperationsOpenTheFamilysDialog_data();
    void dialogOperationsOpenTheFamilysDialog();
    void selectDeviceDialogShowsAndHidesOnce();
    void keyViewerOnlyWhileShown();
    void bluetoothButtonOpensSettingsOnce_data();
    void bluetoothButtonOpensSettingsOnce();
    void controlsSetWithoutFlowingBack();
};

void TestMainWindowBehaviour::initTestCase()
{
    // No tray host offscreen: the first window says so, once.
    messages.clear();
    // The recorder stays in place while both windows are built and destroyed, and the two are
    // alive together. A message given per window would be counted twice.
    QtMessageHandler previous = qInstallMessageHandler(recordMessage);
    {
        MainWindowRig first("1920");
        MainWindowRig second("2k");
    }
    // Put back before the comparison, because a failing QCOMPARE leaves the function at once and
    // the recorder would then swallow the messages of all later tests.
    qInstallMessageHandler(previous);
    QCOMPARE(messages.count("no system tray"), 1);
}

// Three starting points in each family move the window, one of them with the right button, to show
// that dragging is not tied to the left one. The status strip is the counter-example, where the
// window must stay put.
void TestMainWindowBehaviour::windowDragsByItsTitleBar_data()
{
    addFamilies();
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("button");
    for (const char* family : { "1920", "2k" }) {
        const QString f = QString::fromLatin1(family);
        QTest::addRow("%s title bar", family) << f << "frameNav" << int(Qt::LeftButton);
        QTest::addRow("%s title", family) << f << "mLabelTitle" << int(Qt::LeftButton);
        QTest::addRow("%s battery, right button", family)
            << f << "mLabelBatteryImage" << int(Qt::RightButton);
        QTest::addRow("%s status strip", family) << f << "frameDongleRemind" << int(Qt::LeftButton);
    }
}

// Sends the mouse events straight to the window, with positions worked out from a named child. The
// child itself sees none of them, so what is tested is how the window judges the place of the
// press.
void TestMainWindowBehaviour::windowDragsByItsTitleBar()
{
    QFETCH(QString, family);
    QFETCH(QString, start);
    QFETCH(int, button);

    MainWindowRig rig(family);
    rig.window->move(100, 100);
    // Looked up by object name, as the row holds the name as text; a renamed widget gives null and
    // fails the next check.
    auto* widget = rig.window->findChild<QWidget*>(start);
    QVERIFY(widget);
    // The press as the window receives it when no child takes it.
    const QPoint local = widget->mapTo(rig.window, QPoint(widget->width() / 2, 2));
    // The drag is described in screen coordinates because the window moves under the pointer. A
    // point fixed in window coordinates would shift along with the window after the first move.
    const QPoint global = rig.window->mapToGlobal(local);
    // Works out the window position afresh for each event, from wherever the window is by then, so
    // local and global positions agree as they do for real input.
    const auto send = [&](QEvent::Type type, const QPoint& at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, rig.window->mapFromGlobal(at), at, Qt::MouseButton(button), buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(rig.window, &event);
    };
    send(QEvent::MouseButtonPress, global, Qt::MouseButton(button));
    send(QEvent::MouseMove, global + QPoint(30, 20), Qt::MouseButton(button));
    // Both moves are measured from the press, not from each other. Starting at (100, 100) the
    // window must end at (150, 125); code that added up the offsets of the two moves would end at
    // (180, 145).
    send(QEvent::MouseMove, global + QPoint(50, 25), Qt::MouseButton(button));
    send(QEvent::MouseButtonRelease, global + QPoint(50, 25), Qt::NoButton);
    const bool drags = start != "frameDongleRemind";
    QCOMPARE(rig.window->pos(), drags ? QPoint(150, 125) : QPoint(100, 100));
}

void TestMainWindowBehaviour::connectionStatus_data()
{
    addFamilies();
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<bool>("bleButton");

    for (const char* family : { "1920", "2k" }) {
        // Starts a row named after the family and streams the family at once, so the values
        // chained to the call begin with the second column. The tag of the first row becomes "1920
        // no receiver".
        auto row = [family](const char* name) -> QTestData& {
            return QTest::addRow("%s %s", family, name) << QString::fromLatin1(family);
        };
        row("no receiver") << 0 << "接收器未连接，请插入接收器"
                           << "#FF9E00" << false;
        // The one code that shows the button. Its text breaks off at the word for "or", and the
        // button's own text carries the sentence on.
        row("no remote") << 1 << "翻页笔未连接，请插入接收器或"
                         << "#FF9E00" << true;
        row("receiver waits") << 2 << "接收器已连接，请按任意键连接翻页笔"
                              << "#FF9E00" << false;
        row("paired waits") << 3 << "蓝牙已配对，请按任意键连接翻页笔"
                            << "#FF9E00" << false;
        row("connected") << 4 << "翻页笔已连接"
                         << "#01D6C0" << false;
    }
}

void TestMainWindowBehaviour::connectionStatus()
{
    QFETCH(QString, family);
    QFETCH(int, code);
    QFETCH(QString, text);
    QFETCH(QString, colour);
    QFETCH(bool, bleButton);

    MainWindowRig rig(family);
    // From a state that shows the button, so that hiding it is seen too.
    rig.window->updateDeviceStatus2(1);
    rig.window->updateDeviceStatus2(code);
    QCOMPARE(rig.ui.mLabelDeviceStatus->text(), text);
    // The colour is searched for in the style sheet, since the sheet also carries other settings
    // such as the font size; the whole sheet is printed if the colour is missing.
    QVERIFY2(rig.ui.mLabelDeviceStatus->styleSheet().contains(colour),
             qPrintable(rig.ui.mLabelDeviceStatus->styleSheet()));
    QVERIFY(rig.ui.mLabelDeviceStatus->styleSheet().contains(family == "2k" ? "24px" : "15px"));
    // isHidden tells whether the button itself was hidden, even while its window is not on the
    // screen. isVisible would be false for every child of a window that is not shown, whatever the
    // code did.
    QCOMPARE(!rig.ui.mButtonUseBleConnect->isHidden(), bleButton);
    QCOMPARE(rig.window->deviceStatus(), code);

    // An unknown code is remembered but changes nothing but the button.
    rig.window->updateDeviceStatus2(7);
    QCOMPARE(rig.window->deviceStatus(), 7);
    QCOMPARE(rig.ui.mLabelDeviceStatus->text(), text);
    QVERIFY(rig.ui.mButtonUseBleConnect->isHidden());

    // The older forms: a code they do not know is only stored.
    rig.window->updateDeviceStatus1(5, true);
    QCOMPARE(rig.window->deviceStatus(), 5);
    QCOMPARE(rig.ui.mLabelDeviceStatus->text(), text);
}

void TestMainWindowBehaviour::bleButtonFollowsLanguage_data()
{
    addFamilies();
    QTest::addColumn<int>("language");
    QTest::addColumn<QPoint>("position");
    // In English the link goes on from the text, wherever the font ends it.
    QTest::newRow("1920 Chinese") << "1920" << 0 << QPoint(230, 15);
    // An x of -1 marks a position that depends on the font. The test then checks y alone and
    // leaves the horizontal fit to StatusLine.
    QTest::newRow("1920 English") << "1920" << 1 << QPoint(-1, 15);
    QTest::newRow("2k Chinese") << "2k" << 0 << QPoint(370, 24);
    QTest::newRow("2k English") << "2k" << 1 << QPoint(-1, 24);
}

void TestMainWindowBehaviour::bleButtonFollowsLanguage()
{
    QFETCH(QString, family);
    QFETCH(int, language);
    QFETCH(QPoint, position);

    MainWindowRig rig(family, { { "ViewLanguage", language } });
    rig.window->updateDeviceStatus2(4);
    // State 4 has hidden the button and this moves it into the corner, so the position found
    // afterwards must have been set by the change to state 1 and cannot be left over from building
    // the window.
    rig.ui.mButtonUseBleConnect->move(0, 0);
    rig.window->updateDeviceStatus2(1);
    QVERIFY(!rig.ui.mButtonUseBleConnect->isHidden());
    if (position.x() >= 0) {
        QCOMPARE(rig.ui.mButtonUseBleConnect->pos(), position);
    } else {
        QCOMPARE(rig.ui.mButtonUseBleConnect->y(), position.y());
        const QString wrong
            = StatusLine::goesOnAsASentence(rig.ui.frameDongleRemind, rig.ui.mLabelDeviceStatus);
        // The helper returns an empty string when the button follows the text properly, and
        // otherwise a description of what is wrong, which becomes the failure message.
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }
}

void TestMainWindowBehaviour::batteryGauge_data()
{
    addFamilies();
    QTest::addColumn<double>("level");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("outline");
    QTest::addColumn<QString>("bar");

    struct Row
    {
        const char* name;
        double level;
        int width1920;
        int width2k;
        const char* outline;
        const char* bar;
    };
    // The widths fit the level times the full width, 25 or 37, with the fraction dropped: 0.9
    // gives 22.5 and so 22, or 33.3 and so 33. Colours do not follow the width: 0.9 and 0.8999 are
    // both 22 wide, yet the first is green and the second grey. Not a number must end as an empty
    // red gauge and not as a width converted from it.
    const Row rows[] = {
        { "full", 1.0, 25, 37, "image_bat_green.svg", "#01D6C0" },
        { "0.9", 0.9, 22, 33, "image_bat_green.svg", "#01D6C0" },
        { "just under 0.9", 0.8999, 22, 33, "image_bat_grey.svg", "#D8D8D8" },
        { "0.2", 0.2, 5, 7, "image_bat_grey.svg", "#D8D8D8" },
        { "0.1", 0.1, 2, 3, "image_bat_red.svg", "#F30000" },
        { "empty", 0.0, 0, 0, "image_bat_red.svg", "#F30000" },
        { "not a number", qQNaN(), 0, 0, "image_bat_red.svg", "#F30000" },
    };
    for (const Row& r : rows) {
        QTest::addRow("1920 %s", r.name) << "1920" << r.level << r.width1920 << r.outline << r.bar;
        QTest::addRow("2k %s", r.name) << "2k" << r.level << r.width2k << r.outline << r.bar;
    }
}

void TestMainWindowBehaviour::batteryGauge()
{
    QFETCH(QString, family);
    QFETCH(double, level);
    QFETCH(int, width);
    QFETCH(QString, outline);
    QFETCH(QString, bar);

    MainWindowRig rig(family);
    // Read before the update, because a change of level may alter the width of the bar but must
    // leave its height as it was.
    const int height = rig.ui.mLabelBatteryImage1->height();
    // Hidden on purpose, so that the last check shows the update brings the bar back by itself.
    rig.ui.mLabelBatteryImage1->hide();
    rig.window->updateBatteryLevel(0, level);
    QCOMPARE(rig.ui.mLabelBatteryImage1->size(), QSize(width, height));
    QVERIFY2(rig.ui.mLabelBatteryImage->styleSheet().contains(outline),
             qPrintable(rig.ui.mLabelBatteryImage->styleSheet()));
    QVERIFY(rig.ui.mLabelBatteryImage1->styleSheet().contains(bar));
    QVERIFY(!rig.ui.mLabelBatteryImage1->isHidden());
}

void TestMainWindowBehaviour::manualPicture_data()
{
    addFamilies();
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("language");
    QTest::addColumn<bool>("physicalLaser");
    QTest::addColumn<QString>("picture"); // empty: the not-recognised text
    QTest::addColumn<QString>("text");

    const QString noRemoteZh = QStringLiteral("未识别到翻页笔!\n请插入接收器并将翻页笔开关键拨至“ON”。");
    const QString noRemoteEn = QStringLiteral(
        "Pointer Not Recognized!\nPlease insert the receiver and turn the slider button to \"ON\".");
    for (const char* family : { "1920", "2k" }) {
        auto row = [family](const char* name) -> QTestData& {
            return QTest::addRow("%s %s", family, name) << QString::fromLatin1(family);
        };
        // Model 0 stands for no remote: the label then carries text and no picture. In all rows
        // exactly one of the two last columns is filled.
        row("none zh") << 0 << 0 << false << "" << noRemoteZh;
        row("none en") << 0 << 1 << false << "" << noRemoteEn;
        row("TX100 zh") << 1 << 0 << false << ":/res2/manual_tx100_zh.svg"
                        << "";
        row("TX200 en") << 2 << 1 << false << ":/res2/manual_tx200_en.svg"
                        << "";
        row("TX300 red zh") << 3 << 0 << true << ":/res2/manual_tx300_zh_red.svg"
                            << "";
        row("TX300 red en") << 3 << 1 << true << ":/res2/manual_tx300_en_red.svg"
                            << "";
        row("TX300 digital en") << 3 << 1 << false << ":/res2/manual_tx300_en_digital.svg"
                                << "";
        // With the physical laser on, model 4 goes by language: English gets a green picture of
        // its own, while Chinese gets the same red picture as model 3.
        row("TX400 green en") << 4 << 1 << true << ":/res2/manual_tx400_en_green.svg"
                              << "";
        row("TX400 red zh") << 4 << 0 << true << ":/res2/manual_tx300_zh_red.svg"
                            << "";
        // With the physical laser off, model 4 shares the digital picture of model 3.
        row("TX400 digital zh") << 4 << 0 << false << ":/res2/manual_tx300_zh_digital.svg"
                                << "";
    }
}

void TestMainWindowBehaviour::manualPicture()
{
    QFETCH(QString, family);
    QFETCH(int, model);
    QFETCH(int, language);
    QFETCH(bool, physicalLaser);
    QFETCH(QString, picture);
    QFETCH(QString, text);

    MainWindowRig rig(family);
    // Set after the window has been built and before the manual is shown, so the expected picture
    // can only come out if the laser state is asked for at that moment.
    rig.devices.physicalLaserOn = physicalLaser;
    QLabel* label = rig.ui.mLabelFunction;
    // From the not-recognised text, which a picture must replace entirely.
    rig.window->showManualZh(0);
    if (language == 0)
        rig.window->showManualZh(model);
    else
        rig.window->showManualEn(model);
    QCOMPARE(label->text(), text);
    if (picture.isEmpty()) {
        // The label starts without a picture and must still have none, so a row for model 0 would
        // fail if an empty image rule were written.
        QVERIFY(!label->styleSheet().contains("image"));
    } else {
        // Compares the entire sheet, so nothing of the styling used for the text may remain once a
        // picture is shown.
        QCOMPARE(label->styleSheet(), QStringLiteral("image: url(%1);").arg(picture));
        // A style sheet that names a missing resource draws nothing and reports no failure here,
        // so the picture is looked up in the built-in resources as well.
        QVERIFY2(QFile::exists(picture), qPrintable(picture));
    }

    // A model outside the table changes nothing.
    const QString sheet = label->styleSheet();
    // Model 9 is asked for in English even after a Chinese row, so a change of language alone must
    // not alter the label either.
    rig.window->showManualEn(9);
    QCOMPARE(label->styleSheet(), sheet);
    QCOMPARE(label->text(), text);
}

void TestMainWindowBehaviour::modelPages_data()
{
    addFamilies();
    QTest::addColumn<int>("model");
    QTest::addColumn<bool>("switches");
    for (const char* family : { "1920", "2k" }) {
        // The pages split between models 2 and 3: 0 to 2 have no key switches, 3 and 4 have them.
        for (int model : { 0, 1, 2, 3, 4 })
            QTest::addRow("%s model %d", family, model)
                << QString::fromLatin1(family) << model << (model > 2);
    }
}

void TestMainWindowBehaviour::modelPages()
{
    QFETCH(QString, family);
    QFETCH(int, model);
    QFETCH(bool, switches);

    MainWindowRig rig(family);
    // Begins on the opposite page, so each row needs a real change. Model 4 starts from model 1
    // with the frames hidden, and model 0 starts from model 3 with them shown.
    rig.window->setProductTypePage(model > 2 ? 1 : 3);
    rig.window->setProductTypePage(model);
    QCOMPARE(rig.ui.stackedWidgetPenSettings->currentIndex(), switches ? 1 : 0);
    QCOMPARE(!rig.ui.frameS5->isHidden(), switches);
    QCOMPARE(!rig.ui.frameS6->isHidden(), switches);
}

// ---- key-function choosers -----------------------------------------------------

void TestMainWindowBehaviour::choosersLoadStoredChoices_data()
{
    addFamilies();
    QTest::addColumn<QVariantList>("stored"); // S5Click, S5LongPress, S6Click, S6LongPress
    QTest::addColumn<QVariantList>("after");
    for (const char* family : { "1920", "2k" }) {
        // The first three choices are linked: if one of them is 0, all three become 0. Here the 0
        // for S5 long press pulls the 2 and the 1 down with it, while S6 long press keeps its 1.
        QTest::addRow("%s one at default", family)
            << QString::fromLatin1(family) << QVariantList { 2, 0, 1, 1 } << QVariantList { 0, 0, 0, 1 };
        // None of the first three is 0, so they may differ and are loaded as stored. The 0 for S6
        // long press has no effect on them.
        QTest::addRow("%s none at default", family)
            << QString::fromLatin1(family) << QVariantList { 2, 1, 1, 0 } << QVariantList { 2, 1, 1, 0 };
        QTest::addRow("%s long press on its own", family)
            << QString::fromLatin1(family) << QVariantList { 0, 0, 0, 2 } << QVariantList { 0, 0, 0, 2 };
    }
}

void TestMainWindowBehaviour::choosersLoadStoredChoices()
{
    QFETCH(QString, family);
    QFETCH(QVariantList, stored);
    QFETCH(QVariantList, after);

    ChooserRig rig(family, stored);
    for (int i = 0; i < 4; ++i) {
        KeyFuncChooser* chooser = rig.chooser(i);
        QVERIFY(chooser);
        QCOMPARE(chooser->currentIndex(), after[i].toInt());
        // The store is checked along with the chooser, because a corrected choice must be written
        // back. Otherwise the settings would go on holding the combination that was just put
        // right.
        QCOMPARE(rig.stored(ChooserRig::keys[i]), after[i].toInt());
    }
    // The S6 hosts follow the long-press chooser's height for its choice.
    const int h = chooserIn(rig.ui.stackedWidgetS6LongPress)->height();
    // The frame is the chooser's height plus a fixed part, 36 or 55 by family. Comparing with the
    // live height lets the test hold for each stored choice without listing heights.
    QCOMPARE(rig.ui.frameS6->height(), h + (family == "2k" ? 55 : 36));
    QCOMPARE(rig.ui.stackedWidgetS6LongPress->height(), h);
}

void TestMainWindowBehaviour::choosersStayLinked_data()
{
    addFamilies();
    QTest::addColumn<QVariantList>("stored");
    QTest::addColumn<int>("changed"); // 0 S5 click, 1 S5 long press, 2 S6 click, 3 S6 long press
    QTest::addColumn<int>("index");
    QTest::addColumn<QVariantList>("after");
    for (const char* family : { "1920", "2k" }) {
        const QString f = QString::fromLatin1(family);
        // Leaving 0 in one linked chooser takes the others off 0 as well. S5 long press goes to 1,
        // so S5 click and S6 click, both still 0, move to 1.
        QTest::addRow("%s long press disabled", family)
            << f << QVariantList { 0, 0, 0, 0 } << 1 << 1 << QVariantList { 1, 1, 1, 0 };
        // Going back to 0 in one linked chooser resets the other two, even the S5 click that stood
        // at 2.
        QTest::addRow("%s S6 click back to default", family)
            << f << QVariantList { 2, 1, 1, 0 } << 2 << 0 << QVariantList { 0, 0, 0, 0 };
        // Among choices other than 0 a change stays local: S5 click goes from 2 to 1 and the two
        // neighbours keep their 1.
        QTest::addRow("%s shortcut kept", family)
            << f << QVariantList { 2, 1, 1, 0 } << 0 << 1 << QVariantList { 1, 1, 1, 0 };
        QTest::addRow("%s custom keeps the others", family)
            << f << QVariantList { 1, 1, 1, 0 } << 1 << 2 << QVariantList { 1, 2, 1, 0 };
        // The fourth chooser is outside the link, so the first three stay at 0 although it leaves
        // 0.
        QTest::addRow("%s S6 long press alone", family)
            << f << QVariantList { 0, 0, 0, 0 } << 3 << 1 << QVariantList { 0, 0, 0, 1 };
    }
}

void TestMainWindowBehaviour::choosersStayLinked()
{
    QFETCH(QString, family);
    QFETCH(QVariantList, stored);
    QFETCH(int, changed);
    QFETCH(int, index);
    QFETCH(QVariantList, after);

    ChooserRig rig(family, stored);
    // Building the window may already have sent settings to the device. The list is emptied so
    // that the checks below see just what the pick caused.
    rig.devices.calls.clear();

    // What a chooser does when the user picks an option.
    KeyFuncChooser* chooser = rig.chooser(changed);
    chooser->setCurrentIndex(index);
    emit chooser->signalCurrentIndexChanged(index);

    for (int i = 0; i < 4; ++i) {
        QCOMPARE(rig.stored(ChooserRig::keys[i]), after[i].toInt());
        QCOMPARE(rig.chooser(i)->currentIndex(), after[i].toInt());
    }
    // The remote hears of its own S5 function only when S5 click changes, and
    // of its S6 long press only when that chooser changes.
    const bool s5Sent = rig.devices.calls.contains(
        QStringLiteral("enableKeyS5OpenMouse(%1)").arg(after[0].toInt() == 0 ? "true" : "false"));
    // The call carries true when S5 click ends at 0 and false otherwise. It is expected even when
    // another chooser was picked, as long as the link moved S5 click: resetting S6 click takes S5
    // click from 2 to 0 and so sends true. Picking 2 for S5 long press leaves S5 click at 1 and
    // sends nothing for it.
    QCOMPARE(s5Sent, changed == 0 || stored[0] != after[0]);
    // Counts the calls instead of looking for one, so sending the same setting twice fails too.
    QCOMPARE(rig.devices.calls.filter("enableKeyS6LongPress").size(), changed == 3 ? 1 : 0);
}

void TestMainWindowBehaviour::expandingOneChooserCollapsesTheOthers_data()
{
    addFamilies();
    // What the S6 frame adds to the height of its long-press chooser while that one is collapsed;
    // the S5 column is the full height of its frame while expanded.
    QTest::addColumn<int>("collapsedFrameS6Extra");
    QTest::addColumn<int>("expandedFrameS5");
    QTest::newRow("1920") << "1920" << 36 << 84;
    QTest::newRow("2k") << "2k" << 55 << 132;
}

void TestMainWindowBehaviour::expandingOneChooserCollapsesTheOthers()
{
    QFETCH(QString, family);
    QFETCH(int, collapsedFrameS6Extra);
    QFETCH(int, expandedFrameS5);

    MainWindowRig rig(family);
    KeyFuncChooser* s5Click = chooserIn(rig.ui.stackedWidgetS5Click);
    KeyFuncChooser* s6LongPress = chooserIn(rig.ui.stackedWidgetS6LongPress);
    s6LongPress->showPopup();
    // Makes sure the first chooser really has its frame around it before the second is opened, so
    // the collapse checked below starts from a sensible layout.
    QVERIFY(rig.ui.frameS6->height() > s6LongPress->height());

    s5Click->showPopup();
    QVERIFY(!s6LongPress->isPopupShown());
    QVERIFY(s5Click->isPopupShown());
    // Collapsing has to give the frame its height back as well; a closed chooser in a frame that
    // stayed tall would pass the popup check alone.
    QCOMPARE(rig.ui.frameS6->height(), s6LongPress->height() + collapsedFrameS6Extra);
    QCOMPARE(rig.ui.frameS5->height(), expandedFrameS5);
    // The expanded S5 click chooser takes the room of the long-press chooser below, which is
    // hidden for that time and must return once the popup closes.
    QVERIFY(rig.ui.stackedWidgetS5LongPress->isHidden());

    // A press elsewhere in the window puts the chooser away; a middle press does not.
    rig.window->show();
    // The middle button is tried first. After the right button the popup is gone, and a middle
    // press could no longer show that it leaves the popup open.
    QTest::mouseClick(rig.window, Qt::MiddleButton, Qt::NoModifier, QPoint(5, rig.window->height() - 5));
    QVERIFY(s5Click->isPopupShown());
    QTest::mouseClick(rig.window, Qt::RightButton, Qt::NoModifier, QPoint(5, rig.window->height() - 5));
    QVERIFY(!s5Click->isPopupShown());
    QVERIFY(!rig.ui.stackedWidgetS5LongPress->isHidden());
    // The frame shrinks back from 84 to 64, or from 132 to 97 in the larger family.
    QCOMPARE(rig.ui.frameS5->height(), family == "2k" ? 97 : 64);
}

void TestMainWindowBehaviour::recordedShortcutIsStored()
{
    MainWindowRig rig("1920");
    KeyFuncChooser* chooser = chooserIn(rig.ui.stackedWidgetS6Click);
    // The signal is raised by hand in place of a recording. The text must arrive in the settings
    // exactly as sent, with no reordering or reformatting.
    emit chooser->signalShortkeysChanged(QStringLiteral("162+67"));
    QCOMPARE(rig.settings->value("ShortcutKeyS6Click").toString(), QStringLiteral("162+67"));
}

// ---- countdown -------------------------------------------------------------------

void TestMainWindowBehaviour::countdownStartsAndStops_data()
{
    addFamilies();
    QTest::addColumn<QString>("greenFont");
    QTest::newRow("1920") << "1920"
                          << "14px";
    QTest::newRow("2k") << "2k"
                        << "22px";
}

void TestMainWindowBehaviour::countdownStartsAndStops()
{
    QFETCH(QString, family);
    QFETCH(QString, greenFont);

    // Model 3 is the one whose low-power mode the countdown locks.
    MainWindowRig rig(family, { { "productType", 3 } });
    BlackScreenDialogBase* screen = rig.window->family().blackScreen();
    QPushButton* start = rig.ui.mButtonStartCountdown;
    rig.ui.mEditCountdownTime->setText("25");
    // Emptied after the window is up, so the exact lists compared below hold nothing from
    // start-up.
    rig.devices.calls.clear();

    // The text is more than a label: a click decides between start and stop by reading it, which
    // the last step of this test relies on. A changed or translated text therefore has to match
    // what the click handler knows.
    QCOMPARE(start->text(), QStringLiteral("开启倒计时"));
    start->click();
    QCOMPARE(start->text(), QStringLiteral("关闭倒计时"));
    QVERIFY(start->styleSheet().contains("#adadad"));
    QVERIFY(screen->isCountdownRunning());
    // This button starts the countdown without bringing up the screen; the black-screen button
    // further down is the one that shows it.
    QVERIFY(screen->isHidden());
    QCOMPARE(rig.stored("CountdownTime"), 25);
    QCOMPARE(rig.devices.calls, QStringList { "setBleModeActive(true)" });

    rig.devices.calls.clear();
    start->click();
    QCOMPARE(start->text(), QStringLiteral("开启倒计时"));
    QVERIFY(start->styleSheet().contains("#01d6c0"));
    QVERIFY(start->styleSheet().contains(greenFont));
    QVERIFY(!screen->isCountdownRunning());
    // An exact comparison, so the order counts: the low-power lock is released first and the shake
    // setting follows. A further call would fail as well.
    QCOMPARE(rig.devices.calls,
             (QStringList { "setBleModeActive(false)", "setCountDownShakeStatus(false, 10)" }));
    QCOMPARE(rig.ui.mEditCountdownTime->text(), QStringLiteral("25"));

    // The black-screen button starts an idle countdown too.
    screen->hide();
    // A time other than the 25 already stored, so finding 12 in the settings shows that the field
    // was read at this click.
    rig.ui.mEditCountdownTime->setText("12");
    rig.ui.mButtonShowBlackScreen->click();
    QCOMPARE(start->text(), QStringLiteral("关闭倒计时"));
    QVERIFY(screen->isCountdownRunning());
    QCOMPARE(rig.stored("CountdownTime"), 12);
    // While running it only brings the screen back and keeps the time.
    rig.ui.mEditCountdownTime->setText("11");
    rig.ui.mButtonShowBlackScreen->click();
    QCOMPARE(start->text(), QStringLiteral("关闭倒计时"));
    // The new time reaches the settings although the running countdown is not started again.
    QCOMPARE(rig.stored("CountdownTime"), 11);
    start->click();
    QVERIFY(!screen->isCountdownRunning());
    screen->stopCountdown();

    // A text the button does not know makes it do nothing.
    start->setText("Pause");
    start->click();
    QVERIFY(!screen->isCountdownRunning());
}

void TestMainWindowBehaviour::stopRightAfterStartEndsTheCountdown()
{
    MainWindowRig rig("2k", { { "productType", 3 } });
    BlackScreenDialogBase* screen = rig.window->family().blackScreen();
    // Attached before the countdown starts, so that a signal sent early cannot be missed.
    QSignalSpy timeouts(screen, &BlackScreenDialogBase::signalTimeout);
    // Zero minutes would end on the first tick, one second on.
    rig.ui.mEditCountdownTime->setText("0");
    rig.ui.mButtonStartCountdown->click();
    rig.ui.mButtonStartCountdown->click(); // well inside the screen's 500 ms guard
    QVERIFY(!screen->isCountdownRunning());
    // A countdown of zero minutes left alive would end about one second in. Waiting 1600 ms covers
    // that tick with time to spare, and wait answers false if no signal came.
    QVERIFY(!timeouts.wait(1600));
    QVERIFY(!rig.devices.calls.contains("setCountDownShakeStatus(true, 10)"));
    QCOMPARE(rig.ui.mButtonStartCountdown->text(), QStringLiteral("开启倒计时"));
}

void TestMainWindowBehaviour::countdownEndReleasesTheLowPowerLock()
{
    for (const char* family : { "1920", "2k" }) {
        MainWindowRig rig(family, { { "productType", 3 } });
        BlackScreenDialogBase* screen = rig.window->family().blackScreen();
        // Set up before the click for the wait below, which answers true only for a signal that
        // arrives while it is waiting.
        QSignalSpy timeouts(screen, &BlackScreenDialogBase::signalTimeout);
        rig.ui.mEditCountdownTime->clear(); // an empty field counts as 0 minutes
        rig.ui.mButtonStartCountdown->click();
        QCOMPARE(rig.stored("CountdownTime"), 0);
        // Clears the lock call made by the start, leaving the list to what the end of the
        // countdown sends.
        rig.devices.calls.clear();
        QVERIFY(timeouts.wait(30000));
        QCOMPARE(rig.ui.mButtonStartCountdown->text(), QStringLiteral("开启倒计时"));
        QCOMPARE(rig.ui.mEditCountdownTime->text(), QStringLiteral("0"));
        // At a natural end the remote is told to shake before the low-power lock is released. A
        // stop by hand sends the two kinds of call in the opposite order, with the shake turned
        // off.
        QCOMPARE(rig.devices.calls,
                 (QStringList { "setCountDownShakeStatus(true, 10)", "setBleModeActive(false)" }));
        // The screen may still count as running for a while after the signal, so its state is
        // polled. Leaving earlier could carry a running countdown into the next round.
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isCountdownRunning(), 20000);
    }
}

void TestMainWindowBehaviour::blackCoverThroughTheView()
{
    MainWindowRig rig("1920");
    // One cover serves the whole process, so the hidden state checked next also depends on earlier
    // tests having left it hidden.
    BlackFullScreenDialog* cover = BlackFullScreenDialog::instance();
    QVERIFY(rig.window->isBlackFullScreenHidden());
    rig.window->showBlackFullScreen();
    QVERIFY(!rig.window->isBlackFullScreenHidden());
    // Kept to show that the second call does not lay the cover out again.
    const QRect shown = cover->geometry();
    rig.window->showBlackFullScreen(); // already shown: nothing
    QCOMPARE(cover->geometry(), shown);
    rig.window->hideBlackFullScreen();
    QVERIFY(cover->isHidden());

    // The cursor test never answers true for a window in the tray.
    rig.window->hide();
    // The pointer is put three pixels inside the button, so its position alone would call for true
    // and the hidden window must be the reason for false.
    QCursor::setPos(rig.ui.mButtonShowBlackScreen->mapToGlobal(QPoint(3, 3)));
    QVERIFY(!rig.window->isCursorOnBlackScreenButton());
}

// ---- file sharing -----------------------------------------------------------------

void TestMainWindowBehaviour::uploadChecksThePath_data()
{
    addFamilies();
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("uploads");
    QTest::addColumn<int>("notice"); // -1: none before the upload ends
    for (const char* family : { "1920", "2k" }) {
        const QString f = QString::fromLatin1(family);
        // Notice 3 covers whatever is not a plain file: no path, nothing there, a pipe or a
        // folder. Notice 4 is for size alone.
        QTest::addRow("%s empty", family) << f << "empty" << false << 3;
        QTest::addRow("%s missing", family) << f << "missing" << false << 3;
        QTest::addRow("%s fifo", family) << f << "fifo" << false << 3;
        QTest::addRow("%s folder", family) << f << "folder" << false << 3;
        // The limit is inclusive: 10 * 1024 * 1024 = 10485760 bytes are taken and 10485761 are
        // refused.
        QTest::addRow("%s exactly 10 MiB", family) << f << "10MiB" << true << -1;
        QTest::addRow("%s one byte more", family) << f << "10MiB+1" << false << 4;
    }
}

void TestMainWindowBehaviour::uploadChecksThePath()
{
    QFETCH(QString, family);
    QFETCH(QString, what);
    QFETCH(bool, uploads);
    QFETCH(int, notice);

    // Must outlive the upload, since the folder and the file in it are removed when this goes out
    // of scope.
    QTemporaryDir dir;
    // Stays empty for the "empty" row, which no branch below handles.
    QString path;
    if (what == "missing") {
        path = dir.filePath("gone.pdf");
    } else if (what == "fifo") {
        path = dir.filePath("pipe");
        // A pipe exists and has a name like a file, but opening one for reading blocks until
        // somebody writes to it. It has to be turned down by its type before it is opened, or the
        // window would hang.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (what == "folder") {
        path = dir.path();
    } else if (what.startsWith("10MiB")) {
        path = dir.filePath("slides");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Sets the length without writing the contents, which keeps the row quick. The file is
        // closed at the end of this branch, before the upload looks at it.
        QVERIFY(file.resize(10485760 + (what.endsWith("+1") ? 1 : 0)));
    }

    MainWindowRig rig(family);
    UploadFileStatusDialogBase* status = rig.window->family().uploadFileStatusDialog();
    status->hide();
    rig.ui.mTextEditLocalFileURL->setPlainText(path);
    rig.ui.mButtonLocalFileUpload->click();
    QCOMPARE(status->isVisible(), notice >= 0);
    if (notice >= 0) {
        // The notice number is the index of the page the dialog shows.
        QCOMPARE(status->findChild<QStackedWidget*>()->currentIndex(), notice);
        QVERIFY(QString(status->metaObject()->className()).endsWith(family));
    }
    // The presenter takes the button to its cancel state once the request runs.
    QCOMPARE(rig.ui.mButtonLocalFileUpload->text(),
             uploads ? QStringLiteral("取消上传") : QStringLiteral("上传"));
    if (uploads)
        QVERIFY(rig.ui.mButtonLocalFileUpload->styleSheet().contains("#adadad"));
    // The request fails against the closed local port and ends idle again.
    QTRY_COMPARE_WITH_TIMEOUT(rig.ui.mButtonLocalFileUpload->text(), QStringLiteral("上传"), 10000);
}

void TestMainWindowBehaviour::typedPathUploads_data()
{
    addFamilies();
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("hint");
    for (const char* family : { "1920", "2k" }) {
        QTest::addRow("%s Chinese", family) << QString::fromLatin1(family) << 0 << "请输入文件URL地址";
        QTest::addRow("%s English", family)
            << QString::fromLatin1(family) << 1 << "Please enter the file URL address";
    }
}

// A fresh start, the sharing page, a click into the empty path field and a
// typed path: the field holds nothing but what was typed, shows its hint
// while empty, and Upload takes the path.
void TestMainWindowBehaviour::typedPathUploads()
{
    QFETCH(QString, family);
    QFETCH(int, language);
    QFETCH(QString, hint);
    QTemporaryDir dir;
    const QString path = dir.filePath("slides.pdf");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file is written and then closed at the end of the block, so its contents are on disk
        // before the upload reads them.
        QVERIFY(file.write("%PDF-1.4\n") > 0);
    }

    MainWindowRig rig(family, { { "ViewLanguage", language } });
    UploadFileStatusDialogBase* status = rig.window->family().uploadFileStatusDialog();
    status->hide();
    rig.window->show();
    // Focus and key input need a window that is really up, so the test waits for it before it
    // touches the page.
    QVERIFY(QTest::qWaitForWindowExposed(rig.window));
    rig.ui.mRadioButtonFileShare->click();
    QTextEdit* field = rig.ui.mTextEditLocalFileURL;
    QTRY_VERIFY(field->isVisible());

    // Empty, and the hint is painted: the field looks different without it.
    QCOMPARE(field->toPlainText(), QString());
    QVERIFY(field->document()->isEmpty());
    QCOMPARE(field->placeholderText(), hint);
    // Renders the field into an image. A placeholder can be set and still not be painted, for
    // instance if the document is not truly empty, so the text property alone would prove little.
    const QImage withHint = field->grab().toImage();
    field->setPlaceholderText(QString());
    const QImage bare = field->grab().toImage();
    // Put back before the comparison, so the rest of the test works on the field as the user meets
    // it.
    field->setPlaceholderText(hint);
    QVERIFY2(withHint != bare, "the empty field shows no hint");

    // The click goes to the viewport because a QTextEdit receives its mouse events there and not
    // on the outer widget.
    QTest::mouseClick(field->viewport(), Qt::LeftButton, Qt::NoModifier, field->viewport()->rect().center());
    QTRY_VERIFY(field->hasFocus());
    QTest::keyClicks(field, path);
    // Matches the typed path exactly; hint text held as real content would show up here in front
    // of it or behind it.
    QCOMPARE(field->toPlainText(), path);

    rig.ui.mButtonLocalFileUpload->click();
    // No notice may appear, since the typed path names a plain file well below the size limit.
    QVERIFY(!status->isVisible());
    QCOMPARE(rig.ui.mButtonLocalFileUpload->text(),
             language == 1 ? QStringLiteral("Cancel") : QStringLiteral("取消上传"));
    // The request fails against the closed local port and ends idle again.
    QTRY_COMPARE_WITH_TIMEOUT(rig.ui.mButtonLocalFileUpload->text(),
                              language == 1 ? QStringLiteral("Upload") : QStringLiteral("上传"), 10000);
    rig.window->hide();
}

void TestMainWindowBehaviour::longPathClearOfTheBrowseButton_data()
{
    addFamilies();
    QTest::addColumn<QString>("path");
    const QString folders
        = QStringLiteral("/home/presenter/Documents/Conferences/2026/Keynote/Final/slides.pdf");
    // Ninety letters with no separator, so wrapping at word ends is not enough and the line has to
    // break inside the name.
    const QString oneWord = QStringLiteral("/tmp/") + QString(90, QLatin1Char('w')) + QStringLiteral(".pdf");
    for (const char* family : { "1920", "2k" }) {
        QTest::addRow("%s folders", family) << QString::fromLatin1(family) << folders;
        QTest::addRow("%s one long name", family) << QString::fromLatin1(family) << oneWord;
    }
}

// A path longer than a line wraps inside the field and none of it runs under
// the browse button that lies over the field's right end.
void TestMainWindowBehaviour::longPathClearOfTheBrowseButton()
{
    QFETCH(QString, family);
    QFETCH(QString, path);
    MainWindowRig rig(family);
    rig.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(rig.window));
    rig.ui.mRadioButtonFileShare->click();
    QTextEdit* field = rig.ui.mTextEditLocalFileURL;
    QPushButton* browse = rig.ui.mButtonLocalFileAdd;
    QTRY_VERIFY(field->isVisible() && browse->isVisible());
    // The positions compared below are relative to the parent, so they can be set against each
    // other only while both widgets share one.
    QCOMPARE(browse->parentWidget(), field->parentWidget());
    field->setPlainText(path);

    // The text area ends where the button begins.
    const QRect text(field->viewport()->mapTo(field->parentWidget(), QPoint(0, 0)),
                     field->viewport()->size());
    // QRect::right is the last column inside the rectangle, so the two may touch: an area from 10
    // with a width of 100 ends at 109, and a button at 110 passes.
    QVERIFY2(text.right() < browse->x(),
             qPrintable(QStringLiteral("text area ends at %1, the button begins at %2")
                            .arg(text.right())
                            .arg(browse->x())));
    QVERIFY(text.intersects(browse->geometry()) == false);

    // As drawn: the field without the button over it, its text strokes
    // (light on the dark field) all left of where the button lies.
    const QImage picture = field->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Turns the button's left edge into the coordinates of the picture, whose column 0 is the
    // field's left edge.
    const int buttonLeft = browse->x() - field->x();
    // Stays at -1 if no stroke is found, so an empty picture fails below instead of counting as
    // clear of the button.
    int lastInk = -1;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            // Grey runs from 0 to 255; anything above 120 counts as part of the text, the dark
            // background as none of it.
            if (qGray(picture.pixel(x, y)) > 120)
                lastInk = qMax(lastInk, x);
        }
    }
    // Without this a line simply cut off at the end of the text area would pass the drawing check,
    // as its strokes too stay left of the button.
    QVERIFY2(field->document()->firstBlock().layout()->lineCount() >= 2, "the path does not wrap");
    const QString drawn = QStringLiteral("text drawn up to %1, the button begins at %2");
    QVERIFY2(lastInk >= 0 && lastInk < buttonLeft, qPrintable(drawn.arg(lastInk).arg(buttonLeft)));
    rig.window->hide();
}

void TestMainWindowBehaviour::cancelPutsTheButtonBackAtOnce()
{
    MainWindowRig rig("2k");
    QSignalSpy cancels(rig.window->presenter(), &MainWindowPresenter::signalCancelUploadFile);
    // Puts the button into its cancel state with no request behind it. No request can end and
    // reset it, so the change after the click must come from the click itself.
    rig.window->setUploadButtonState(1);
    QCOMPARE(rig.ui.mButtonLocalFileUpload->text(), QStringLiteral("取消上传"));
    rig.ui.mButtonLocalFileUpload->click();
    QCOMPARE(rig.ui.mButtonLocalFileUpload->text(), QStringLiteral("上传"));
    QVERIFY(rig.ui.mButtonLocalFileUpload->styleSheet().contains("#01d6c0"));
    // The presenter is still told to cancel, and just once, though the button does not wait for
    // it.
    QCOMPARE(cancels.count(), 1);

    // Other states change nothing.
    rig.window->setUploadButtonState(5);
    QCOMPARE(rig.ui.mButtonLocalFileUpload->text(), QStringLiteral("上传"));
}

void TestMainWindowBehaviour::fileChooserIsReused()
{
    MainWindowRig rig("1920");
    rig.ui.mTextEditLocalFileURL->setPlainText("/keep/me");
    rig.ui.mButtonLocalFileAdd->click();
    rig.ui.mButtonLocalFileAdd->click();
    // Searches all levels below the window. Two clicks must leave one dialog; a new one per click
    // would pile up, as children live until the window goes.
    const QList<QFileDialog*> dialogs = rig.window->findChildren<QFileDialog*>();
    QCOMPARE(dialogs.size(), 1);
    QFileDialog* dialog = dialogs.first();
    QVERIFY(dialog->isVisible());
    // The dialog must leave the window usable, which is also why the second click could reach the
    // button at all.
    QVERIFY(!dialog->isModal());
    QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
    // Closing without a choice keeps the path; a choice replaces it.
    dialog->reject();
    QCOMPARE(rig.ui.mTextEditLocalFileURL->toPlainText(), QStringLiteral("/keep/me"));
    // Raised by hand as if a file had been chosen. The path need not exist, since the handler
    // takes the text over unchecked and the upload does the checking.
    emit dialog->fileSelected(QStringLiteral("/home/user/notes"));
    QCOMPARE(rig.ui.mTextEditLocalFileURL->toPlainText(), QStringLiteral("/home/user/notes"));
}

void TestMainWindowBehaviour::fileChooserOpensOnTheDesktop_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("desktop");
    QTest::newRow("1920, with a Desktop folder") << "1920" << true;
    QTest::newRow("1920, without") << "1920" << false;
    QTest::newRow("2k, with a Desktop folder") << "2k" << true;
    QTest::newRow("2k, without") << "2k" << false;
}

// The chooser opens in the user's Desktop folder, else in the home folder,
// never in the program's working folder.
void TestMainWindowBehaviour::fileChooserOpensOnTheDesktop()
{
    QFETCH(QString, family);
    QFETCH(bool, desktop);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    // Resolves links in the temporary path, because the folder of the dialog is read in resolved
    // form too. Otherwise one folder under two names would fail the comparison.
    const QString root = QFileInfo(home.path()).canonicalFilePath();
    if (desktop)
        QVERIFY(QDir(root).mkdir("Desktop"));
    // The environment belongs to the whole process, so both values are saved for the tests that
    // follow.
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    // No user-dirs.dirs there: the Desktop folder is ~/Desktop.
    qputenv("HOME", root.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (root + "/.config").toLocal8Bit());
    QString opened;
    {
        // Built after the variables are set, so the folder is looked up under the temporary home;
        // the inner block ends its life before they are restored.
        MainWindowRig rig(family);
        rig.ui.mButtonLocalFileAdd->click();
        auto* dialog = rig.window->findChild<QFileDialog*>();
        // A plain if in place of a check: a failing QVERIFY would return here and leave HOME
        // pointing to a folder about to be removed. Without a dialog, opened stays empty and the
        // comparison at the end fails.
        if (dialog)
            opened = dialog->directory().canonicalPath();
    }
    qputenv("HOME", oldHome);
    qputenv("XDG_CONFIG_HOME", oldConfig);
    QCOMPARE(opened, desktop ? root + "/Desktop" : root);
}

void TestMainWindowBehaviour::uploadStateSurvivesALanguageSwitch()
{
    for (const char* family : { "1920", "2k" }) {
        MainWindowRig rig(family);
        QPushButton* upload = rig.ui.mButtonLocalFileUpload;
        rig.window->setUploadButtonState(1);
        // Re-applying the form in another language would set the idle text from the form, so the
        // window has to remember state 1 and put the cancel look back on top.
        rig.window->changeViewLanguage(1);
        QCOMPARE(upload->text(), QStringLiteral("Cancel"));
        QVERIFY(upload->styleSheet().contains("#adadad"));
        rig.window->changeViewLanguage(0);
        QCOMPARE(upload->text(), QStringLiteral("取消上传"));
        // Chinese again: no translator changes, the form is re-applied all the same.
        rig.window->changeViewLanguage(0);
        QCOMPARE(upload->text(), QStringLiteral("取消上传"));
        QVERIFY(upload->styleSheet().contains("#adadad"));

        // Once the upload has ended the switch shows the idle text.
        rig.window->setUploadButtonState(0);
        rig.window->changeViewLanguage(1);
        QTRY_COMPARE_WITH_TIMEOUT(upload->text(), QStringLiteral("Upload"), 20000);
        // Returns to Chinese before the next family, as translators are installed for the whole
        // application and not for one window.
        rig.window->changeViewLanguage(0);
    }
}

// ---- device notices --------------------------------------------------------------

void TestMainWindowBehaviour::failedNoticeMonitorIsOnlyLogged()
{
    // Applies to monitors created later, so it has to come before the window, and it is set back
    // at the end for the tests that follow.
    HidDeviceMonitor::setEventSource("no-such-source");
    messages.clear();
    QtMessageHandler previous = qInstallMessageHandler(recordMessage);
    {
        MainWindowRig rig("1920");
        // Put back as soon as the window is built, since each check below can leave the function
        // early.
        qInstallMessageHandler(previous);
        // The line end added by the recorder makes this match the first message up to its end.
        QVERIFY2(messages.contains("register...\n"), qPrintable(messages));
        QVERIFY(messages.contains("register fail...\n"));
        // The window is otherwise built as usual.
        QVERIFY(chooserIn(rig.ui.stackedWidgetS5Click));
        rig.window->updateDeviceStatus2(4);
        QCOMPARE(rig.ui.mLabelDeviceStatus->text(), QStringLiteral("翻页笔已连接"));
    }
    qInstallMessageHandler(previous);
    HidDeviceMonitor::setEventSource("udev");
}

// ---- dialogs -----------------------------------------------------------------------

void TestMainWindowBehaviour::dialogOperationsOpenTheFamilysDialog_data()
{
    addFamilies();
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("dialog"); // class name without the family
    for (const char* family : { "1920", "2k" }) {
        const QString f = QString::fromLatin1(family);
        QTest::addRow("%s update", family) << f << "showUpdateDialog"
                                           << "UpdateDialog";
        QTest::addRow("%s upload notice", family) << f << "showUploadFileStatus"
                                                  << "UploadFileStatusDialog";
        QTest::addRow("%s QR code", family) << f << "showQRCode"
                                            << "ShowQRCodeDialog";
        QTest::addRow("%s model selection", family) << f << "showSelectDeviceDialog"
                                                    << "SelectDeviceDialog";
    }
}

void TestMainWindowBehaviour::dialogOperationsOpenTheFamilysDialog()
{
    QFETCH(QString, family);
    QFETCH(QString, operation);
    QFETCH(QString, dialog);

    MainWindowRig rig(family);
    const MainWindowFamily& f = rig.window->family();
    QWidget* shown = nullptr;
    if (operation == "showUpdateDialog") {
        shown = f.updateDialog();
        // Hidden before the call, so finding it visible at the end shows that the window's
        // operation opened it.
        shown->hide();
        rig.window->setVersionInfo(VersionInfo());
        rig.window->showUpdateDialog(0);
        // The argument of the operation selects the page of the dialog; 0 here, and 1 for the
        // upload notice further down.
        QCOMPARE(shown->findChild<QStackedWidget*>()->currentIndex(), 0);
    } else if (operation == "showWorkModeDialog") {
        shown = f.workModeDialog();
        shown->hide();
        rig.window->showWorkModeDialog();
    } else if (operation == "showUploadFileStatus") {
        shown = f.uploadFileStatusDialog();
        shown->hide();
        rig.window->showUploadFileStatus(1);
        QCOMPARE(shown->findChild<QStackedWidget*>()->currentIndex(), 1);
    } else if (operation == "showQRCode") {
        shown = f.showQRCodeDialog();
        shown->hide();
        QPixmap code(64, 64);
        code.fill(Qt::black);
        rig.window->showQRCode(code);
    } else {
        // Takes the operation not named above, which in the table is the model selection.
        shown = f.selectDeviceDialog();
        shown->hide();
        rig.window->showSelectDeviceDialog();
    }
    QVERIFY(shown->isVisible());
    // The class name ends in the family, so "UpdateDialog" and "2k" must give "UpdateDialog2k". A
    // window that opened the dialog of the other layout would fail here.
    QCOMPARE(QString::fromLatin1(shown->metaObject()->className()), dialog + family);
    shown->hide();
}

void TestMainWindowBehaviour::selectDeviceDialogShowsAndHidesOnce()
{
    MainWindowRig rig("1920");
    SelectDeviceDialogBase* dialog = rig.window->family().selectDeviceDialog();
    dialog->hide();
    rig.window->hideSelectDeviceDialog(); // already hidden
    QVERIFY(dialog->isHidden());
    rig.window->showSelectDeviceDialog();
    // Moved to a spot of the test's own, so that a second show which placed the dialog again would
    // be noticed.
    dialog->move(40, 30);
    rig.window->showSelectDeviceDialog(); // already shown: left where it is
    QCOMPARE(dialog->pos(), QPoint(40, 30));
    rig.window->hideSelectDeviceDialog();
    QVERIFY(dialog->isHidden());

    // A model picked there reaches the window and the store.
    emit dialog->signalDeviceType(4);
    QCOMPARE(rig.stored("productType"), 4);
    // Picking a model also takes the connection to state 1, the one that offers the Bluetooth
    // button.
    QCOMPARE(rig.window->deviceStatus(), 1);
    // Model 4 is above 2, so its page with the key switches has to be showing.
    QVERIFY(!rig.ui.frameS5->isHidden());
}

void TestMainWindowBehaviour::keyViewerOnlyWhileShown()
{
    MainWindowRig rig("1920");
    PrintKeyDialogBase* viewer = rig.window->family().printKeyDialog();
    QTextBrowser* log = viewer->findChild<QTextBrowser*>();
    QVERIFY(log);
    viewer->hide();
    log->clear();
    // Both ways of printing are tried while the viewer is hidden, as each needs its own check for
    // that.
    rig.window->printKeyEvent(25, 1);
    rig.window->printKeyText("hidden");
    QVERIFY(log->toPlainText().isEmpty());

    rig.ui.mButtonPrintKeyDlg->click(); // hidden from start-up, yet wired
    QVERIFY(viewer->isVisible());
    rig.window->printKeyEvent(25, 1);
    rig.window->printKeyText("shown");
    QVERIFY(log->toPlainText().contains("shown"));
    // The key event is printed with its code, so 25 has to be found next to the plain text.
    QVERIFY(log->toPlainText().contains("25"));
    viewer->hide();

    // The 2k family has no key viewer: nothing is printed and nothing breaks.
    MainWindowRig rig2k("2k");
    // The viewer of the first window is shown and emptied, so anything the 2k window printed into
    // it would be seen.
    viewer->show();
    log->clear();
    rig2k.window->printKeyEvent(25, 1);
    QVERIFY(log->toPlainText().isEmpty());
    viewer->hide();
}

void TestMainWindowBehaviour::bluetoothButtonOpensSettingsOnce_data()
{
    addFamilies();
    QTest::newRow("1920") << "1920";
    QTest::newRow("2k") << "2k";
}

void TestMainWindowBehaviour::bluetoothButtonOpensSettingsOnce()
{
    QFETCH(QString, family);
    RecordingBluetoothSettings settings;
    // Installed before the window exists, so the click reaches the recorder and no real settings
    // page opens on the machine running the tests.
    BluetoothSettings::setInstance(&settings);
    {
        MainWindowRig rig(family);
        BleConnectDialogBase* help = rig.window->family().bleConnectDialog();
        help->hide();
        // State 1 is the one in which the button is on offer.
        rig.window->updateDeviceStatus2(1);
        rig.ui.mButtonUseBleConnect->click();
        QCOMPARE(settings.opened, 1);
        QVERIFY(help->isVisible());
        QCOMPARE(QString::fromLatin1(help->metaObject()->className()), "BleConnectDialog" + family);
        // While the pairing help is open the settings are not opened again.
        rig.ui.mButtonUseBleConnect->click();
        // The count is still 1: an open help dialog holds back the second call.
        QCOMPARE(settings.opened, 1);
        help->hide();
    }
    // The recorder is a local object, so the pointer to it is taken out before it goes out of
    // scope, and after the window that could use it is gone.
    BluetoothSettings::setInstance(nullptr);
}

void TestMainWindowBehaviour::controlsSetWithoutFlowingBack()
{
    for (const char* family : { "1920", "2k" }) {
        MainWindowRig rig(family);
        QCOMPARE(rig.stored("IsAutoStart"), 0);
        rig.window->setAutoStartChecked(true);
        QVERIFY(rig.ui.mCheckBoxAutoStart->isChecked());
        // The box is ticked yet the store still holds 0. If the setter let the box's change signal
        // through, the choice would be written as though the user had made it, and this would read
        // 1.
        QCOMPARE(rig.stored("IsAutoStart"), 0);

        rig.window->setDebugText("bat:3900mv");
        // The pointer is null in a layout without this field. The else branch allows that for 2k
        // alone, so a field lost from the 1920 layout fails.
        if (rig.ui.lineEdit)
            QCOMPARE(rig.ui.lineEdit->text(), QStringLiteral("bat:3900mv"));
        else
            QCOMPARE(QString(family), QStringLiteral("2k"));

        QSystemTrayIcon* tray = rig.window->findChild<QSystemTrayIcon*>();
        rig.window->setTrayToolTip(2);
        QCOMPARE(tray->toolTip(), QStringLiteral("远澜翻页笔工具\n非授权设备！"));
        rig.window->setTrayToolTip(3);
        // Code 3 leaves the tip set by code 2 in place.
        QCOMPARE(tray->toolTip(), QStringLiteral("远澜翻页笔工具\n非授权设备！"));

        rig.window->setShareButtonEnabled(true);
        QVERIFY(rig.ui.mButtonLocalFileShare->isEnabled());
        QVERIFY(rig.ui.mButtonLocalFileShare->styleSheet().contains("#01d6c0"));
        rig.window->setShareButtonEnabled(false);
        QVERIFY(!rig.ui.mButtonLocalFileShare->isEnabled());
        // The colour is checked with the enabled flag in both directions, because the look comes
        // from the style sheet and would not follow the flag by itself.
        QVERIFY(rig.ui.mButtonLocalFileShare->styleSheet().contains("#adadad"));
    }
}

// Creates the application object and runs the slots. The include after it brings in the generated
// meta-object code, which is needed here because the Q_OBJECT class is defined in a source file
// and not in a header.
QTEST_MAIN(TestMainWindowBehaviour)
#include "tst_mainwindow_behaviour.moc"
