// The window in the system tray of a real X desktop (a tray host on Xvfb):
// the icon docks, a click opens the window, the close button puts it back,
// and the menu's quit ends the program itself.

#include "MainWindowRig.h"
#include "ProgramRig.h"
#include "SelectDeviceDialogBase.h"
#include "ShowQRCodeDialogBase.h"
#include "TrayHost.h"
#include "WorkModeDialogBase.h"
#include "XTestDriver.h"

#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QStandardPaths>
#include <QStyleHints>
#include <QSystemTrayIcon>
#include <QTextEdit>
#include <QtTest>

class TestMainWindowTray : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void trayClickOpensAndCloseButtonHides();
    void pressElsewhereKeepsTheFocusItGives();
    void sliderJumpsToTheLeftPress();
    void cursorTestOnlyOnTheButtonsPage();
    void workModeNoticeShows();
    void quitFromTheMenuEndsTheProgram();

private:
    TrayHost mTray;
};

void TestMainWindowTray::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY(XTestDriver::available());
    QVERIFY(mTray.start());
}

void TestMainWindowTray::cleanupTestCase()
{
    mTray.stop();
}

void TestMainWindowTray::trayClickOpensAndCloseButtonHides()
{
    MainWindowRig rig("1920");
    QSystemTrayIcon* icon = rig.window->findChild<QSystemTrayIcon*>();
    QVERIFY(icon);
    QVERIFY(icon->isVisible());
    QVERIFY(mTray.learnFirstPlace(icon, false));
    QCOMPARE(icon->toolTip(), QStringLiteral("Slidewand"));
    QVERIFY(rig.window->isHidden());

    mTray.clickFirstPlace();
    QTRY_VERIFY_WITH_TIMEOUT(rig.window->isVisible(), 30000);
    QVERIFY(QTest::qWaitForWindowExposed(rig.window, 20000));
    QTRY_VERIFY_WITH_TIMEOUT(rig.window->isActiveWindow(), 20000);

    // Closed to the tray, a model choice does not bring the window back...
    QTest::mouseClick(rig.ui.mButtonClose, Qt::LeftButton);
    QVERIFY(rig.window->isHidden());
    emit rig.window->family().selectDeviceDialog()->signalDeviceType(2);
    QCOMPARE(rig.stored("productType"), 2);
    QVERIFY(rig.window->isHidden());

    // ...but the tray icon does, and afterwards a model choice shows it again.
    // (Two clicks close together are a double click, which opens nothing.)
    // A time that must pass, not a condition to wait for.
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100);
    mTray.clickFirstPlace();
    QTRY_VERIFY_WITH_TIMEOUT(rig.window->isVisible(), 30000);
    rig.window->hide();
    emit rig.window->family().selectDeviceDialog()->signalDeviceType(1);
    QVERIFY(rig.window->isVisible());
    rig.window->hide();
}

void TestMainWindowTray::pressElsewhereKeepsTheFocusItGives()
{
    for (const char* family : { "1920", "2k" }) {
        MainWindowRig rig(family);
        rig.window->move(0, 40);
        rig.window->show();
        rig.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(rig.window, 20000));

        // Typing a countdown length, then pressing elsewhere ends the edit.
        QLineEdit* countdown = rig.ui.mEditCountdownTime;
        QTest::mouseClick(countdown, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(countdown->hasFocus(), 20000);
        QTest::mouseClick(rig.ui.mLabelTitle, Qt::LeftButton);
        QVERIFY(!countdown->hasFocus());

        // So does a press in another window of the program, which took the
        // activation: back in the main window the field has not the focus.
        QTest::mouseClick(countdown, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(countdown->hasFocus(), 20000);
        QWidget* other = rig.window->family().showQRCodeDialog();
        other->move(rig.window->frameGeometry().right() + 20, 40);
        other->show();
        other->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(other, 20000));
        QCOMPARE(rig.window->focusWidget(), countdown);
        QTest::mouseClick(other, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QVERIFY(rig.window->focusWidget() != countdown);
        other->hide();
        rig.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(rig.window, 20000));
        QVERIFY(!countdown->hasFocus());

        // A press on the file path field gives it the focus and it keeps it.
        rig.ui.mRadioButtonFileShare->click();
        QTRY_VERIFY_WITH_TIMEOUT(rig.ui.mTextEditLocalFileURL->isVisible(), 20000);
        QTest::mouseClick(rig.ui.mTextEditLocalFileURL->viewport(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(rig.ui.mTextEditLocalFileURL->hasFocus(), 20000);
        QTest::qWait(50); // nothing may take the focus away meanwhile
        QVERIFY(rig.ui.mTextEditLocalFileURL->hasFocus());
        QTest::keyClicks(rig.ui.mTextEditLocalFileURL, "/tmp/x");
        QCOMPARE(rig.ui.mTextEditLocalFileURL->toPlainText(), QStringLiteral("/tmp/x"));
        rig.window->hide();
    }
}

void TestMainWindowTray::sliderJumpsToTheLeftPress()
{
    MainWindowRig rig("2k");
    rig.window->move(0, 40);
    rig.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(rig.window, 20000));
    QSlider* slider = rig.ui.mSliderSplotlight;
    QTRY_VERIFY_WITH_TIMEOUT(slider->isVisible(), 20000);
    slider->setValue(slider->minimum());
    const QPoint threeQuarters(slider->width() * 3 / 4, slider->height() / 2);

    QTest::mousePress(slider, Qt::RightButton, Qt::NoModifier, threeQuarters);
    QTest::mouseRelease(slider, Qt::RightButton, Qt::NoModifier, threeQuarters);
    QCOMPARE(slider->value(), slider->minimum());

    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, threeQuarters);
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, threeQuarters);
    const int expected = slider->minimum() + (slider->maximum() - slider->minimum()) * 3 / 4;
    QVERIFY2(qAbs(slider->value() - expected) <= (slider->maximum() - slider->minimum()) / 50 + 1,
             qPrintable(QString::number(slider->value())));
    // The spotlight setting follows the slider.
    QTRY_COMPARE_WITH_TIMEOUT(rig.stored("SplotlightTranspa"), slider->value(), 20000);

    // The cursor over the black-screen button counts only while the window shows it.
    QPushButton* blackScreen = rig.ui.mButtonShowBlackScreen;
    QCursor::setPos(blackScreen->mapToGlobal(QPoint(2, 2)));
    QTRY_VERIFY_WITH_TIMEOUT(rig.window->isCursorOnBlackScreenButton(), 20000);
    QCursor::setPos(blackScreen->mapToGlobal(QPoint(-3, -3)));
    QTRY_VERIFY_WITH_TIMEOUT(!rig.window->isCursorOnBlackScreenButton(), 20000);
    QCursor::setPos(blackScreen->mapToGlobal(QPoint(2, 2)));
    rig.window->hide();
    QVERIFY(!rig.window->isCursorOnBlackScreenButton());
}

// The button counts only while it is on screen: not on another page.
void TestMainWindowTray::cursorTestOnlyOnTheButtonsPage()
{
    for (const char* family : { "1920", "2k" }) {
        MainWindowRig rig(family);
        rig.window->move(0, 40);
        rig.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(rig.window, 20000));
        QPushButton* blackScreen = rig.ui.mButtonShowBlackScreen;
        QTRY_VERIFY_WITH_TIMEOUT(blackScreen->isVisible(), 20000);
        const QPoint onButton = blackScreen->mapToGlobal(QPoint(2, 2));
        QCursor::setPos(onButton);
        QTRY_COMPARE_WITH_TIMEOUT(QCursor::pos(), onButton, 20000);
        QVERIFY(rig.window->isCursorOnBlackScreenButton());

        for (QAbstractButton* tab : { static_cast<QAbstractButton*>(rig.ui.mRadioButtonFunction),
                                      static_cast<QAbstractButton*>(rig.ui.mRadioButtonFileShare),
                                      static_cast<QAbstractButton*>(rig.ui.mRadioButtonSupportAndService) }) {
            tab->click();
            QVERIFY2(!rig.window->isCursorOnBlackScreenButton(), qPrintable(tab->objectName()));
        }
        rig.ui.mRadioButtonGeneralSettings->click();
        QVERIFY(rig.window->isCursorOnBlackScreenButton());
        rig.window->showMinimized();
        QTRY_VERIFY_WITH_TIMEOUT(rig.window->isMinimized(), 20000);
        QVERIFY(!rig.window->isCursorOnBlackScreenButton());
        rig.window->hide();
    }
}

void TestMainWindowTray::workModeNoticeShows()
{
    for (const char* family : { "1920", "2k" }) {
        MainWindowRig rig(family);
        WorkModeDialogBase* notice = rig.window->family().workModeDialog();
        notice->hide();
        rig.window->showWorkModeDialog();
        QVERIFY(notice->isVisible());
        QCOMPARE(QString::fromLatin1(notice->metaObject()->className()),
                 QStringLiteral("WorkModeDialog") + family);
        QTRY_VERIFY_WITH_TIMEOUT(notice->isHidden(), 30000);
    }
}

void TestMainWindowTray::quitFromTheMenuEndsTheProgram()
{
    // The program's own icon takes the first place in the tray, which the
    // windows of this test have left.
    QVERIFY(!mTray.firstPlace().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!mTray.showsOurIcon(), 30000);

    ProgramRig program;
    QVERIFY(program.prepare(QStringLiteral(SW_SLIDEWAND)));
    QVERIFY(program.start());
    QTRY_VERIFY_WITH_TIMEOUT(mTray.showsOurIcon(), 20000);
    QCOMPARE(program.process().state(), QProcess::Running);

    // The menu's only entry is the quit action.
    QString why;
    QVERIFY2(mTray.quitProgram(program.process(), &why), qPrintable(why));

    QFile log(program.home() + QStringLiteral("/Log/SlidewandLog.txt"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(log.readAll().contains("quit app"));
}

QTEST_MAIN(TestMainWindowTray)
#include "tst_mainwindow_tray.moc"
