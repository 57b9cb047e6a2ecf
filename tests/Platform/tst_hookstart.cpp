#include "HookManager.h"
#include "XTestDriver.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QtTest>

namespace {
QStringList gLog;
void keepLog(QtMsgType, const QMessageLogContext&, const QString& text)
{
    gLog << text;
}
} // namespace

// The program's way of using the hooks, from start-up on, on a real X
// server: no X error, and a left click arrives as press then release.
class TestHookStart : public QObject
{
    Q_OBJECT
private slots:
    void leftClick()
    {
        qInstallMessageHandler(keepLog);
        HookManager* m = HookManager::instance();
        QSignalSpy spy(m, &HookManager::signalMouseEvent);
        m->startHooks();
        // What the device layer and the shortcut recorder do meanwhile.
        m->stopHooks();
        m->startHooks();
        m->setCaptureSystemKey(true);
        m->setCaptureSystemKey(false);

        XTestDriver::click(1);
        QTRY_COMPARE(spy.count(), 2);
        QCOMPARE(spy.at(0), QVariantList({ 1, 1 }));
        QCOMPARE(spy.at(1), QVariantList({ 1, 0 }));
        QTest::qWait(100); // and no further event follows
        QCOMPARE(spy.count(), 2);
        qInstallMessageHandler(nullptr);
        // Nothing failed in our X layer either.
        QCOMPARE(gLog.filter(QRegularExpression("X error|^(X11Connection|InputHooks|KeyInjector):")),
                 QStringList());
    }
};

QTEST_MAIN(TestHookStart)
#include "tst_hookstart.moc"
