// Without a tray host the window's close button ends the program, since a
// window hidden into a tray that is not there could not be reached again;
// once a tray host is there, the close button puts the window into it.

#include "LogCapture.h"
#include "MainWindowRig.h"
#include "ProgramRig.h"
#include "SelectDeviceDialogBase.h"
#include "SystemTray.h"
#include "TopWindows.h"
#include "TrayHost.h"
#include "XTestDriver.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QtTest>
#include <functional>

class TestMainWindowNoTray : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void closeButtonFollowsTheTray_data();
    void closeButtonFollowsTheTray();
    void programEndsOnCloseWithoutTray();
    void programHidesOnceATrayIsThere();
    void sessionNoticeWithoutTray_data();
    void sessionNoticeWithoutTray();

private:
    QPoint waitForProgramWindow();
    void clickClose(const QPoint& origin);
    bool closeUntil(const QPoint& origin, const std::function<bool()>& done);
    int logCount(const char* line) const;

    ProgramRig mRig;
    std::unique_ptr<MainWindowRig> mLayout;
    TrayHost mTray;
};

void TestMainWindowNoTray::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY(XTestDriver::available());
    LogCapture::install();
    // The server starts with no tray host.
    QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
    QVERIFY(!SystemTray::available());
    QVERIFY(mRig.prepare(QStringLiteral(SW_SLIDEWAND)));
}

void TestMainWindowNoTray::cleanupTestCase()
{
    SystemTray::setTestAvailable(-1);
    mRig.stop();
    mLayout.reset();
    mTray.stop();
}

// Each case ends its own program, whatever happened, so a failure stays one.
void TestMainWindowNoTray::cleanup()
{
    mRig.stop();
}

void TestMainWindowNoTray::closeButtonFollowsTheTray_data()
{
    QTest::addColumn<QString>("family");
    QTest::newRow("1920") << "1920";
    QTest::newRow("2k") << "2k";
}

void TestMainWindowNoTray::closeButtonFollowsTheTray()
{
    QFETCH(QString, family);
    auto realTray = qScopeGuard([] { SystemTray::setTestAvailable(-1); });
    MainWindowRig rig(family, { { "SelectDeviceType", 2 }, { "CountdownTime", 12 } });
    rig.window->move(0, 0);
    rig.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(rig.window, 20000));

    // No tray: the press ends the event loop through the quit path, and the
    // settings stay as they were.
    SystemTray::setTestAvailable(0);
    LogCapture::lines().clear();
    QTimer::singleShot(0, rig.ui.mButtonClose,
                       [&rig] { QTest::mouseClick(rig.ui.mButtonClose, Qt::LeftButton); });
    // Only reached when the loop would not end by itself.
    QTimer deadline;
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    deadline.start(10000);
    QCOMPARE(QCoreApplication::exec(), 0);
    deadline.stop();
    QVERIFY(LogCapture::lines().contains(QStringLiteral("quit app")));
    QCOMPARE(rig.stored("SelectDeviceType"), 2);
    QCOMPARE(rig.stored("CountdownTime"), 12);

    // A tray host came up: the same press puts the window into the tray, and
    // a model choice no longer brings it back.
    SystemTray::setTestAvailable(1);
    LogCapture::lines().clear();
    QTest::mouseClick(rig.ui.mButtonClose, Qt::LeftButton);
    QVERIFY(rig.window->isHidden());
    QVERIFY(!LogCapture::lines().contains(QStringLiteral("quit app")));
    emit rig.window->family().selectDeviceDialog()->signalDeviceType(1);
    QVERIFY(rig.window->isHidden());
}

QPoint TestMainWindowNoTray::waitForProgramWindow()
{
    const QSize size = mLayout->window->size();
    QList<QPoint> at;
    // The stored model opens the window; a second launch does too, should
    // start-up still be under way.
    for (int attempt = 0; attempt < 4 && at.isEmpty(); ++attempt) {
        if (!QTest::qWaitFor([&] { return !(at = TopWindows::origins(size)).isEmpty(); }, 15000))
            mRig.launchAgain();
    }
    return at.size() == 1 ? at.first() : QPoint(-1, -1);
}

void TestMainWindowNoTray::clickClose(const QPoint& origin)
{
    QPushButton* close = mLayout->ui.mButtonClose;
    const QPoint target = origin + close->mapTo(mLayout->window, close->rect().center());
    QCursor::setPos(target);
    QTRY_COMPARE_WITH_TIMEOUT(QCursor::pos(), target, 20000);
    XTestDriver::click(1);
}

// A busy program may map its window before it takes input, and a click that
// comes too early is lost; the click is made again, while the window is still
// shown and the last one had no effect, until the program has answered.
bool TestMainWindowNoTray::closeUntil(const QPoint& origin, const std::function<bool()>& done)
{
    for (int attempt = 0; attempt < 4; ++attempt) {
        clickClose(origin);
        if (QTest::qWaitFor(done, 10000))
            return true;
        if (!TopWindows::origins(mLayout->window->size()).contains(origin))
            return QTest::qWaitFor(done, 30000);
    }
    return false;
}

int TestMainWindowNoTray::logCount(const char* line) const
{
    QFile log(mRig.home() + QStringLiteral("/Log/SlidewandLog.txt"));
    return log.open(QIODevice::ReadOnly) ? log.readAll().count(line) : 0;
}

void TestMainWindowNoTray::programEndsOnCloseWithoutTray()
{
    mRig.writeSettings({ { QStringLiteral("IsAppFirstStart"), false },
                         { QStringLiteral("IsAutoStart"), false },
                         { QStringLiteral("ViewLanguage"), 1 },
                         { QStringLiteral("CountdownTime"), 17 },
                         { QStringLiteral("SelectDeviceType"), 1 } });
    // The same form in this process, hidden, for the place of the button.
    mLayout = std::make_unique<MainWindowRig>("1920");
    mLayout->window->hide();
    QVERIFY(mRig.start());
    const QPoint origin = waitForProgramWindow();
    QVERIFY(origin.x() >= 0);

    QProcess& program = mRig.process();
    QVERIFY2(
        closeUntil(origin,
                   [&] { return program.state() == QProcess::NotRunning || logCount("quit app") > 0; }),
        qPrintable(QStringLiteral("the close button had no effect; on screen:\n") + TopWindows::describe()));
    QVERIFY2(program.waitForFinished(20000), "the program did not end");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(logCount("quit app"), 1);
    QCOMPARE(logCount("no system tray: the window opens on a second launch of the program"), 1);

    QCOMPARE(mRig.stored(QStringLiteral("SelectDeviceType")).toInt(), 1);
    QCOMPARE(mRig.stored(QStringLiteral("CountdownTime")).toInt(), 17);
    QCOMPARE(mRig.stored(QStringLiteral("ViewLanguage")).toInt(), 1);
}

void TestMainWindowNoTray::programHidesOnceATrayIsThere()
{
    QVERIFY(mLayout);
    QCOMPARE(mRig.process().state(), QProcess::NotRunning);
    QVERIFY(mRig.start());
    const QPoint origin = waitForProgramWindow();
    QVERIFY(origin.x() >= 0);

    // The tray host comes up while the program runs.
    QVERIFY(mTray.start());
    const int quitsBefore = logCount("quit app");
    QVERIFY2(closeUntil(origin, [&] { return TopWindows::origins(mLayout->window->size()).isEmpty(); }),
             qPrintable(QStringLiteral("the window stayed; on screen:\n") + TopWindows::describe()));
    // Still running: a second launch hands over to it and brings it back.
    QCOMPARE(mRig.launchAgain(), 0);
    QVERIFY(waitForProgramWindow().x() >= 0);
    QCOMPARE(mRig.process().state(), QProcess::Running);
    QCOMPARE(logCount("quit app"), quitsBefore);
}


void TestMainWindowNoTray::sessionNoticeWithoutTray_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("text");

    const QString zh = QStringLiteral("在此 Wayland 会话中，自定义快捷键只能送达 X11 程序：桌面未允许向其他程序输入按键。");
    const QString en = QStringLiteral(
        "In this Wayland session, custom shortcuts reach only X11 programs: the desktop did not allow typing into the others.");
    QTest::newRow("1920 Chinese") << "1920" << 0 << zh;
    QTest::newRow("1920 English") << "1920" << 1 << en;
    QTest::newRow("2k English") << "2k" << 1 << en;
}

// With no tray to speak from, the notice is a box of its own that blocks
// nothing: the window and the tools go on taking input.
void TestMainWindowNoTray::sessionNoticeWithoutTray()
{
    QFETCH(QString, family);
    QFETCH(int, language);
    QFETCH(QString, text);

    auto realTray = qScopeGuard([] { SystemTray::setTestAvailable(-1); });
    SystemTray::setTestAvailable(0);
    MainWindowRig rig(family, { { "SelectDeviceType", 2 }, { "ViewLanguage", language } });
    static_cast<MainWindowView*>(rig.window)->changeViewLanguage(language);
    static_cast<MainWindowView*>(rig.window)->showSessionNotice(ShortcutsReachOnlyX11Programs);

    QMessageBox* box = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&box] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* found = qobject_cast<QMessageBox*>(widget); found && found->isVisible())
                    box = found;
            }
            return box != nullptr;
        }(),
        10000);
    QCOMPARE(box->text(), text);
    QVERIFY(!box->isModal());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QPointer<QMessageBox> gone(box);
    box->button(QMessageBox::Ok)->click();
    QTRY_VERIFY_WITH_TIMEOUT(gone.isNull(), 10000);
}

QTEST_MAIN(TestMainWindowNoTray)
#include "tst_mainwindow_notray.moc"
