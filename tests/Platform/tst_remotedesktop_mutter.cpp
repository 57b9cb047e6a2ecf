// Shortcuts typed into a native Wayland window of mutter's headless session.
// A portal on the session's bus hands the remote-desktop calls on to
// mutter's own remote-desktop interface, as GNOME's portal backend does,
// granting or refusing in place of the user; the keys the program's own
// injector sends must arrive in the native window, in order.

#include "KeyInjector.h"
#include "PortalKeyInjector.h"
#include "RemoteDesktopStandIn.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

const QString kMutter = QStringLiteral("org.gnome.Mutter.RemoteDesktop");
const QString kMutterSession = QStringLiteral("org.gnome.Mutter.RemoteDesktop.Session");

constexpr int VK_NEXT = 0x22;
constexpr int VK_F13 = 0x7C;
constexpr int VK_LSHIFT = 0xA0;
constexpr int VK_LCONTROL = 0xA2;

} // namespace

class TestRemoteDesktopMutter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void shortcutReachesNativeWindow();

private:
    bool toMutter(const QString& method, const QVariantList& args);
    QStringList keyLines() const;
    void type(KeyInjector* injector, const QList<int>& codes);

    std::unique_ptr<RemoteDesktopStandIn> mPortal;
    QProcess mKeyLog;
    QByteArray mKeyLogOutput;
    QString mMutterSession;
    bool mMutterStarted = false;
};

void TestRemoteDesktopMutter::initTestCase()
{
    if (qEnvironmentVariable("SW_WAYLAND_SESSION") != QLatin1String("mutter"))
        QSKIP("needs mutter's headless Wayland session (SW_WAYLAND_COMPOSITOR=mutter)");
    QDBusConnection bus = QDBusConnection::sessionBus();
    QVERIFY2(bus.isConnected(), "no session bus");
    QTRY_VERIFY2_WITH_TIMEOUT(bus.interface()->isServiceRegistered(kMutter),
                              "mutter offers no org.gnome.Mutter.RemoteDesktop", 30000);
    QVERIFY2(!bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.portal.Desktop")),
             "a portal already runs on the session's bus");

    mPortal = std::make_unique<RemoteDesktopStandIn>(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"));
    QVERIFY(mPortal->registered());
    mPortal->forward = [this](const QString& method, const QVariantList& args) { return toMutter(method, args); };

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    mKeyLog.setProcessEnvironment(env);
    mKeyLog.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(&mKeyLog, &QProcess::readyReadStandardOutput, this,
            [this] { mKeyLogOutput += mKeyLog.readAllStandardOutput(); });
    mKeyLog.start(QStringLiteral(SW_WAYLAND_KEYLOG), QStringList());
    QVERIFY2(mKeyLog.waitForStarted(30000), qPrintable(mKeyLog.errorString()));
    QTRY_VERIFY2_WITH_TIMEOUT(mKeyLogOutput.contains("shown\n"), "the native window does not show", 60000);
}

void TestRemoteDesktopMutter::cleanupTestCase()
{
    if (mKeyLog.state() != QProcess::NotRunning) {
        mKeyLog.terminate();
        if (!mKeyLog.waitForFinished(10000)) {
            mKeyLog.kill();
            mKeyLog.waitForFinished(10000);
        }
    }
    mPortal.reset();
}

// What GNOME's backend does with each call, minus the dialog.
bool TestRemoteDesktopMutter::toMutter(const QString& method, const QVariantList& args)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (method == QLatin1String("CreateSession")) {
        const QDBusMessage reply = bus.call(
            QDBusMessage::createMethodCall(kMutter, QStringLiteral("/org/gnome/Mutter/RemoteDesktop"), kMutter,
                                           QStringLiteral("CreateSession")));
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            qWarning() << "mutter CreateSession:" << reply.errorMessage();
            return false;
        }
        mMutterSession = reply.arguments().at(0).value<QDBusObjectPath>().path();
        return true;
    }
    if (mMutterSession.isEmpty())
        return false;
    if (method == QLatin1String("Close") && !mMutterStarted) {
        mMutterSession.clear();
        return true;
    }
    if (method == QLatin1String("Start") || method == QLatin1String("Close")) {
        const QDBusMessage reply = bus.call(QDBusMessage::createMethodCall(
            kMutter, mMutterSession, kMutterSession, method == QLatin1String("Start") ? method : QStringLiteral("Stop")));
        mMutterStarted = method == QLatin1String("Start");
        if (!mMutterStarted)
            mMutterSession.clear();
        if (reply.type() != QDBusMessage::ReplyMessage) {
            qWarning() << "mutter" << method << reply.errorMessage();
            return false;
        }
        return true;
    }
    // The portal's (i keycode, u state) are mutter's (u keycode, b pressed);
    // sent without waiting, in order on the one connection.
    QDBusMessage call = QDBusMessage::createMethodCall(kMutter, mMutterSession, kMutterSession, method);
    call.setArguments({ uint(args.value(2).toInt()), args.value(3).toUInt() != 0 });
    bus.asyncCall(call);
    return true;
}

QStringList TestRemoteDesktopMutter::keyLines() const
{
    QStringList keys;
    for (const QByteArray& line : mKeyLogOutput.split('\n')) {
        if (line.startsWith("press ") || line.startsWith("release "))
            keys << QString::fromLatin1(line);
    }
    return keys;
}

void TestRemoteDesktopMutter::type(KeyInjector* injector, const QList<int>& codes)
{
    for (int vk : codes)
        QVERIFY(injector->sendKey(vk, true));
    for (int vk : codes)
        QVERIFY(injector->sendKey(vk, false));
}

void TestRemoteDesktopMutter::shortcutReachesNativeWindow()
{
    // The injector the program picks in this session.
    KeyInjector* injector = KeyInjector::instance();
    QVERIFY2(dynamic_cast<PortalKeyInjector*>(injector), "not the injector of a Wayland session");
    QSignalSpy onlyX11(injector->events(), &KeyInjectorEvents::reachesOnlyX11Programs);
    QSignalSpy tokens(injector->events(), &KeyInjectorEvents::restoreTokenChanged);
    const QList<int> ctrlShiftPageDown { VK_LCONTROL, VK_LSHIFT, VK_NEXT };

    // Refused: the keys go through XTest, to Xwayland, and the native
    // window gets none of them.
    mPortal->startAnswer = 1;
    injector->prepare(QString());
    QTRY_COMPARE_WITH_TIMEOUT(onlyX11.count(), 1, 30000);
    type(injector, ctrlShiftPageDown);

    // Granted: through mutter.
    mPortal->startAnswer = 0;
    mPortal->nextToken = QStringLiteral("mutter-1");
    injector->prepare(QString());
    QTRY_COMPARE_WITH_TIMEOUT(tokens.count(), 1, 30000);
    QVERIFY(mPortal->calls.contains(QStringLiteral("Start dialog")));

    // The headless seat gains its keyboard with the session, and the window
    // binds it a moment later; keys sent before are lost there. F13 (xkb
    // 191) is pressed until one arrives.
    QElapsedTimer waited;
    waited.start();
    while (!keyLines().contains(QStringLiteral("press 191")) && waited.elapsed() < 60000) {
        type(injector, { VK_F13 });
        QTest::qWait(200);
    }
    const QStringList before = keyLines();
    QVERIFY2(before.contains(QStringLiteral("press 191")), "no key reaches the native window");
    for (const QString& line : before)
        QVERIFY2(line.endsWith(QLatin1String(" 191")), qPrintable(QStringLiteral("arrived: ") + line));

    type(injector, ctrlShiftPageDown);
    // xkb keycodes: Control_L 37, Shift_L 50, Next 117.
    const QStringList expected { "press 37", "press 50", "press 117", "release 37", "release 50", "release 117" };
    QTRY_COMPARE_WITH_TIMEOUT(keyLines().mid(before.size()), expected, 60000);
    qInfo() << "the native window got:" << keyLines();
    QCOMPARE(onlyX11.count(), 1);
}

QTEST_MAIN(TestRemoteDesktopMutter)
#include "tst_remotedesktop_mutter.moc"
