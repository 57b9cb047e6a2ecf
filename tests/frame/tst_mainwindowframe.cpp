#include "DataManager.h"
#include "LogCapture.h"
#include "MainWindow1920.h"
#include "MainWindow2k.h"

#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QtTest>

namespace {

using Accessor = QMainWindow* (*)();
QMainWindow* window1920()
{
    return MainWindow1920::instance();
}
QMainWindow* window2k()
{
    return MainWindow2k::instance();
}

} // namespace
Q_DECLARE_METATYPE(Accessor)

class TestMainWindowFrame : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        LogCapture::install();
        // A first start takes the installer's language, which is English when
        // none is recorded; these windows are to start in Chinese.
        DataManager::instance()->setValue(QStringLiteral("IsAppFirstStart"), false);
        DataManager::instance()->setValue(QStringLiteral("ViewLanguage"), 0);
    }

    void frame_data()
    {
        QTest::addColumn<Accessor>("accessor");
        QTest::newRow("1920") << Accessor(window1920);
        QTest::newRow("2k") << Accessor(window2k);
    }

    // One window per family, frameless, hidden until someone shows it, with
    // a tray icon.
    void frame()
    {
        QFETCH(Accessor, accessor);
        QMainWindow* window = accessor();
        QVERIFY(window);
        QCOMPARE(accessor(), window);
        QVERIFY(!window->parent());
        QVERIFY(window->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(window->testAttribute(Qt::WA_TranslucentBackground));
        QVERIFY(!window->isVisible());
        const auto* tray = window->findChild<QSystemTrayIcon*>();
        QVERIFY(tray);
        QVERIFY(tray->contextMenu());
        QVERIFY(!tray->icon().isNull());
    }

    void quitAction_data() { frame_data(); }
    // "退出" releases the tray icon, logs and ends the event loop.
    void quitAction()
    {
        QFETCH(Accessor, accessor);
        QMainWindow* window = accessor();
        QSystemTrayIcon* tray = window->findChild<QSystemTrayIcon*>();
        QVERIFY(tray);
        QAction* quit = nullptr;
        for (QAction* action : tray->contextMenu()->actions()) {
            if (action->text() == QString::fromUtf8("退出"))
                quit = action;
        }
        QVERIFY(quit);
        QPointer<QSystemTrayIcon> guard(tray);
        LogCapture::lines().clear();

        QTimer::singleShot(0, quit, &QAction::trigger);
        QTimer::singleShot(30000, [] { QCoreApplication::exit(7); }); // never hang
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(LogCapture::lines().contains("quit app"));
        QTRY_VERIFY(!guard);
    }
};

QTEST_MAIN(TestMainWindowFrame)
#include "tst_mainwindowframe.moc"
