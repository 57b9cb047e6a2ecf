// The remote-desktop portal client and the injector of a Wayland session,
// against a stand-in portal on a private bus.

#include "FakeKeyboardLayout.h"
#include "KeyboardLayout.h"
#include "LogCapture.h"
#include "PortalKeyInjector.h"
#include "RecordingKeyInjector.h"
#include "RemoteDesktopPortal.h"
#include "RemoteDesktopStandIn.h"

#include <QSignalSpy>
#include <QtTest>

#include <X11/keysym.h>

#include <memory>

Q_DECLARE_METATYPE(RemoteDesktopPortal::State)

namespace {

// Windows virtual-key codes, which is what sendKey() takes. A letter's code is its ASCII capital:
// 0x43 is C.
constexpr int VK_C = 0x43;
constexpr int VK_A = 0x41;
constexpr int VK_NEXT = 0x22;
// The function keys count up from F1 at 0x70, so F5 is 0x70 + 4 and F13 is 0x70 + 12.
constexpr int VK_F5 = 0x74;
constexpr int VK_F13 = 0x7C;
constexpr int VK_LCONTROL = 0xA2;
constexpr int VK_LSHIFT = 0xA0;

// The presenter's order: every press in order, then every release in the
// same order.
void typeShortcut(KeyInjector& injector, const QList<int>& codes)
{
    // Ctrl and C give Ctrl down, C down, Ctrl up, C up: the modifier rises while the letter is
    // still held. The expected lists below depend on this order.
    for (int vk : codes)
        injector.sendKey(vk, true);
    for (int vk : codes)
        injector.sendKey(vk, false);
}

// Counts lines that contain the text, not occurrences. The captured lines pile up from test to
// test, so a test that wants an exact count clears them first.
int logged(const QString& text)
{
    int count = 0;
    for (const QString& line : LogCapture::lines())
        count += line.contains(text) ? 1 : 0;
    return count;
}

// The prefix matches the Keycode and the Keysym calls alike and drops the session calls, so a key
// check need not repeat how the session was set up.
QStringList keyCalls(const QStringList& calls)
{
    QStringList keys;
    for (const QString& call : calls) {
        if (call.startsWith(QLatin1String("NotifyKeyboard")))
            keys << call;
    }
    return keys;
}

} // namespace

class TestRemoteDesktopPortal : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs initTestCase() once, and init() and cleanup() around each test and each data
    // row. A slot ending in _data fills the rows of the slot it is named after.
    void initTestCase();
    void init();
    void cleanup();

    void sessionIsAskedForInOrder();
    void keysGoInOrderEachReleased_data();
    void keysGoInOrderEachReleased();
    void noSession_data();
    void noSession();
    void tokenIsKeptAndReused();
    void unusableTokensAreNotKept_data();
    void unusableTokensAreNotKept();
    void desktopEndsTheSession();
    void keysBeforeTheAnswerGoThroughXTest();
    void noBusAtAll();
    void portalStartedByTheFirstCall();

private:
    std::unique_ptr<RemoteDesktopPortal> newPortal() const
    {
        return std::unique_ptr<RemoteDesktopPortal>(RemoteDesktopPortal::create(nullptr, mBus.address()));
    }

    // Opens and waits for the answer; true when opened.
    static bool openAndWait(RemoteDesktopPortal* portal, const QString& token = QString())
    {
        QSignalSpy opened(portal, &RemoteDesktopPortal::opened);
        QSignalSpy failed(portal, &RemoteDesktopPortal::failed);
        portal->open(token);
        const bool answered = QTest::qWaitFor([&] { return opened.count() + failed.count() > 0; }, 30000);
        return answered && opened.count() == 1 && failed.isEmpty();
    }

    PrivateSessionBus mBus;
    // Lent to KeyboardLayout as a plain pointer from init() to cleanup(), so it has to outlive
    // every test; as a member it does.
    FakeKeyboardLayout mLayout;
    // Null in the "no portal on the bus" row, which is why noSession() checks it before reading
    // its calls.
    std::unique_ptr<RemoteDesktopStandIn> mStandIn;
};

void TestRemoteDesktopPortal::initTestCase()
{
    // QSignalSpy stores signal arguments as QVariants, so the type must be registered before the
    // first spy on failed() is made.
    qRegisterMetaType<RemoteDesktopPortal::State>();
    LogCapture::install();
    // When this fails, Qt Test runs none of the tests, so they can take a running bus for granted.
    QVERIFY2(mBus.start(), qPrintable(mBus.error()));
    // The keymap of a US keyboard, X keycodes (evdev + 8).
    mLayout.set(37, XK_Control_L);
    // Less 8, these are the codes the tests expect on the bus: 37 gives 29 for Ctrl, 50 gives 42,
    // 54 gives 46, 71 gives 63 and 117 gives 109. XK_a must stay out, since the row for a key the
    // keymap lacks relies on it.
    mLayout.set(50, XK_Shift_L);
    mLayout.set(54, XK_c);
    mLayout.set(71, XK_F5);
    mLayout.set(117, XK_Next);
}

void TestRemoteDesktopPortal::init()
{
    // Process-wide state: the keycodes in the expected lists hold only while this keymap is the
    // instance.
    KeyboardLayout::setInstance(&mLayout);
    mStandIn = std::make_unique<RemoteDesktopStandIn>(mBus.address());
    QVERIFY(mStandIn->registered());
}

void TestRemoteDesktopPortal::cleanup()
{
    mStandIn.reset();
    KeyboardLayout::setInstance(nullptr);
}

// Follows the client alone, without an injector, from Closed through Opening to Open and on to its
// end.
void TestRemoteDesktopPortal::sessionIsAskedForInOrder()
{
    auto portal = newPortal();
    QSignalSpy opened(portal.get(), &RemoteDesktopPortal::opened);
    QCOMPARE(portal->state(), RemoteDesktopPortal::State::Closed);
    portal->open(QString());
    // Compared without waiting: open() has to change the state before it returns, as no reply can
    // have been handled yet.
    QCOMPARE(portal->state(), RemoteDesktopPortal::State::Opening);
    // Asked again while the first request runs: still one session.
    portal->open(QString());
    QTRY_COMPARE_WITH_TIMEOUT(opened.count(), 1, 30000);
    QCOMPARE(portal->state(), RemoteDesktopPortal::State::Open);
    // The signal's argument is the restore token, to be handed back at the next start.
    QCOMPARE(opened.at(0).at(0).toString(), QStringLiteral("token-1"));
    // Comparing the whole list also shows that the second open() added no call. types=1 asks for
    // the keyboard alone.
    QCOMPARE(mStandIn->calls,
             QStringList({ "CreateSession", "SelectDevices types=1 persist=2", "Start dialog" }));
    // Open: nothing more is asked.
    portal->open(QString());
    // A call sent by mistake needs time to cross the bus; without the wait the count would be 3
    // either way.
    QTest::qWait(50);
    QCOMPARE(mStandIn->calls.size(), 3);

    // The session goes with the program.
    portal.reset();
    // Close crosses the bus after the client is gone, so it is waited for.
    QTRY_COMPARE_WITH_TIMEOUT(mStandIn->calls.size(), 4, 30000);
    QCOMPARE(mStandIn->calls.last(), QStringLiteral("Close"));
}

void TestRemoteDesktopPortal::keysGoInOrderEachReleased_data()
{
    // The codes go in as virtual keys. Each expected entry is the call's name, the evdev code or
    // symbol, then 1 for a press and 0 for a release.
    QTest::addColumn<QList<int>>("codes");
    QTest::addColumn<QStringList>("sent");

    QTest::newRow("Ctrl+C") << QList<int>{ VK_LCONTROL, VK_C }
                            << QStringList{ "NotifyKeyboardKeycode 29 1", "NotifyKeyboardKeycode 46 1",
                                            "NotifyKeyboardKeycode 29 0", "NotifyKeyboardKeycode 46 0" };
    // PageDown is XK_Next in X, found at keycode 117 and so sent as 109.
    QTest::newRow("Ctrl+Shift+PageDown")
        << QList<int>{ VK_LCONTROL, VK_LSHIFT, VK_NEXT }
        << QStringList{ "NotifyKeyboardKeycode 29 1",  "NotifyKeyboardKeycode 42 1",  "NotifyKeyboardKeycode 109 1",
                        "NotifyKeyboardKeycode 29 0",  "NotifyKeyboardKeycode 42 0",  "NotifyKeyboardKeycode 109 0" };
    QTest::newRow("F5") << QList<int>{ VK_F5 }
                        << QStringList{ "NotifyKeyboardKeycode 63 1", "NotifyKeyboardKeycode 63 0" };
    // F13-F24 have keys of their own whatever the keymap says.
    QTest::newRow("F13") << QList<int>{ VK_F13 }
                         << QStringList{ "NotifyKeyboardKeycode 183 1", "NotifyKeyboardKeycode 183 0" };
    // No key carries it in this keymap: the compositor looks the symbol up.
    QTest::newRow("a key the keymap lacks")
        << QList<int>{ VK_LCONTROL, VK_A }
        << QStringList{ "NotifyKeyboardKeycode 29 1", QStringLiteral("NotifyKeyboardKeysym %1 1").arg(XK_a),
                        "NotifyKeyboardKeycode 29 0", QStringLiteral("NotifyKeyboardKeysym %1 0").arg(XK_a) };
}

void TestRemoteDesktopPortal::keysGoInOrderEachReleased()
{
    QFETCH(QList<int>, codes);
    QFETCH(QStringList, sent);

    // The order of these three matters: the injector holds plain pointers to the other two, and
    // being declared last it is destroyed first.
    auto portal = newPortal();
    RecordingKeyInjector xtest;
    PortalKeyInjector injector(portal.get(), &xtest);
    QSignalSpy onlyX11(injector.events(), &KeyInjectorEvents::reachesOnlyX11Programs);
    injector.prepare(QString());
    // Keys sent before the session is open would go to xtest, so typing has to wait for this
    // state.
    QTRY_COMPARE_WITH_TIMEOUT(portal->state(), RemoteDesktopPortal::State::Open, 30000);

    typeShortcut(injector, codes);
    QTRY_COMPARE_WITH_TIMEOUT(keyCalls(mStandIn->calls), sent, 30000);
    QVERIFY(!mStandIn->calls.join(QLatin1Char('\n')).contains(QLatin1String("other session")));
    // A shortcut that also reached XTest would be typed twice in an X11 program.
    QVERIFY(xtest.sent.isEmpty());
    QVERIFY(onlyX11.isEmpty());
}

void TestRemoteDesktopPortal::noSession_data()
{
    QTest::addColumn<bool>("portalThere");
    QTest::addColumn<int>("create");
    QTest::addColumn<int>("select");
    QTest::addColumn<int>("start");
    QTest::addColumn<uint>("devices");
    QTest::addColumn<QVariant>("sessionHandle");
    QTest::addColumn<RemoteDesktopPortal::State>("state");

    using S = RemoteDesktopPortal::State;
    QTest::newRow("the user refuses") << true << 0 << 0 << 1 << 1u << QVariant() << S::Refused;
    // The start answer is 0 here, so the failure can come only from the step before it.
    QTest::newRow("the device choice is refused") << true << 0 << 1 << 0 << 1u << QVariant() << S::Refused;
    QTest::newRow("the dialog ends otherwise") << true << 0 << 0 << 2 << 1u << QVariant() << S::Unavailable;
    // The three steps succeed, but the granted devices are a bit mask: 2 lacks the keyboard's bit
    // 1, and such a session could send no keys.
    QTest::newRow("granted without a keyboard") << true << 0 << 0 << 0 << 2u << QVariant() << S::Refused;
    QTest::newRow("the call is turned down") << true << -1 << 0 << 0 << 1u << QVariant() << S::Unavailable;
    // A D-Bus object path starts with a slash, so this text cannot name a session, although each
    // step answered 0.
    QTest::newRow("a session that is no object path")
        << true << 0 << 0 << 0 << 1u << QVariant(QStringLiteral("../../etc")) << S::Unavailable;
    QTest::newRow("no portal on the bus") << false << 0 << 0 << 0 << 1u << QVariant() << S::Unavailable;
}

// Without a session shortcuts go through XTest as before, and the program
// says so once however often it asks again.
void TestRemoteDesktopPortal::noSession()
{
    QFETCH(bool, portalThere);
    QFETCH(int, create);
    QFETCH(int, select);
    QFETCH(int, start);
    QFETCH(uint, devices);
    QFETCH(QVariant, sessionHandle);
    QFETCH(RemoteDesktopPortal::State, state);

    if (!portalThere)
        mStandIn.reset();
    else {
        // The answers must be in place before prepare() sets the calls going.
        mStandIn->createAnswer = create;
        mStandIn->selectAnswer = select;
        mStandIn->startAnswer = start;
        mStandIn->grantedDevices = devices;
        mStandIn->sessionHandle = sessionHandle;
    }

    auto portal = newPortal();
    RecordingKeyInjector xtest;
    PortalKeyInjector injector(portal.get(), &xtest);
    QSignalSpy onlyX11(injector.events(), &KeyInjectorEvents::reachesOnlyX11Programs);
    QSignalSpy tokens(injector.events(), &KeyInjectorEvents::restoreTokenChanged);
    QSignalSpy failed(portal.get(), &RemoteDesktopPortal::failed);
    // Earlier rows log the same notice; without this the count of 1 below would take theirs in.
    LogCapture::lines().clear();

    injector.prepare(QString());
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 30000);
    QCOMPARE(portal->state(), state);
    QCOMPARE(failed.at(0).at(0).value<RemoteDesktopPortal::State>(), state);
    // Not waited for: the notice has to be out by the time the failure has been handled.
    QCOMPARE(onlyX11.count(), 1);
    QCOMPARE(logged(QStringLiteral("reach only X11 programs")), 1);

    // The fallback gets the virtual-key codes as they came in, not evdev codes.
    typeShortcut(injector, { VK_LCONTROL, VK_C });
    QCOMPARE(xtest.sent, (QVector<RecordingKeyInjector::Key>{
                             { VK_LCONTROL, true }, { VK_C, true }, { VK_LCONTROL, false }, { VK_C, false } }));

    // A shortcut set later asks again; the notice stays one.
    injector.prepare(QString());
    // The second failure proves that a new attempt was made; the count after it, that the notice
    // was not repeated.
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 2, 30000);
    QCOMPARE(onlyX11.count(), 1);
    QVERIFY(tokens.isEmpty());
    if (mStandIn)
        QVERIFY(keyCalls(mStandIn->calls).isEmpty());
}

void TestRemoteDesktopPortal::tokenIsKeptAndReused()
{
    QString kept;
    {
        auto portal = newPortal();
        RecordingKeyInjector xtest;
        PortalKeyInjector injector(portal.get(), &xtest);
        QSignalSpy tokens(injector.events(), &KeyInjectorEvents::restoreTokenChanged);
        injector.prepare(QString());
        QTRY_COMPARE_WITH_TIMEOUT(tokens.count(), 1, 30000);
        // Read before the block ends, where the injector and then the client are destroyed as at
        // the program's exit.
        kept = tokens.at(0).at(0).toString();
    }
    QCOMPARE(kept, QStringLiteral("token-1"));
    // Close must have come in before the list is cleared below, or it could land in the second
    // run's calls and spoil their exact comparison.
    QTRY_VERIFY_WITH_TIMEOUT(mStandIn->calls.contains(QStringLiteral("Close")), 30000);
    QCOMPARE(mStandIn->calls.mid(0, 3),
             QStringList({ "CreateSession", "SelectDevices types=1 persist=2", "Start dialog" }));

    // The next start: the kept token goes back and no dialog is shown; the
    // new token replaces it, since a token serves once.
    mStandIn->calls.clear();
    // Differs from the kept token, so that an old one reported again would show.
    mStandIn->nextToken = QStringLiteral("token-2");
    auto portal = newPortal();
    RecordingKeyInjector xtest;
    PortalKeyInjector injector(portal.get(), &xtest);
    QSignalSpy tokens(injector.events(), &KeyInjectorEvents::restoreTokenChanged);
    injector.prepare(kept);
    QTRY_COMPARE_WITH_TIMEOUT(tokens.count(), 1, 30000);
    QCOMPARE(tokens.at(0).at(0).toString(), QStringLiteral("token-2"));
    // token=token-1 shows that the text given to prepare() reached the portal unchanged.
    QCOMPARE(mStandIn->calls,
             QStringList({ "CreateSession", "SelectDevices types=1 persist=2 token=token-1", "Start restored" }));
}

void TestRemoteDesktopPortal::unusableTokensAreNotKept_data()
{
    QTest::addColumn<QVariantMap>("results");

    QTest::newRow("none") << QVariantMap{ { "devices", 1u } };
    QTest::newRow("empty") << QVariantMap{ { "devices", 1u }, { "restore_token", QString() } };
    QTest::newRow("too long") << QVariantMap{ { "devices", 1u }, { "restore_token", QString(5000, QLatin1Char('x')) } };
    // In a settings file made of lines, the text after the break would read as a section and a
    // setting of its own.
    QTest::newRow("a line break in it")
        << QVariantMap{ { "devices", 1u }, { "restore_token", QStringLiteral("abc\n[config]\nS5Click=1") } };
    // A QVariant turns 42 into the text "42" without complaint, so the type has to be looked at
    // before the value is converted.
    QTest::newRow("no number") << QVariantMap{ { "devices", 1u }, { "restore_token", 42u } };
}

// The session is still used; only the token is not written anywhere.
void TestRemoteDesktopPortal::unusableTokensAreNotKept()
{
    QFETCH(QVariantMap, results);
    mStandIn->startResults = results;

    auto portal = newPortal();
    RecordingKeyInjector xtest;
    PortalKeyInjector injector(portal.get(), &xtest);
    QSignalSpy tokens(injector.events(), &KeyInjectorEvents::restoreTokenChanged);
    injector.prepare(QString());
    QTRY_COMPARE_WITH_TIMEOUT(portal->state(), RemoteDesktopPortal::State::Open, 30000);
    QVERIFY(tokens.isEmpty());
    typeShortcut(injector, { VK_F5 });
    // A press and a release, so 2 calls: the session works without a token to keep.
    QTRY_COMPARE_WITH_TIMEOUT(keyCalls(mStandIn->calls).size(), 2, 30000);
}

// Covers the three things a lost session touches: a key still held, the keys pressed afterwards,
// and the next attempt to open.
void TestRemoteDesktopPortal::desktopEndsTheSession()
{
    auto portal = newPortal();
    RecordingKeyInjector xtest;
    PortalKeyInjector injector(portal.get(), &xtest);
    QSignalSpy onlyX11(injector.events(), &KeyInjectorEvents::reachesOnlyX11Programs);
    QSignalSpy closed(portal.get(), &RemoteDesktopPortal::closed);
    injector.prepare(QString());
    QTRY_COMPARE_WITH_TIMEOUT(portal->state(), RemoteDesktopPortal::State::Open, 30000);

    // Ctrl held through the portal when the desktop ends the session: the
    // desktop lets go of its keys, XTest is not asked to release it.
    injector.sendKey(VK_LCONTROL, true);
    QTRY_COMPARE_WITH_TIMEOUT(keyCalls(mStandIn->calls).size(), 1, 30000);
    mStandIn->closeSession();
    QTRY_COMPARE_WITH_TIMEOUT(closed.count(), 1, 30000);
    QCOMPARE(portal->state(), RemoteDesktopPortal::State::Closed);
    QCOMPARE(onlyX11.count(), 1);
    // The release belongs to a press that went through the portal, so it is dropped; at XTest it
    // would be a release without a press.
    injector.sendKey(VK_LCONTROL, false);
    QVERIFY(xtest.sent.isEmpty());

    typeShortcut(injector, { VK_C });
    // A key pressed after the loss takes the other way. Only C is listed, which shows again that
    // the Ctrl release never arrived.
    QCOMPARE(xtest.sent, (QVector<RecordingKeyInjector::Key>{ { VK_C, true }, { VK_C, false } }));
    QCOMPARE(keyCalls(mStandIn->calls).size(), 1);

    // Asked again (a shortcut set): a new session, without a second notice.
    injector.prepare(QString());
    QTRY_COMPARE_WITH_TIMEOUT(portal->state(), RemoteDesktopPortal::State::Open, 30000);
    // Still the one notice from the loss: opening again neither repeats nor adds to it.
    QCOMPARE(onlyX11.count(), 1);
}

// While the user has not answered, a press is not held back: it goes
// through XTest, and its release follows it there even once the session is
// open.
void TestRemoteDesktopPortal::keysBeforeTheAnswerGoThroughXTest()
{
    mStandIn->holdStart = true;
    auto portal = newPortal();
    RecordingKeyInjector xtest;
    PortalKeyInjector injector(portal.get(), &xtest);
    QSignalSpy onlyX11(injector.events(), &KeyInjectorEvents::reachesOnlyX11Programs);
    injector.prepare(QString());
    // The third call is Start, so the client is now waiting for the user and nothing but the held
    // answer is due.
    QTRY_COMPARE_WITH_TIMEOUT(mStandIn->calls.size(), 3, 30000);
    QCOMPARE(portal->state(), RemoteDesktopPortal::State::Opening);

    injector.sendKey(VK_LCONTROL, true);
    mStandIn->answerHeld();
    QTRY_COMPARE_WITH_TIMEOUT(portal->state(), RemoteDesktopPortal::State::Open, 30000);
    // Presses and releases overlap across the change: Ctrl went down before the answer and stays
    // with XTest, C goes down after it and stays with the portal. A way chosen anew at each event
    // would leave Ctrl stuck down in X11.
    injector.sendKey(VK_C, true);
    injector.sendKey(VK_LCONTROL, false);
    injector.sendKey(VK_C, false);

    QCOMPARE(xtest.sent, (QVector<RecordingKeyInjector::Key>{ { VK_LCONTROL, true }, { VK_LCONTROL, false } }));
    QTRY_COMPARE_WITH_TIMEOUT(keyCalls(mStandIn->calls),
                              QStringList({ "NotifyKeyboardKeycode 46 1", "NotifyKeyboardKeycode 46 0" }), 30000);
    // Waiting for an answer is no failure, so no notice is due even though a key went through
    // XTest.
    QVERIFY(onlyX11.isEmpty());
}

void TestRemoteDesktopPortal::noBusAtAll()
{
    LogCapture::lines().clear();
    std::unique_ptr<RemoteDesktopPortal> portal(
        RemoteDesktopPortal::create(nullptr, QStringLiteral("unix:path=/nonexistent/bus")));
    RecordingKeyInjector xtest;
    PortalKeyInjector injector(portal.get(), &xtest);
    QSignalSpy onlyX11(injector.events(), &KeyInjectorEvents::reachesOnlyX11Programs);
    injector.prepare(QStringLiteral("token-1"));
    // Nothing is waited for: with no bus to connect to, the failure must be complete when
    // prepare() returns.
    QCOMPARE(portal->state(), RemoteDesktopPortal::State::Unavailable);
    QCOMPARE(onlyX11.count(), 1);
    QCOMPARE(logged(QStringLiteral("no session bus")), 1);
    // false tells the caller that the key was not sent and has to go another way.
    QVERIFY(!portal->sendKeycode(29, true));
    typeShortcut(injector, { VK_F5 });
    QCOMPARE(xtest.sent.size(), 2);
}

// A portal that is not running yet: the bus starts it at the first call,
// and the answers of its requests, which come from a name that had no owner
// when the program began to listen, are heard.
void TestRemoteDesktopPortal::portalStartedByTheFirstCall()
{
    PrivateSessionBus bus;
    QVERIFY2(bus.start(PrivateSessionBus::Services::None, QStringLiteral("org.freedesktop.portal.Desktop"),
                        QStringLiteral(SW_REMOTEDESKTOP_STANDIN)), qPrintable(bus.error()));
    std::unique_ptr<RemoteDesktopPortal> portal(RemoteDesktopPortal::create(nullptr, bus.address()));
    QSignalSpy opened(portal.get(), &RemoteDesktopPortal::opened);
    QSignalSpy failed(portal.get(), &RemoteDesktopPortal::failed);
    portal->open(QString());
    // Waiting for either signal ends the wait early on a failure. The time also has to cover the
    // start of a process.
    QTRY_VERIFY_WITH_TIMEOUT(!opened.isEmpty() || !failed.isEmpty(), 60000);
    QCOMPARE(opened.count(), 1);
    QCOMPARE(opened.at(0).at(0).toString(), QStringLiteral("token-1"));
    QVERIFY(portal->sendKeycode(29, true));
}

// A core application is enough, so the test runs without a display. The .moc below is needed
// because the Q_OBJECT class stands in a .cpp.
QTEST_GUILESS_MAIN(TestRemoteDesktopPortal)
#include "tst_remotedesktopportal.moc"
