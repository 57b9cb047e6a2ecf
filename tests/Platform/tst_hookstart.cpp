#include "HookManager.h"
#include "X11Connection.h"
#include "XTestDriver.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QtTest>

#include <X11/Xlib.h>

namespace {
QStringList gLog;
void keepLog(QtMsgType, const QMessageLogContext&, const QString& text)
{
    gLog << text;
}

// Everything the server sent the hooks' connection so far has been handed
// to them: XTest's own round trip puts its events out before our sync.
void deliverServerEvents()
{
    X11Connection::instance()->syncErrors();
    QCoreApplication::processEvents();
}

unsigned long requestsSent()
{
    return NextRequest(X11Connection::instance()->display());
}
} // namespace

// The program's way of using the hooks, from start-up on, on a real X
// server.
class TestHookStart : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(XTestDriver::available());
        qInstallMessageHandler(keepLog);
    }
    void cleanupTestCase()
    {
        qInstallMessageHandler(nullptr);
        // Nothing failed in our X layer.
        QCOMPARE(gLog.filter(QRegularExpression("X error|^(X11Connection|InputHooks|KeyInjector):")),
                 QStringList());
    }

    // No X error, and a left click arrives as press then release.
    void leftClick()
    {
        HookManager* m = HookManager::instance();
        QSignalSpy spy(m, &HookManager::signalMouseEvent);
        m->startHooks();
        // What the device layer and the shortcut recorder do meanwhile.
        m->stopHooks();
        m->startHooks();
        m->setCaptureSystemKey(true);
        m->setCaptureSystemKey(false);

        XTestDriver::click(1);
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 2, 20000);
        QCOMPARE(spy.at(0), QVariantList({ 1, 1 }));
        QCOMPARE(spy.at(1), QVariantList({ 1, 0 }));
        deliverServerEvents(); // and no further event follows
        QCOMPARE(spy.count(), 2);
    }

    // The device layer stops and starts the hooks every few seconds; on a
    // laptop at rest that must not wake the program for the X server.
    void reinstallAsksTheServerNothing()
    {
        HookManager* m = HookManager::instance();
        m->startHooks();
        deliverServerEvents();
        const unsigned long before = requestsSent();
        for (int i = 0; i < 3; ++i) {
            m->stopHooks();
            m->startHooks();
            QCoreApplication::processEvents();
        }
        QCOMPARE(requestsSent(), before);

        QSignalSpy spy(m, &HookManager::signalMouseEvent);
        XTestDriver::click(3);
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 2, 20000);
        QCOMPARE(spy.at(0), QVariantList({ 2, 1 }));
    }

    // A stopped hook reports nothing, at once and once the server has been
    // told; started again, it reports the next click.
    void stoppedHookIsSilent_data()
    {
        QTest::addColumn<bool>("serverToldFirst");
        QTest::newRow("click right after the stop") << false;
        QTest::newRow("click once the server stopped sending") << true;
    }
    void stoppedHookIsSilent()
    {
        QFETCH(bool, serverToldFirst);
        HookManager* m = HookManager::instance();
        m->startHooks();
        deliverServerEvents();
        QSignalSpy spy(m, &HookManager::signalMouseEvent);
        m->stopMouseHook();
        if (serverToldFirst)
            QCoreApplication::processEvents();
        XTestDriver::click(1);
        deliverServerEvents();
        QCOMPARE(spy.count(), 0);

        m->startMouseHook();
        XTestDriver::click(1);
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 2, 20000);
        QCOMPARE(spy.at(0), QVariantList({ 1, 1 }));
        QCOMPARE(spy.at(1), QVariantList({ 1, 0 }));
    }
};

QTEST_MAIN(TestHookStart)
#include "tst_hookstart.moc"
