// Shortcuts typed into a native Wayland window of mutter's headless session.
// A portal on the session's bus hands the remote-desktop calls on to
// mutter's own remote-desktop interface, as GNOME's portal backend does,
// granting or refusing in place of the user; the keys the program's own
// injector sends must arrive in the native window, in order.

#include "KeyInjector.h"
#include "PortalKeyInjector.h"
#include "ProgramRig.h"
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

// The native window of wayland_keylog and the keys it printed.
class KeyLog
{
public:
    ~KeyLog()
    {
        if (mProcess.state() == QProcess::NotRunning)
            return;
        mProcess.terminate();
        if (!mProcess.waitForFinished(10000)) {
            mProcess.kill();
            mProcess.waitForFinished(10000);
        }
    }

    // Shown, and with the focus unless only shown is asked for.
    bool start(bool focused = true)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
        mProcess.setProcessEnvironment(env);
        mProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QObject::connect(&mProcess, &QProcess::readyReadStandardOutput, &mProcess,
                         [this] { mOutput += mProcess.readAllStandardOutput(); });
        mProcess.start(QStringLiteral(SW_WAYLAND_KEYLOG), QStringList());
        const QByteArray awaited = focused ? "active\n" : "shown\n";
        return mProcess.waitForStarted(30000)
            && QTest::qWaitFor([this, awaited] { return mOutput.contains(awaited); }, 60000);
    }

    // "press 37", "release 37", ...
    QStringList keys() const
    {
        QStringList keys;
        for (const QByteArray& line : mOutput.split('\n')) {
            if (line.startsWith("press ") || line.startsWith("release "))
                keys << QString::fromLatin1(line);
        }
        return keys;
    }

private:
    QProcess mProcess;
    QByteArray mOutput;
};

} // namespace

class TestRemoteDesktopMutter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void shortcutReachesNativeWindow();
    void programTypesIntoNativeWindow();

private:
    bool toMutter(const QString& method, const QString& session, const QVariantList& args);
    void type(KeyInjector* injector, const QList<int>& codes);

    std::unique_ptr<RemoteDesktopStandIn> mPortal;
    std::unique_ptr<KeyLog> mKeyLog;
    // Portal session -> mutter session, and those started.
    QHash<QString, QString> mMutterSessions;
    QSet<QString> mStarted;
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
    mPortal->forward = [this](const QString& method, const QString& session, const QVariantList& args) {
        return toMutter(method, session, args);
    };

    mKeyLog = std::make_unique<KeyLog>();
    QVERIFY2(mKeyLog->start(false), "the native window does not show");
}

void TestRemoteDesktopMutter::cleanupTestCase()
{
    mKeyLog.reset();
    mPortal.reset();
}

// What GNOME's backend does with each call, minus the dialog: one mutter
// session for each portal session.
bool TestRemoteDesktopMutter::toMutter(const QString& method, const QString& session, const QVariantList& args)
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
        mMutterSessions.insert(session, reply.arguments().at(0).value<QDBusObjectPath>().path());
        return true;
    }
    const QString mutterSession = mMutterSessions.value(session);
    if (mutterSession.isEmpty())
        return false;
    if (method == QLatin1String("Close")) {
        mMutterSessions.remove(session);
        if (mStarted.remove(session))
            bus.call(QDBusMessage::createMethodCall(kMutter, mutterSession, kMutterSession, QStringLiteral("Stop")));
        return true;
    }
    if (method == QLatin1String("Start")) {
        const QDBusMessage reply = bus.call(QDBusMessage::createMethodCall(kMutter, mutterSession, kMutterSession, method));
        if (reply.type() != QDBusMessage::ReplyMessage) {
            qWarning() << "mutter Start:" << reply.errorMessage();
            return false;
        }
        mStarted.insert(session);
        return true;
    }
    // The portal's (i keycode, u state) are mutter's (u keycode, b pressed);
    // sent without waiting, in order on the one connection.
    QDBusMessage call = QDBusMessage::createMethodCall(kMutter, mutterSession, kMutterSession, method);
    call.setArguments({ uint(args.value(2).toInt()), args.value(3).toUInt() != 0 });
    bus.asyncCall(call);
    return true;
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
    while (!mKeyLog->keys().contains(QStringLiteral("press 191")) && waited.elapsed() < 60000) {
        type(injector, { VK_F13 });
        QTest::qWait(200);
    }
    const QStringList before = mKeyLog->keys();
    QVERIFY2(before.contains(QStringLiteral("press 191")), "no key reaches the native window");
    for (const QString& line : before)
        QVERIFY2(line.endsWith(QLatin1String(" 191")), qPrintable(QStringLiteral("arrived: ") + line));

    type(injector, ctrlShiftPageDown);
    // xkb keycodes: Control_L 37, Shift_L 50, Next 117.
    const QStringList expected { "press 37", "press 50", "press 117", "release 37", "release 50", "release 117" };
    QTRY_COMPARE_WITH_TIMEOUT(mKeyLog->keys().mid(before.size()), expected, 60000);
    qInfo() << "the native window got:" << mKeyLog->keys();
    QCOMPARE(onlyX11.count(), 1);
}

// The program itself, as a presenter runs it: asked for the session at
// start, it types the S5 button's shortcut into the native window that has
// the focus; the next start passes the token it kept and asks nobody.
void TestRemoteDesktopMutter::programTypesIntoNativeWindow()
{
    const QVariantMap settings { { QStringLiteral("IsAppFirstStart"), false },
                                 { QStringLiteral("IsAutoStart"), false },
                                 { QStringLiteral("ViewLanguage"), 1 },
                                 { QStringLiteral("productType"), 3 },
                                 { QStringLiteral("SelectDeviceType"), 3 },
                                 { QStringLiteral("S5Click"), 2 },
                                 { QStringLiteral("S5LongPress"), 1 },
                                 { QStringLiteral("S6Click"), 1 },
                                 { QStringLiteral("ShortcutKeyS5Click"), QStringLiteral("162+160+34") } };
    mPortal->calls.clear();
    mPortal->startAnswer = 0;
    mPortal->nextToken = QStringLiteral("program-1");

    ProgramRig rig;
    QVERIFY(rig.prepare(QStringLiteral(SW_SLIDEWAND)));
    rig.writeSettings(settings);
    QVERIFY(rig.listenForRemote());
    QVERIFY(rig.start());
    QTRY_VERIFY_WITH_TIMEOUT(rig.bridge(), 60000);
    // Asked and granted at start, before any button is pressed.
    QTRY_COMPARE_WITH_TIMEOUT(rig.stored(QStringLiteral("RemoteDesktopRestoreToken")).toString(),
                              QStringLiteral("program-1"), 60000);
    QCOMPARE(mPortal->calls.mid(0, 3),
             QStringList({ "CreateSession", "SelectDevices types=1 persist=2", "Start dialog" }));
    QTRY_COMPARE_WITH_TIMEOUT(rig.stored(QStringLiteral("S5Click")).toInt(), 2, 30000);

    // The slides: a native window opened after the program's, with the focus.
    KeyLog slides;
    QVERIFY2(slides.start(), "the native window does not show or get the focus");
    rig.remote().sendKey(25, 1);
    rig.remote().sendKey(25, 0);
    const QStringList expected { "press 37", "press 50", "press 117", "release 37", "release 50", "release 117" };
    QTRY_COMPARE_WITH_TIMEOUT(slides.keys().size(), expected.size(), 30000);
    qInfo() << "the native window got:" << slides.keys();
    QCOMPARE(slides.keys(), expected);
    rig.stop();

    // The next start.
    mPortal->calls.clear();
    mPortal->nextToken = QStringLiteral("program-2");
    QVERIFY(rig.start());
    QTRY_COMPARE_WITH_TIMEOUT(rig.stored(QStringLiteral("RemoteDesktopRestoreToken")).toString(),
                              QStringLiteral("program-2"), 60000);
    QCOMPARE(mPortal->calls.mid(0, 3),
             QStringList({ "CreateSession", "SelectDevices types=1 persist=2 token=program-1", "Start restored" }));
    rig.stop();
}

QTEST_MAIN(TestRemoteDesktopMutter)
#include "tst_remotedesktop_mutter.moc"
