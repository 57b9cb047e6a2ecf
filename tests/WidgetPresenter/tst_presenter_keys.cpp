// Remote key events, long-press stepping, parameter events, motion and the
// work-mode preview.

#include "PresenterRig.h"

#include "FakeKeyboardLayout.h"
#include "FakeRemoteDesktopPortal.h"
#include "KeyboardLayout.h"
#include "PortalKeyInjector.h"

#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

namespace {

// The settings behind the key's chooser and its custom shortcut.
QPair<QString, QString> chooserOf(int key)
{
    // The first name of the pair holds which function was chosen, the second the shortcut text.
    // Keys 25 and 64 are the clicks, 83 and 84 the long presses of the same two buttons.
    switch (key) {
    case 25:
        return { "S5Click", "ShortcutKeyS5Click" };
    case 64:
        return { "S6Click", "ShortcutKeyS6Click" };
    case 83:
        return { "S5LongPress", "ShortcutKeyS5LongPress" };
    case 84:
        return { "S6LongPress", "ShortcutKeyS6LongPress" };
    default:
        // An empty pair marks a key without a chooser. keyEvent() tests for it and then stores
        // neither the function nor the shortcut of its row.
        return {};
    }
}

// The view calls expected of a key that is handled but does nothing of its own to the view: the
// event is printed first, then both black screens are hidden. The journal is compared as a whole
// list, so the order counts. Rows where a screen stays up or another call comes in between spell
// out their own list.
QStringList plainEnd(int key, int status)
{
    return { QStringLiteral("printKeyEvent(%1, %2)").arg(key).arg(status), "hideBlackFullScreen()",
             "hideBlackScreen()" };
}

// The codes are Windows virtual keys, 162 for the left Ctrl and 67 for C. The keys go down in the
// order of the shortcut and come up in that same order, not in reverse.
const QStringList kCtrlC { "162 down", "67 down", "162 up", "67 up" };

// The injector of a Wayland session over a portal the test answers, with
// the recording injector behind it as XTest; the keymap of a US keyboard.
struct WaylandTyping
{
    // The constructor makes its injector the current one, so an instance has to exist before the
    // PresenterRig that is meant to start in a Wayland session. Declared first in a test, it is
    // also destroyed last, after the presenter.
    explicit WaylandTyping(KeyInjector* xtest)
        : injector(&portal, xtest)
        , previous(xtest)
    {
        // The two keycodes decide what the portal records later. X keycodes lie 8 above the
        // kernel's, so 37 comes out as 29 and 54 as 46, the numbers in kCtrlCThroughPortal.
        layout.set(37, 0xffe3); // Control_L
        layout.set(54, 'c');
        KeyboardLayout::setInstance(&layout);
        KeyInjector::setInstance(&injector);
    }

    // The body runs before the members are destroyed, so both global pointers are moved away from
    // injector and layout while these still exist.
    ~WaylandTyping()
    {
        KeyInjector::setInstance(previous);
        KeyboardLayout::setInstance(nullptr);
    }

    // Declared before the injector, which keeps its address: members are built in this order and
    // destroyed in reverse, so the portal outlives its user.
    FakeRemoteDesktopPortal portal;
    PortalKeyInjector injector;
    FakeKeyboardLayout layout;
    // Not owned. It is the injector passed in as XTest, put back as the current one at the end.
    KeyInjector* previous;
};

// The same shortcut as kCtrlC, seen from the portal: kernel keycodes instead of virtual keys, with
// the same order of downs and ups.
const QStringList kCtrlCThroughPortal { "keycode 29 down", "keycode 46 down", "keycode 29 up", "keycode 46 up" };

} // namespace

// Drives a MainWindowPresenter by emitting the signals of a fake device service, then compares
// what was typed, what the view and the devices were asked to do, and which tools are shown. Each
// test builds its own PresenterRig from a map of stored settings, so only the key recorder mKeys
// is shared; init() empties it before each data row. Slots ending in _data supply the rows of the
// test they are named after. Timers are looked up by object name and checked for their interval,
// and some are then stretched so that a slow machine cannot upset the result.
class TestPresenterKeys : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void keyEvent_data();
    void keyEvent();
    void shortcutKeysAreTenMillisecondsApart();
    void secondShortcutDuringPlaybackIsDropped();
    void shortcutSessionAskedForAtStart_data();
    void shortcutSessionAskedForAtStart();
    void shortcutSessionAskedForWhenSet();
    void refusedSessionIsToldOnce();
    void penClosing_data();
    void penClosing();
    void countdownScreenAndClickFlag_data();
    void countdownScreenAndClickFlag();
    void longPressStepping_data();
    void longPressStepping();
    void releaseOfAnotherKeyStopsTheRepeat();
    void stepsSaturateAtTheEnds_data();
    void stepsSaturateAtTheEnds();
    void parameterEvents_data();
    void parameterEvents();
    void motion_data();
    void motion();
    void workModePreview_data();
    void workModePreview();
    void workModeDebounce();
    void cursorViewEvents_data();
    void cursorViewEvents();

private:
    // Records the typed keys with the time of each. It is installed for the whole run and outlives
    // each rig; WaylandTyping borrows it as the fallback and puts it back.
    TimedKeyInjector mKeys;
};

void TestPresenterKeys::initTestCase()
{
    // Runs once before the first test, so a presenter built later finds the recorder and no key
    // reaches the desktop the tests run on.
    KeyInjector::setInstance(&mKeys);
}

void TestPresenterKeys::cleanupTestCase()
{
    // The global pointer must not outlast the member it points to.
    KeyInjector::setInstance(nullptr);
}

void TestPresenterKeys::init()
{
    // Qt Test calls this before each data row, not just before each test function, so keys typed
    // by one row cannot show up in the next.
    mKeys.sent.clear();
}

void TestPresenterKeys::keyEvent_data()
{
    // Stored as productType. The same key may act, do nothing or send something else to the device
    // depending on it.
    QTest::addColumn<int>("model");
    // A comma-separated list for PresenterRig::show(). "pen" is the pen in mode 0, moving, and
    // "pen1" the pen in mode 1, drawing.
    QTest::addColumn<QString>("shown");
    // 0 is the default action, 1 disabled and 2 the custom shortcut. For keys without a chooser
    // the value is ignored.
    QTest::addColumn<int>("function"); // of the key's chooser
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<int>("key");
    // For the click keys 0 is the release and 1 the press. The long-press keys 83 and 84 report 3
    // and 4 instead.
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("toolsAfter");
    QTest::addColumn<int>("penModeAfter"); // -1: not checked
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QStringList>("journal");
    // The calls made to the device service, compared in full, so an unexpected call makes a row
    // fail just as a missing one does.
    QTest::addColumn<QStringList>("sent");

    const QStringList none;
    // S5 click
    QTest::newRow("S5 shortcut on release, model 3")
        << 3 << "" << 2 << "162+67" << 25 << 0 << "" << -1 << kCtrlC << plainEnd(25, 0) << none;
    QTest::newRow("S5 shortcut on release, model 4")
        << 4 << "" << 2 << "162+67" << 25 << 0 << "" << -1 << kCtrlC << plainEnd(25, 0) << none;
    // Together with the rows above this pins typing to the release. Were both edges to type, one
    // click would enter the shortcut twice.
    QTest::newRow("S5 shortcut on press types nothing")
        << 3 << "" << 2 << "162+67" << 25 << 1 << "" << -1 << none << plainEnd(25, 1) << none;
    QTest::newRow("S5 shortcut while the laser is shown types nothing")
        << 3 << "laser" << 2 << "162+67" << 25 << 0 << "laser" << -1 << none << plainEnd(25, 0) << none;
    // The magnifier appears with a delay, so the shortcut has to be held back as soon as it has
    // been asked for, not only once it is visible.
    QTest::newRow("S5 shortcut while the magnifier is coming types nothing")
        << 3 << "magnifier" << 2 << "162+67" << 25 << 0 << "magnifier" << -1 << none << plainEnd(25, 0)
        << none;
    QTest::newRow("S5 shortcut on model 2 types nothing")
        << 2 << "" << 2 << "162+67" << 25 << 0 << "" << -1 << none << plainEnd(25, 0) << none;
    // The pen, unlike the laser and the magnifier, does not hold the shortcut back, and its mode
    // stays 0.
    QTest::newRow("S5 shortcut keeps the pen as it was")
        << 3 << "pen" << 2 << "162+67" << 25 << 0 << "pen" << 0 << kCtrlC << plainEnd(25, 0) << none;
    // Splitting at the plus signs gives 162, 0, 300, abc, an empty part, 67 and -5. Only 162 and
    // 67 are numbers from 1 to 255, so the result is plain Ctrl+C and the bad parts do not cancel
    // the rest.
    QTest::newRow("codes 0, above 255 and non-numbers are skipped")
        << 3 << "" << 2 << "162+0+300+abc++67+-5" << 25 << 0 << "" << -1 << kCtrlC << plainEnd(25, 0) << none;
    // On model 3 opening the pen also turns on the motion data of the remote. Model 4 in the next
    // row opens the pen without that call, and does so on the press.
    QTest::newRow("S5 default opens the pen, model 3")
        << 3 << "" << 0 << "" << 25 << 0 << "pen" << 0 << none << plainEnd(25, 0)
        << QStringList { "enableMouseOffsets(true)" };
    QTest::newRow("S5 default opens the pen, model 4 without motion data")
        << 4 << "" << 0 << "" << 25 << 1 << "pen" << 0 << none << plainEnd(25, 1) << none;
    QTest::newRow("S5 default on model 1 does nothing")
        << 1 << "" << 0 << "" << 25 << 0 << "" << -1 << none << plainEnd(25, 0) << none;
    // The shortcut is still stored but function 1 wins: keys are typed only when the function is
    // 2.
    QTest::newRow("S5 disabled") << 3 << "" << 1 << "162+67" << 25 << 0 << "" << -1 << none << plainEnd(25, 0)
                                 << none;
    // S6 click
    QTest::newRow("S6 shortcut on release")
        << 3 << "" << 2 << "17+86" << 64 << 0 << "" << -1
        << QStringList { "17 down", "86 down", "17 up", "86 up" } << plainEnd(64, 0) << none;
    // The pen stays open and goes on drawing; only the strokes go. keyEvent() recognises this row
    // by the start of its name to check the strokes, so a new name would silently drop that check.
    QTest::newRow("S6 default clears the pen and keeps it")
        << 3 << "pen1" << 0 << "" << 64 << 1 << "pen" << 1 << none << plainEnd(64, 1) << none;
    // S5 long press
    QTest::newRow("S5 long-press shortcut on status 3")
        << 3 << "" << 2 << "18+9" << 83 << 3 << "" << -1
        << QStringList { "18 down", "9 down", "18 up", "9 up" } << plainEnd(83, 3) << none;
    // Status 3 alone types the long-press shortcut. With the default function the two statuses
    // differ as well: 4 opens the pen and 3 starts drawing.
    QTest::newRow("S5 long-press shortcut not on status 4")
        << 3 << "" << 2 << "18+9" << 83 << 4 << "" << -1 << none << plainEnd(83, 4) << none;
    QTest::newRow("S5 long-press default status 4 opens the pen")
        << 3 << "" << 0 << "" << 83 << 4 << "pen" << 0 << none << plainEnd(83, 4)
        << QStringList { "enableMouseOffsets(true)" };
    QTest::newRow("S5 long-press default status 3 starts drawing")
        << 3 << "pen" << 0 << "" << 83 << 3 << "pen" << 1 << none << plainEnd(83, 3) << none;
    // S6 long press
    QTest::newRow("S6 long-press shortcut on status 3")
        << 3 << "" << 2 << "91" << 84 << 3 << "" << -1 << QStringList { "91 down", "91 up" }
        << plainEnd(84, 3) << QStringList { "enableMouseOffsets(false)" };
    QTest::newRow("S6 long-press default does nothing")
        << 4 << "" << 0 << "91" << 84 << 3 << "" << -1 << none << plainEnd(84, 3) << none;
    // pen mode keys
    QTest::newRow("key 79 switches the pen to drawing")
        << 3 << "pen" << 0 << "" << 79 << 1 << "pen" << 1 << none << plainEnd(79, 1) << none;
    // Model 2 does not switch to drawing, while key 80 in the next row goes back to moving even on
    // model 1. Nothing can get stuck in drawing mode through these two keys.
    QTest::newRow("key 79 on model 2 leaves the pen moving")
        << 2 << "pen" << 0 << "" << 79 << 1 << "pen" << 0 << none << plainEnd(79, 1) << none;
    QTest::newRow("key 80 switches the pen back on any model")
        << 1 << "pen1" << 0 << "" << 80 << 1 << "pen" << 0 << none << plainEnd(80, 1) << none;
    // tools
    QTest::newRow("key 17 shows the laser") << 1 << "" << 0 << "" << 17 << 1 << "laser" << -1 << none
                                            << plainEnd(17, 1) << QStringList { "enableMouseOffsets(false)" };
    // Keys 140 and 138 differ here: the spotlight comes up on the release as well, the magnifier
    // only on the press.
    QTest::newRow("key 140 shows the spotlight on release too")
        << 4 << "" << 0 << "" << 140 << 0 << "spotlight" << -1 << none << plainEnd(140, 0) << none;
    QTest::newRow("key 138 on release leaves the magnifier hidden")
        << 4 << "" << 0 << "" << 138 << 0 << "" << -1 << none << plainEnd(138, 0) << none;
    QTest::newRow("key 138 on press shows the magnifier")
        << 4 << "" << 0 << "" << 138 << 1 << "magnifier" << -1 << none << plainEnd(138, 1) << none;
    QTest::newRow("key 139 hides the magnifier") << 4 << "magnifier,spotlight" << 0 << "" << 139 << 1
                                                 << "spotlight" << -1 << none << plainEnd(139, 1) << none;
    QTest::newRow("key 141 hides the spotlight")
        << 4 << "spotlight,laser" << 0 << "" << 141 << 1 << "laser" << -1 << none << plainEnd(141, 1) << none;
    // hideBlackFullScreen() is missing from the expected journal on purpose: key 142 leaves the
    // black cover up while it closes the three pointer tools.
    QTest::newRow("key 142 hides every tool, not the cover, not the pen")
        << 3 << "laser,spotlight,magnifier,pen" << 0 << "" << 142 << 1 << "pen" << -1 << none
        << QStringList { "printKeyEvent(142, 1)", "hideBlackScreen()" } << none;
    // The laser is shown beforehand and must be gone afterwards. The order of the view calls is
    // part of the check: the mode calls come after the event is printed and before the two screens
    // are hidden.
    QTest::newRow("key 126 switches to the physical laser")
        << 3 << "laser" << 0 << "" << 126 << 1 << "" << -1 << none
        << QStringList { "printKeyEvent(126, 1)",         "setDigitalLaserChecked(true)",
                         "setDigitalLaserEnabled(false)", "setPhysicalLaserMode(true)",
                         "hideBlackFullScreen()",         "hideBlackScreen()" }
        << QStringList { "enableMouseOffsets(false)" };
    QTest::newRow("key 127 switches to the digital laser")
        << 4 << "" << 0 << "" << 127 << 1 << "" << -1 << none
        << QStringList { "printKeyEvent(127, 1)", "setDigitalLaserEnabled(true)",
                         "setPhysicalLaserMode(false)", "hideBlackFullScreen()", "hideBlackScreen()" }
        << none;
    // black cover
    QTest::newRow("key 61 on model 4 shows the cover and leaves it")
        << 4 << "" << 0 << "" << 61 << 1 << "" << -1 << none
        << QStringList { "printKeyEvent(61, 1)", "isBlackFullScreenHidden()", "showBlackFullScreen()",
                         "hideBlackScreen()" }
        << none;
    // The release neither shows nor hides the cover. Hiding it here would undo what the press of
    // the same key has just done.
    QTest::newRow("key 61 on release leaves the cover")
        << 4 << "" << 0 << "" << 61 << 0 << "" << -1 << none
        << QStringList { "printKeyEvent(61, 0)", "hideBlackScreen()" } << none;
    QTest::newRow("key 61 on model 2 does nothing to the cover")
        << 2 << "" << 0 << "" << 61 << 1 << "" << -1 << none
        << QStringList { "printKeyEvent(61, 1)", "hideBlackScreen()" }
        << QStringList { "enableMouseOffsets(false)" };
    // others
    QTest::newRow("key 14 asks for the current tool")
        << 4 << "" << 0 << "" << 14 << 1 << "" << -1 << none << plainEnd(14, 1)
        << QStringList { "getCurrentCursorFunction()" };
    // Dropped means dropped before anything else: the event is not printed, no screen is hidden,
    // and motion data is not turned off, which another key such as 17 would do on model 3.
    QTest::newRow("key 15 is dropped")
        << 3 << "laser" << 2 << "162+67" << 15 << 1 << "laser" << -1 << none << none << none;
    QTest::newRow("key 125 is dropped") << 3 << "" << 0 << "" << 125 << 0 << "" << -1 << none << none << none;
    // The counterpart of the dropped keys: a code without an action still counts as activity and
    // goes through the common ending.
    QTest::newRow("an unknown key only hides the screens")
        << 4 << "laser" << 0 << "" << 200 << 1 << "laser" << -1 << none << plainEnd(200, 1) << none;
}

void TestPresenterKeys::keyEvent()
{
    QFETCH(int, model);
    QFETCH(QString, shown);
    QFETCH(int, function);
    QFETCH(QString, shortcut);
    QFETCH(int, key);
    QFETCH(int, status);
    QFETCH(QString, toolsAfter);
    QFETCH(int, penModeAfter);
    QFETCH(QStringList, typed);
    QFETCH(QStringList, journal);
    QFETCH(QStringList, sent);

    QVariantMap stored { { "IsAppFirstStart", false }, { "productType", model } };
    // Both settings are stored only for keys that have a chooser. Inserting them for other keys
    // would put values under an empty name.
    const auto chooser = chooserOf(key);
    if (!chooser.first.isEmpty()) {
        stored.insert(chooser.first, function);
        stored.insert(chooser.second, shortcut);
    }
    PresenterRig rig(stored);
    rig.show(shown);
    if (shown.contains("pen1")) {
        rig.presenter->screenAnnotation()->moveBy(40, 30); // a stroke to clear
        rig.presenter->screenAnnotation()->moveBy(20, 10);
        QVERIFY(!rig.presenter->screenAnnotation()->strokes().isEmpty());
    }
    // Starting up and showing the tools may already have called the view. Clearing here leaves
    // only the calls of the one event under test.
    rig.view.clear();

    // The signal is handled before emit returns, including the pauses between typed keys, so the
    // results can be compared without waiting.
    emit rig.devices.signalKeyEvent(key, status);

    QCOMPARE(mKeys.text(), typed);
    QCOMPARE(rig.view.journal(), journal);
    QCOMPARE(rig.devices.calls, sent);
    QCOMPARE(rig.shownTools(), toolsAfter);
    // Rows with -1 have no pen open or no interest in its mode. The mode is that of the annotation
    // tool: 0 moves, 1 draws.
    if (penModeAfter >= 0)
        QCOMPARE(rig.presenter->screenAnnotation()->mode(), penModeAfter);
    if (QByteArray(QTest::currentDataTag()).startsWith("S6 default clears"))
        QVERIFY(rig.presenter->screenAnnotation()->strokes().isEmpty());
}

void TestPresenterKeys::shortcutKeysAreTenMillisecondsApart()
{
    // Three keys give six events, three down and three up, which is what the 60 ms at the end are
    // worked out from.
    PresenterRig rig({ { "IsAppFirstStart", false },
                       { "productType", 3 },
                       { "S5Click", 2 },
                       { "ShortcutKeyS5Click", "162+160+67" } });
    QElapsedTimer clock;
    clock.start();
    // The elapsed time is read straight after the emit, as the handler plays the whole shortcut
    // before it returns.
    emit rig.devices.signalKeyEvent(25, 0);
    const qint64 took = clock.elapsed();

    QCOMPARE(mKeys.text(), QStringList({ "162 down", "160 down", "67 down", "162 up", "160 up", "67 up" }));
    // Starts at 1 because each gap is measured against the event before it. The division to
    // milliseconds rounds down, so a gap of 9.99 ms counts as 9 and fails.
    for (int i = 1; i < mKeys.sent.size(); ++i) {
        const qint64 gapMs = (mKeys.sent.at(i).atNs - mKeys.sent.at(i - 1).atNs) / 1000000;
        QVERIFY2(gapMs >= 10, qPrintable(QStringLiteral("gap %1 ms before key %2").arg(gapMs).arg(i)));
    }
    // The pause follows every key event, the last one too.
    QVERIFY(took >= 60);
}

void TestPresenterKeys::secondShortcutDuringPlaybackIsDropped()
{
    PresenterRig rig({ { "IsAppFirstStart", false },
                       { "productType", 3 },
                       { "S5Click", 2 },
                       { "ShortcutKeyS5Click", "162+67" },
                       { "S6Click", 2 },
                       { "ShortcutKeyS6Click", "65" } });
    // Arrives while the first shortcut pauses between its keys.
    QTimer::singleShot(0, &rig.devices, [&rig] { emit rig.devices.signalKeyEvent(64, 0); });
    // The timer above has to be armed first, because this emit comes back only when playback is
    // over. The pauses of the playback run the event loop, which is how the second key arrives in
    // the middle.
    emit rig.devices.signalKeyEvent(25, 0);

    // Key 65 of the second shortcut must be neither mixed in between nor typed afterwards: it is
    // dropped, not queued.
    QCOMPARE(mKeys.text(), kCtrlC);
    // The second event was still handled, only its typing was dropped.
    QCOMPARE(rig.view.count("printKeyEvent"), 2);

    // Once the first is done, shortcuts type again.
    mKeys.sent.clear();
    // Shows that the busy state is cleared at the end of a playback. If it stayed set, the first
    // shortcut would be the last one ever typed.
    emit rig.devices.signalKeyEvent(64, 0);
    QCOMPARE(mKeys.text(), QStringList({ "65 down", "65 up" }));
}

void TestPresenterKeys::shortcutSessionAskedForAtStart_data()
{
    QTest::addColumn<QVariantMap>("stored");
    // One entry for each time the portal was asked to open a session, holding the restore token it
    // was given. An empty list means that nobody was asked.
    QTest::addColumn<QStringList>("opens");

    const QVariantMap base { { "IsAppFirstStart", false }, { "productType", 3 } };
    // Works on a copy, so the rows do not affect each other. Settings in the argument replace
    // those of the base with the same name.
    auto with = [&base](const QVariantMap& more) {
        QVariantMap all = base;
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            all.insert(it.key(), it.value());
        return all;
    };
    QTest::newRow("S5 click with a shortcut")
        << with({ { "S5Click", 2 }, { "ShortcutKeyS5Click", "162+67" } }) << QStringList{ "" };
    QTest::newRow("S6 long press with a shortcut")
        << with({ { "S6LongPress", 2 }, { "ShortcutKeyS6LongPress", "34" } }) << QStringList{ "" };
    // The token a session granted earlier is read back from the settings and handed to the portal
    // with the request.
    QTest::newRow("a token kept from the last start")
        << with({ { "S5LongPress", 2 }, { "ShortcutKeyS5LongPress", "116" }, { "RemoteDesktopRestoreToken", "t-7" } })
        << QStringList{ "t-7" };
    // Function 2 without keys leaves nothing to type. The row after it has keys but functions 0
    // and 1. Only both together on the same button lead to a request.
    QTest::newRow("custom chosen, no keys") << with({ { "S5Click", 2 }, { "ShortcutKeyS5Click", "" } })
                                            << QStringList{};
    QTest::newRow("keys kept, the default function")
        << with({ { "S5Click", 0 }, { "ShortcutKeyS5Click", "162+67" }, { "S6Click", 1 }, { "ShortcutKeyS6Click", "65" } })
        << QStringList{};
    QTest::newRow("nothing set") << base << QStringList{};
}

// With a shortcut to type, the session is asked for at start, before any
// button is pressed; without one nobody is asked.
void TestPresenterKeys::shortcutSessionAskedForAtStart()
{
    QFETCH(QVariantMap, stored);
    QFETCH(QStringList, opens);

    // Has to come before the rig, so that the presenter meets the portal injector when it starts.
    WaylandTyping wayland(&mKeys);
    PresenterRig rig(stored);
    // Once the window has set up its choosers.
    QVERIFY(wayland.portal.opens.isEmpty());
    // The request is put off to the event loop: the list is still empty when the constructor
    // returns and is filled by this one pass.
    QCoreApplication::processEvents();
    QCOMPARE(wayland.portal.opens, opens);
    // Asking is no reason for a notice; the view hears about the session only when it is refused.
    QCOMPARE(rig.view.count("showSessionNotice"), 0);
}

void TestPresenterKeys::shortcutSessionAskedForWhenSet()
{
    WaylandTyping wayland(&mKeys);
    PresenterRig rig({ { "IsAppFirstStart", false }, { "productType", 3 } });
    // Lets the put-off check of the start run out first. Without this pass a request seen further
    // down could come from the start instead of the setters.
    QCoreApplication::processEvents();
    QVERIFY(wayland.portal.opens.isEmpty());

    // The chooser sets the function and the keys, in either order.
    rig.presenter->setS5Click(2);
    // The function alone is not enough, as there are no keys to type yet.
    QVERIFY(wayland.portal.opens.isEmpty());
    // This completes the pair, and here the request goes out at once, with no turn of the event
    // loop in between.
    rig.presenter->setShortcutKeyS5Click(QStringLiteral("162+67"));
    QCOMPARE(wayland.portal.opens, QStringList{ "" });

    // Pressed before the user answered: typed through XTest, nothing asked.
    emit rig.devices.signalKeyEvent(25, 0);
    QCOMPARE(mKeys.text(), kCtrlC);
    // While an answer is pending, typing must not open a second request; the count stays at the
    // one made by the setter.
    QCOMPARE(wayland.portal.opens.size(), 1);

    // Granting hands over a new token, which the presenter stores so that the next start can pass
    // it on.
    wayland.portal.grant(QStringLiteral("token-9"));
    QCOMPARE(rig.stored("RemoteDesktopRestoreToken"), QStringLiteral("token-9"));
    // Emptied so that the check below proves the recorder got nothing this time. With the session
    // open the keys take the portal only, otherwise they would be typed twice.
    mKeys.sent.clear();
    emit rig.devices.signalKeyEvent(25, 0);
    QCOMPARE(wayland.portal.keys, kCtrlCThroughPortal);
    QVERIFY(mKeys.sent.isEmpty());
    // Another shortcut set with the session open asks nothing more.
    rig.presenter->setShortcutKeyS6Click(QStringLiteral("65"));
    // The reverse order of the S5 case: the keys were set first and the function completes the
    // pair.
    rig.presenter->setS6Click(2);
    QCOMPARE(wayland.portal.opens.size(), 1);
    QCOMPARE(rig.view.count("showSessionNotice"), 0);
}

void TestPresenterKeys::refusedSessionIsToldOnce()
{
    WaylandTyping wayland(&mKeys);
    PresenterRig rig({ { "IsAppFirstStart", false },
                       { "productType", 3 },
                       { "S5Click", 2 },
                       { "ShortcutKeyS5Click", "162+67" } });
    // Waits for the put-off request of the start. refuse() needs an open request to answer.
    QTRY_COMPARE(wayland.portal.opens.size(), 1);
    wayland.portal.refuse();
    QCOMPARE(rig.view.journal("showSessionNotice"), QStringList{ "showSessionNotice(0)" });
    // stored() gives "absent" for a setting that does not exist, so a refusal leaves no token
    // behind, not even an empty one.
    QCOMPARE(rig.stored("RemoteDesktopRestoreToken"), QStringLiteral("absent"));

    emit rig.devices.signalKeyEvent(25, 0);
    // After a refusal the shortcut still works, typed through XTest.
    QCOMPARE(mKeys.text(), kCtrlC);

    // Setting a shortcut asks again; a second refusal is not told again.
    rig.presenter->setShortcutKeyS5Click(QStringLiteral("116"));
    // A refusal is not final. S5Click is still 2, so new keys complete the pair again and lead to
    // a second request.
    QCOMPARE(wayland.portal.opens.size(), 2);
    wayland.portal.refuse();
    QCOMPARE(rig.view.count("showSessionNotice"), 1);
    // Neither the shortcut pressed between the two refusals nor anything else went to the portal.
    QVERIFY(wayland.portal.keys.isEmpty());
}

void TestPresenterKeys::penClosing_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("closes");

    // A mix of keys with an action, keys without one and the pen's own keys, 19 in all. With five
    // models this makes 95 rows. Keys 15 and 125 are left out because they are dropped before the
    // pen is looked at.
    const QList<int> keys {
        14, 17, 18, 21, 25, 61, 64, 79, 80, 83, 84, 126, 127, 128, 137, 139, 140, 142, 200
    };
    // These keys leave an open pen alone on any model: the button clicks, the S5 long press, the
    // two pen mode keys and key 142.
    const QList<int> keepers { 25, 64, 79, 80, 83, 142 };
    for (int model : { 0, 1, 2, 3, 4 }) {
        for (int key : keys) {
            // Model 4 never closes the pen through a key of this list. For example key 17 closes
            // it on model 3 but not on model 4, and key 25 on neither.
            const bool closes = model != 4 && !keepers.contains(key);
            QTest::addRow("model %d key %d", model, key) << model << key << closes;
        }
    }
}

void TestPresenterKeys::penClosing()
{
    QFETCH(int, model);
    QFETCH(int, key);
    QFETCH(bool, closes);

    PresenterRig rig({ { "IsAppFirstStart", false }, { "productType", model } });
    rig.show("pen");
    // Status 0 in all rows, so the release alone is enough to close the pen.
    emit rig.devices.signalKeyEvent(key, 0);

    QCOMPARE(rig.presenter->screenAnnotation()->isVisible(), !closes);
    // Closing turns the remote's motion data off, except on model 4.
    QCOMPARE(rig.devices.calls.contains("enableMouseOffsets(false)"), closes);
}

void TestPresenterKeys::countdownScreenAndClickFlag_data()
{
    // A flat list: { 18, 1, 200, 1 } is key 18 pressed, then key 200 pressed. The flag lives in
    // the presenter from one event to the next, so a row needs a sequence.
    QTest::addColumn<QList<int>>("keys"); // key, status pairs
    QTest::addColumn<bool>("cursorOnButton");
    QTest::addColumn<int>("hidesOfCountdown");

    // The cursor is on the button here, yet both events hide the countdown, giving 2. The position
    // alone does not keep it.
    QTest::newRow("without the flag every event hides the countdown")
        << QList<int> { 200, 1, 201, 1 } << true << 2;
    // Key 18 sets the flag before its own event reaches the hiding step, so not even that event
    // hides the countdown and the count is 0.
    QTest::newRow("key 18 keeps it while the cursor is on the button")
        << QList<int> { 18, 1, 200, 1 } << true << 0;
    QTest::newRow("key 21 keeps it too") << QList<int> { 21, 0, 200, 0 } << true << 0;
    // The opposite half of the condition: the flag is set but the cursor is elsewhere, so both
    // events hide the countdown.
    QTest::newRow("the flag alone is not enough") << QList<int> { 18, 1, 200, 1 } << false << 2;
    QTest::newRow("key 142 press keeps the flag") << QList<int> { 18, 1, 142, 1, 200, 1 } << true << 0;
    // Key 18 sets the flag and hides nothing. The release of 142 is still covered by the flag and
    // clears it only afterwards, so the last event alone hides the countdown: 1.
    QTest::newRow("key 142 release clears it after its own event")
        << QList<int> { 18, 1, 142, 0, 200, 1 } << true << 1;
}

void TestPresenterKeys::countdownScreenAndClickFlag()
{
    QFETCH(QList<int>, keys);
    QFETCH(bool, cursorOnButton);
    QFETCH(int, hidesOfCountdown);

    PresenterRig rig({ { "IsAppFirstStart", false }, { "productType", 3 } });
    rig.view.cursorOnBlackScreenButton = cursorOnButton;
    rig.view.clear();
    // Takes two entries at a time. The bound i + 1 leaves out a key without a status at the end of
    // a row.
    for (int i = 0; i + 1 < keys.size(); i += 2)
        emit rig.devices.signalKeyEvent(keys.at(i), keys.at(i + 1));
    QCOMPARE(rig.view.count("hideBlackScreen"), hidesOfCountdown);
}

void TestPresenterKeys::longPressStepping_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QVariant>("stored"); // invalid: not stored
    // The value right after the press, which steps once by itself before any timer has run.
    QTest::addColumn<int>("firstStep");
    QTest::addColumn<int>("step"); // 0: stuck at the bound

    // With nothing stored the size counts as 90, so the first step gives 95.
    QTest::newRow("128 magnifier bigger from the default")
        << 128 << "MagnifierRegionSize" << QVariant() << 95 << 5;
    QTest::newRow("129 magnifier smaller") << 129 << "MagnifierRegionSize" << QVariant(400) << 395 << -5;
    QTest::newRow("130 magnifier veil up") << 130 << "MagnifierTranspa" << QVariant(100) << 110 << 10;
    // An unset veil counts as 0 here. One step down would be -10, which is raised to the lower
    // bound 55, and further steps stay there.
    QTest::newRow("131 magnifier veil down from 0 jumps to the bound")
        << 131 << "MagnifierTranspa" << QVariant() << 55 << 0;
    QTest::newRow("132 spotlight bigger") << 132 << "SplotlightRegionSize" << QVariant(100) << 105 << 5;
    // 52 - 5 would be 47, below the lower bound, so the press already ends at 50.
    QTest::newRow("133 spotlight smaller stops at 50")
        << 133 << "SplotlightRegionSize" << QVariant(52) << 50 << 0;
    QTest::newRow("134 spotlight veil stops at 255")
        << 134 << "SplotlightTranspa" << QVariant(250) << 255 << 0;
    // An unset spotlight veil counts as 155 for this key and becomes 145. The parameter event of
    // the remote starts from 0 instead; see parameterEvents_data().
    QTest::newRow("135 spotlight veil down") << 135 << "SplotlightTranspa" << QVariant() << 145 << -10;
    // The laser moves by 2 for a key: 35 + 2 would be 37, one over the upper bound of 36.
    QTest::newRow("136 laser bigger stops at 36")
        << 136 << "DigitalLaserRegionSize" << QVariant(35) << 36 << 0;
    QTest::newRow("137 laser smaller") << 137 << "DigitalLaserRegionSize" << QVariant(30) << 28 << -2;
}

void TestPresenterKeys::longPressStepping()
{
    QFETCH(int, key);
    QFETCH(QString, setting);
    QFETCH(QVariant, stored);
    QFETCH(int, firstStep);
    QFETCH(int, step);

    QVariantMap values { { "IsAppFirstStart", false }, { "productType", 3 } };
    if (stored.isValid())
        values.insert(setting, stored);
    PresenterRig rig(values);
    // The timers are private to the presenter and reached by object name. Renaming one makes the
    // lookup return null and the check below fail.
    auto* delay = rig.presenter->findChild<QTimer*>("mTimerLongPressDelay");
    auto* repeat = rig.presenter->findChild<QTimer*>("mTimerLongPressAdjust");
    QVERIFY(delay && repeat);
    // The schedule: one 200 ms delay, then a step every 30 ms. Qt keeps a
    // repeating timer to its schedule, so the steps are counted per shot
    // instead of timed on the wall clock.
    QCOMPARE(delay->interval(), 200);
    QVERIFY(delay->isSingleShot());
    QCOMPARE(repeat->interval(), 30);
    QVERIFY(!repeat->isSingleShot());
    QVERIFY(repeat->timerType() != Qt::VeryCoarseTimer);

    // One entry per change of the setting under test, the press included. Other settings are
    // filtered out.
    QList<qint64> changeTimes;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(rig.settings.get(), &DataManager::signalPropChanged, rig.settings.get(),
                     [&](const QString& changed) {
                         if (changed == setting)
                             changeTimes.append(clock.elapsed());
                     });
    // Stays -1 if the delay never ends, which cannot be mistaken for a count.
    int changesBeforeRepeat = -1;
    // Connected after the presenter's own handler and so called after it. The expected 1 therefore
    // also shows that the end of the delay only starts the repeat and does not step.
    QObject::connect(delay, &QTimer::timeout, rig.settings.get(),
                     [&] { changesBeforeRepeat = changeTimes.size(); });
    // Has to be set up before the press, so that no shot of the repeat goes uncounted.
    QSignalSpy repeatShots(repeat, &QTimer::timeout);

    emit rig.devices.signalKeyEvent(key, 1);
    QCOMPARE(rig.stored(setting), QString::number(firstStep));
    QVERIFY(delay->isActive());
    QVERIFY(!repeat->isActive());

    // Nothing more until the delay is over, which is never early.
    QTRY_VERIFY_WITH_TIMEOUT(repeat->isActive(), 10000);
    QCOMPARE(changesBeforeRepeat, 1);
    // Qt's coarse timers may be off by 5 percent, which for 200 ms means as early as 190.
    QVERIFY(clock.elapsed() >= 190);
    // A row with a step needs room for more than six shots and the release before its bound. Key
    // 137 starts at 28 and is at 16 after six, well above 8.
    QTRY_VERIFY_WITH_TIMEOUT(repeatShots.count() >= 6, 10000);
    // Read without returning to the event loop, so the value and the shot count below belong to
    // the same moment.
    const int held = rig.stored(setting).toInt();
    if (step == 0) {
        QCOMPARE(held, firstStep);
    } else {
        // One step per shot of the repeat, none between.
        const int repeats = (held - firstStep) / step;
        // Dividing drops a remainder, so multiplying back shows that only whole steps were made.
        // With key 128, a value of 125 after 95 gives 30 / 5 = 6 repeats.
        QCOMPARE(held, firstStep + repeats * step);
        QCOMPARE(repeats, repeatShots.count());
        // The first recorded change is the press, the others must match the repeats one to one.
        QCOMPARE(changeTimes.size() - 1, repeats);
        // The first repeat follows the delay; late on a busy machine, never early.
        QVERIFY2(changeTimes.at(1) - changeTimes.at(0) >= 190,
                 qPrintable(QString::number(changeTimes.at(1))));
    }

    // The release steps once more and stops the repeat.
    emit rig.devices.signalKeyEvent(key, 0);
    const int released = rig.stored(setting).toInt();
    // For the rows stuck at a bound the step is 0, so the release must leave the value there.
    QCOMPARE(released, held + step);
    QVERIFY(!delay->isActive());
    QVERIFY(!repeat->isActive());
    // Longer than three intervals of the repeat, enough for a timer left running to change the
    // value.
    QTest::qWait(100);
    QCOMPARE(rig.stored(setting).toInt(), released);
}

void TestPresenterKeys::releaseOfAnotherKeyStopsTheRepeat()
{
    // Starts at 100, far from the bound of 500, so a value that no longer moves cannot be
    // explained by the end of the range.
    PresenterRig rig({ { "IsAppFirstStart", false }, { "productType", 3 }, { "MagnifierRegionSize", 100 } });
    auto* repeat = rig.presenter->findChild<QTimer*>("mTimerLongPressAdjust");
    emit rig.devices.signalKeyEvent(128, 1);
    QTRY_VERIFY_WITH_TIMEOUT(repeat->isActive(), 10000);
    // Another key's release: the next tick steps nothing and stops.
    emit rig.devices.signalKeyEvent(17, 0);
    // Read after the release but before the event loop runs again. The repeat is still active at
    // this point, so a step made by its next tick would show in the comparison below.
    const QString value = rig.stored("MagnifierRegionSize");
    QTRY_VERIFY_WITH_TIMEOUT(!repeat->isActive(), 10000);
    QCOMPARE(rig.stored("MagnifierRegionSize"), value);
}

// A step from the end of a setting's range, or from a stored number far
// beyond it, stops at that end: by a stepping key and by a parameter event
// of the remote alike, with the tool following the stored value.
void TestPresenterKeys::stepsSaturateAtTheEnds_data()
{
    QTest::addColumn<int>("key"); // 0: the parameter event below instead
    QTest::addColumn<QVector<int>>("params"); // cursor mode, mode, size
    QTest::addColumn<QString>("setting");
    // Text, because it can hold numbers that no int can, such as 1e308.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("after");

    const QVector<int> none;
    // Already at the end: the step must neither pass it nor wrap round to the other end.
    QTest::newRow("128 at 500") << 128 << none << "MagnifierRegionSize"
                                << "500"
                                << "500";
    // Adding 5 to the largest int would overflow, so the stored number has to be brought into
    // range before or without such a sum. The result is the upper bound, not a negative number
    // that ends up at 50.
    QTest::newRow("128 beyond int") << 128 << none << "MagnifierRegionSize"
                                    << "2147483647"
                                    << "500";
    QTest::newRow("129 at 50") << 129 << none << "MagnifierRegionSize"
                               << "50"
                               << "50";
    // The mirror case: subtracting 5 from the smallest int would overflow to a large positive
    // number and land at 500.
    QTest::newRow("129 below int") << 129 << none << "MagnifierRegionSize"
                                   << "-2147483648"
                                   << "50";
    QTest::newRow("130 beyond int") << 130 << none << "MagnifierTranspa"
                                    << "2147483647"
                                    << "255";
    QTest::newRow("131 below int") << 131 << none << "MagnifierTranspa"
                                   << "-2147483648"
                                   << "55";
    // Far outside int but a valid double, so a plain conversion to int would have no defined
    // result. It must still count as too large, and -1e308 in the next row as too small.
    QTest::newRow("132 at 1e308") << 132 << none << "SplotlightRegionSize"
                                  << "1e308"
                                  << "500";
    QTest::newRow("133 at -1e308") << 133 << none << "SplotlightRegionSize"
                                   << "-1e308"
                                   << "50";
    QTest::newRow("134 at 255") << 134 << none << "SplotlightTranspa"
                                << "255"
                                << "255";
    QTest::newRow("134 beyond int") << 134 << none << "SplotlightTranspa"
                                    << "2147483647"
                                    << "255";
    QTest::newRow("135 at 55") << 135 << none << "SplotlightTranspa"
                               << "55"
                               << "55";
    QTest::newRow("135 below int") << 135 << none << "SplotlightTranspa"
                                   << "-2147483648"
                                   << "55";
    QTest::newRow("136 beyond int") << 136 << none << "DigitalLaserRegionSize"
                                    << "2147483647"
                                    << "36";
    QTest::newRow("137 at 8") << 137 << none << "DigitalLaserRegionSize"
                              << "8"
                              << "8";
    QTest::newRow("137 below int") << 137 << none << "DigitalLaserRegionSize"
                                   << "-2147483648"
                                   << "8";
    // Cursor mode 0 is the spotlight, mode 2 its veil and size 2 the step up. The numbers are
    // those of parameterEvents_data().
    QTest::newRow("spotlight veil up beyond int") << 0 << QVector<int> { 0, 2, 2 } << "SplotlightTranspa"
                                                  << "2147483647"
                                                  << "255";
    QTest::newRow("spotlight veil down below int") << 0 << QVector<int> { 0, 2, 1 } << "SplotlightTranspa"
                                                   << "-2147483648"
                                                   << "55";
    QTest::newRow("magnifier smaller below int") << 0 << QVector<int> { 1, 1, 1 } << "MagnifierRegionSize"
                                                 << "-2147483648"
                                                 << "50";
    // Cursor mode 4 is the digital laser. Its step is 5 here and 2 for a key, but both end at the
    // same bounds, 8 and 36.
    QTest::newRow("laser bigger beyond int") << 0 << QVector<int> { 4, 1, 2 } << "DigitalLaserRegionSize"
                                             << "2147483647"
                                             << "36";
    QTest::newRow("laser smaller at 8") << 0 << QVector<int> { 4, 1, 1 } << "DigitalLaserRegionSize"
                                        << "8"
                                        << "8";
}

void TestPresenterKeys::stepsSaturateAtTheEnds()
{
    QFETCH(int, key);
    QFETCH(QVector<int>, params);
    QFETCH(QString, setting);
    QFETCH(QString, stored);
    QFETCH(QString, after);

    PresenterRig rig({ { "IsAppFirstStart", false }, { "productType", 3 }, { setting, stored } });
    // The three tools these settings belong to are open, so their values can be read from the
    // tools below.
    rig.show(QStringLiteral("laser,spotlight,magnifier"));
    // A release without a press before it is enough for a step and starts no timer, so the result
    // is ready at once.
    if (key != 0)
        emit rig.devices.signalKeyEvent(key, 0); // one step, no repeat
    else
        emit rig.devices.pointerFuncParamsChanged(params.at(0), params.at(1), params.at(2));
    QCOMPARE(rig.stored(setting), after);
    // The next step in the same direction stays there.
    if (key != 0)
        emit rig.devices.signalKeyEvent(key, 0);
    else
        emit rig.devices.pointerFuncParamsChanged(params.at(0), params.at(1), params.at(2));
    // The first step may have brought a wild number into range. This one starts from the bound
    // itself and must not leave it.
    QCOMPARE(rig.stored(setting), after);

    MainWindowPresenter& p = *rig.presenter;
    // Compares only the tool the setting belongs to. A clamped setting with an unclamped tool
    // would pass the checks above and fail here.
    if (setting == "MagnifierRegionSize")
        QCOMPARE(p.zoomView()->radius(), after.toInt());
    else if (setting == "MagnifierTranspa")
        QCOMPARE(p.zoomView()->transparency(), after.toInt());
    else if (setting == "SplotlightRegionSize")
        QCOMPARE(p.emphasizeView()->radius(), after.toInt());
    else if (setting == "SplotlightTranspa")
        QCOMPARE(p.emphasizeView()->transparency(), after.toInt());
    else if (setting == "DigitalLaserRegionSize")
        QCOMPARE(p.digitalLaserView()->radius(), after.toInt());
}

void TestPresenterKeys::parameterEvents_data()
{
    // 0 is the spotlight, 1 the magnifier, 3 the physical laser and 4 the digital laser, the same
    // numbers the work modes use.
    QTest::addColumn<int>("cursorMode");
    // 1 changes the size and 2 the veil.
    QTest::addColumn<int>("mode");
    // 2 steps up and 1 steps down; other values are ignored.
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("setting"); // empty: nothing may change
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("after");

    // 0 + 10 gives 10, which is below the lower bound of 55 and is kept all the same. The bound
    // applies on the way down only, as the next row shows: 60 - 10 would be 50 and becomes 55.
    QTest::newRow("spotlight veil up from nothing reads 0")
        << 0 << 2 << 2 << "SplotlightTranspa" << QVariant() << "10";
    QTest::newRow("spotlight veil down stops at 55")
        << 0 << 2 << 1 << "SplotlightTranspa" << QVariant(60) << "55";
    QTest::newRow("spotlight veil up stops at 255")
        << 0 << 2 << 2 << "SplotlightTranspa" << QVariant(250) << "255";
    QTest::newRow("spotlight bigger") << 0 << 1 << 2 << "SplotlightRegionSize" << QVariant() << "95";
    QTest::newRow("spotlight smaller stops at 50")
        << 0 << 1 << 1 << "SplotlightRegionSize" << QVariant(53) << "50";
    // 498 + 5 would be 503, so the step is cut short at 500.
    QTest::newRow("magnifier bigger stops at 500")
        << 1 << 1 << 2 << "MagnifierRegionSize" << QVariant(498) << "500";
    QTest::newRow("magnifier veil down") << 1 << 2 << 1 << "MagnifierTranspa" << QVariant(100) << "90";
    // An unset laser size counts as 12, so one step gives 17. Keys 136 and 137 move the same
    // setting by 2.
    QTest::newRow("laser steps by 5") << 4 << 1 << 2 << "DigitalLaserRegionSize" << QVariant() << "17";
    QTest::newRow("laser smaller stops at 8")
        << 4 << 1 << 1 << "DigitalLaserRegionSize" << QVariant(10) << "8";
    // From here on the setting is empty, and the test checks that nothing at all was changed
    // instead of looking at one value.
    QTest::newRow("size 0 changes nothing") << 0 << 1 << 0 << "" << QVariant() << "";
    QTest::newRow("size 3 changes nothing") << 1 << 1 << 3 << "" << QVariant() << "";
    QTest::newRow("laser has no veil") << 4 << 2 << 2 << "" << QVariant() << "";
    QTest::newRow("physical laser has no parameters") << 3 << 1 << 2 << "" << QVariant() << "";
}

void TestPresenterKeys::parameterEvents()
{
    QFETCH(int, cursorMode);
    QFETCH(int, mode);
    QFETCH(int, size);
    QFETCH(QString, setting);
    QFETCH(QVariant, stored);
    QFETCH(QString, after);

    QVariantMap values { { "IsAppFirstStart", false } };
    if (stored.isValid())
        values.insert(setting, stored);
    PresenterRig rig(values);
    // Taken after the presenter has started, as is the spy, so settings written during the start
    // do not count as changes of the event.
    const QVariantMap before = rig.settings->values();
    QSignalSpy changes(rig.settings.get(), &DataManager::signalPropChanged);

    emit rig.devices.pointerFuncParamsChanged(cursorMode, mode, size);

    if (setting.isEmpty()) {
        // No signal and no difference are checked separately: a value written without a signal
        // would slip past the first check alone.
        QCOMPARE(changes.count(), 0);
        QCOMPARE(rig.settings->values(), before);
    } else {
        QCOMPARE(rig.stored(setting), after);
    }
    // Applied to the tool through the settings change.
    if (setting == "DigitalLaserRegionSize")
        QCOMPARE(rig.presenter->digitalLaserView()->radius(), after.toInt());
    if (setting == "SplotlightTranspa")
        QCOMPARE(rig.presenter->emphasizeView()->transparency(), after.toInt());
}

void TestPresenterKeys::motion_data()
{
    // How many of the two deltas in the signal are valid. The test sends (7, -3) and (2, 5) in
    // each case.
    QTest::addColumn<int>("count"); // -1: the single-move signal
    QTest::addColumn<QPoint>("moved");

    QTest::newRow("move signal") << -1 << QPoint(7, -3);
    QTest::newRow("multi with one delta") << 1 << QPoint(7, -3);
    // Both deltas add up: 7 + 2 and -3 + 5 give a move of (9, 2).
    QTest::newRow("multi with two deltas moves twice") << 2 << QPoint(7 + 2, -3 + 5);
    // The signal carries only two deltas, so a larger count must not lead to more moves.
    QTest::newRow("multi with more than two uses two") << 5 << QPoint(7 + 2, -3 + 5);
    QTest::newRow("multi with none") << 0 << QPoint(0, 0);
    // -5 because -1 already selects the other signal in this table.
    QTest::newRow("multi with a negative count") << -5 << QPoint(0, 0);
}

void TestPresenterKeys::motion()
{
    QFETCH(int, count);
    QFETCH(QPoint, moved);

    PresenterRig rig({ { "IsAppFirstStart", false } });
    MainWindowPresenter& p = *rig.presenter;
    rig.show("laser,spotlight,pen,magnifier");
    // The magnifier shows up some time after it was asked for, and a tool that is still hidden
    // would not follow the motion.
    QTRY_VERIFY(p.zoomView()->isVisible());
    PresenterRig::toMiddle(p.zoomView());
    // The starting points are read after the magnifier has been put in the middle, otherwise that
    // move would count as motion.
    const QPoint laser = p.digitalLaserView()->position();
    const QPoint spot = p.emphasizeView()->position();
    const QPoint zoom = p.zoomView()->position();
    const QPoint pen = p.screenAnnotation()->penPosition();

    if (count == -1)
        emit rig.devices.signalMouseMove(7, -3);
    else
        emit rig.devices.pointerMouseDataMulti(9, count, 7, -3, 2, 5);

    // All four open tools follow by the same amount, each measured from its own start.
    QCOMPARE(p.digitalLaserView()->position() - laser, moved);
    QCOMPARE(p.emphasizeView()->position() - spot, moved);
    QCOMPARE(p.zoomView()->position() - zoom, moved);
    QCOMPARE(p.screenAnnotation()->penPosition() - pen, moved);

    // A hidden tool is left where it was.
    p.emphasizeView()->hide();
    // Read after hiding, so only a move made while hidden can make a difference.
    const QPoint spotHidden = p.emphasizeView()->position();
    emit rig.devices.signalMouseMove(4, 4);
    QCOMPARE(p.emphasizeView()->position(), spotHidden);
    // Measured from the first start, so both moves count: in the rows with two deltas (9, 2) and
    // (4, 4) make (13, 6).
    QCOMPARE(p.digitalLaserView()->position() - laser, moved + QPoint(4, 4));
}

void TestPresenterKeys::workModePreview_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("previewed");
    QTest::addColumn<QStringList>("journal");

    QTest::newRow("0 spotlight") << 0 << "spotlight" << QStringList();
    QTest::newRow("1 magnifier") << 1 << "magnifier" << QStringList();
    // The physical laser has no tool to show, so the view is asked for a notice instead.
    QTest::newRow("3 physical laser notice") << 3 << "" << QStringList { "showWorkModeDialog()" };
    QTest::newRow("4 digital laser") << 4 << "laser" << QStringList();
    // Modes without a tool show nothing and call nothing, but the preview timer is started for
    // them too.
    QTest::newRow("2 nothing") << 2 << "" << QStringList();
    QTest::newRow("9 nothing") << 9 << "" << QStringList();
}

void TestPresenterKeys::workModePreview()
{
    QFETCH(int, mode);
    QFETCH(QString, previewed);
    QFETCH(QStringList, journal);

    PresenterRig rig({ { "IsAppFirstStart", false }, { "productType", 3 } });
    // The timer that ends a preview, found by its object name.
    auto* preview = rig.presenter->findChild<QTimer*>("mTimerWorkModePreview");
    QVERIFY(preview);
    QCOMPARE(preview->interval(), 250);
    QVERIFY(preview->isSingleShot());
    // Held for the checks in between, then let run its own 250 ms.
    preview->setInterval(600000);
    // Calls from starting up must not end up in the journal compared below.
    rig.view.clear();
    emit rig.devices.signalWorkMode(mode);
    QCOMPARE(rig.shownTools(), previewed);
    QCOMPARE(rig.view.journal(), journal);
    QVERIFY(preview->isActive());

    // Key 142 and the physical-laser report leave the preview alone.
    emit rig.devices.signalKeyEvent(142, 1);
    emit rig.devices.signalDevicePhysicalLaser(true);
    // Gives anything the two events may have put off a chance to run before the tools are looked
    // at again.
    QCoreApplication::processEvents();
    QCOMPARE(rig.shownTools(), previewed);

    QElapsedTimer clock;
    // Started before the timer, so the time measured cannot come out shorter than the time the
    // timer ran.
    clock.start();
    preview->setInterval(250); // restarts it
    QVERIFY(preview->isActive());
    QTRY_COMPARE_WITH_TIMEOUT(rig.shownTools(), QString(), 10000);
    // Without a previewed tool the wait above is over at once, so the duration means something
    // only for the other rows.
    if (!previewed.isEmpty())
        QVERIFY2(clock.elapsed() >= 240, qPrintable(QString::number(clock.elapsed())));
}

// A change within 500 ms of the last previewed one is dropped; the window is
// held open for the test and then let run out.
void TestPresenterKeys::workModeDebounce()
{
    PresenterRig rig({ { "IsAppFirstStart", false }, { "productType", 3 } });
    auto* debounce = rig.presenter->findChild<QTimer*>("mTimerWorkModeDebounce");
    QVERIFY(debounce);
    QCOMPARE(debounce->interval(), 500);
    QVERIFY(debounce->isSingleShot());
    // Ten minutes. The timer is not running yet, so this only sets how long the window lasts once
    // the first change opens it.
    debounce->setInterval(600000);
    emit rig.devices.signalWorkMode(4);
    QCOMPARE(rig.shownTools(), QString("laser"));
    QVERIFY(debounce->isActive());
    // The preview ends after its own 250 ms while the window stays open. The following change
    // therefore meets an empty screen and an active window.
    QTRY_COMPARE_WITH_TIMEOUT(rig.shownTools(), QString(), 10000);

    // Inside the window: dropped, and the window is not restarted by it.
    const int left = debounce->remainingTime();
    emit rig.devices.signalWorkMode(0);
    QCOMPARE(rig.shownTools(), QString());
    // A restarted window would be back at the full 600000 ms and so above the value read before.
    QVERIFY(debounce->remainingTime() <= left);

    // Once it is over a change previews again.
    debounce->setInterval(1);
    QTRY_VERIFY_WITH_TIMEOUT(!debounce->isActive(), 10000);
    emit rig.devices.signalWorkMode(0);
    // The same mode that was dropped above is previewed now, so dropping it left no trace of it as
    // the current mode.
    QCOMPARE(rig.shownTools(), QString("spotlight"));
}

void TestPresenterKeys::cursorViewEvents_data()
{
    QTest::addColumn<QString>("shown");
    // Picks the signal to emit in cursorViewEvents(). A word not listed there emits nothing.
    QTest::addColumn<QString>("event");
    // Passed on with the signal: the tool number for "open", a flag for "active" and "clear", a
    // code for "quit". "closeAll" takes none.
    QTest::addColumn<int>("arg");
    QTest::addColumn<QString>("toolsAfter");
    QTest::addColumn<int>("penModeAfter");
    QTest::addColumn<QStringList>("journal");

    QTest::newRow("open spotlight") << ""
                                    << "open" << 0 << "spotlight" << -1 << QStringList();
    QTest::newRow("open magnifier") << ""
                                    << "open" << 1 << "magnifier" << -1 << QStringList();
    QTest::newRow("open laser") << ""
                                << "open" << 4 << "laser" << -1 << QStringList();
    // 5 is the pen, which opens in moving mode. If it is already drawing, the next row expects it
    // to stay so.
    QTest::newRow("open pen, moving") << ""
                                      << "open" << 5 << "pen" << 0 << QStringList();
    QTest::newRow("open pen while drawing keeps drawing") << "pen1"
                                                          << "open" << 5 << "pen" << 1 << QStringList();
    QTest::newRow("open physical laser does nothing") << ""
                                                      << "open" << 3 << "" << -1 << QStringList();
    // Unlike key 142 this also closes the pen and the black cover.
    QTest::newRow("close all") << "laser,spotlight,magnifier,pen"
                               << "closeAll" << 0 << "" << -1
                               << QStringList { "hideBlackFullScreen()", "hideBlackScreen()" };
    // The argument is a flag and not the mode itself: 2 gives mode 1, drawing.
    QTest::newRow("annotation active draws") << "pen"
                                             << "active" << 2 << "pen" << 1 << QStringList();
    QTest::newRow("annotation inactive moves") << "pen1"
                                               << "active" << 0 << "pen" << 0 << QStringList();
    // Switching the annotation on does not open a pen that is not there.
    QTest::newRow("annotation active without a pen") << ""
                                                     << "active" << 1 << "" << -1 << QStringList();
    // Clearing removes the strokes but leaves the pen open and drawing. With 0, in the next row,
    // the strokes have to stay.
    QTest::newRow("annotation clear") << "pen1"
                                      << "clear" << 1 << "pen" << 1 << QStringList();
    QTest::newRow("annotation clear 0 keeps the strokes") << "pen1"
                                                          << "clear" << 0 << "pen" << 1 << QStringList();
    // Only the black cover is hidden, not the countdown, which makes this ending different from
    // that of a key event.
    QTest::newRow("desktop click closes tools, not the pen")
        << "laser,spotlight,magnifier,pen"
        << "quit" << 1 << "pen" << -1 << QStringList { "hideBlackFullScreen()" };
    // 27 is the code of Esc. It closes what a click does and the pen as well.
    QTest::newRow("Esc closes the pen too")
        << "laser,pen"
        << "quit" << 27 << "" << -1 << QStringList { "hideBlackFullScreen()" };
}

void TestPresenterKeys::cursorViewEvents()
{
    QFETCH(QString, shown);
    QFETCH(QString, event);
    QFETCH(int, arg);
    QFETCH(QString, toolsAfter);
    QFETCH(int, penModeAfter);
    QFETCH(QStringList, journal);

    PresenterRig rig({ { "IsAppFirstStart", false }, { "productType", 3 } });
    rig.show(shown);
    // Leaves only the view calls of the one signal emitted below.
    rig.view.clear();
    if (event == "open")
        emit rig.devices.openPenCursorView(arg);
    else if (event == "closeAll")
        emit rig.devices.closeAllModelView();
    else if (event == "active")
        emit rig.devices.annotationActive(arg);
    else if (event == "quit")
        emit rig.devices.signalQuitCursorView(arg);
    else if (event == "clear")
        emit rig.devices.annotationClear(arg);
    QCOMPARE(rig.shownTools(), toolsAfter);
    QCOMPARE(rig.view.journal(), journal);
    if (penModeAfter >= 0)
        QCOMPARE(rig.presenter->screenAnnotation()->mode(), penModeAfter);
    // Argument 1 must leave no strokes and 0 must leave some. No move is made here, so the check
    // relies on "pen1" being shown with a stroke already drawn.
    if (event == "clear")
        QCOMPARE(rig.presenter->screenAnnotation()->strokes().isEmpty(), arg != 0);
}

// Supplies main() with an application object, which the tools need as they are widgets. The class
// is declared in a source file, so its moc output has to be included after it.
QTEST_MAIN(TestPresenterKeys)
#include "tst_presenter_keys.moc"
