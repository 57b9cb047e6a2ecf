/*
 * Feeds made-up key presses to a real ShortcutKeyEdit and checks what it shows, records, keeps and
 * would play back. press() sends the field a QKeyEvent with X codes; Windows keys go through
 * gHooks and the hook manager instead. initTestCase() installs the fake layout and hooks once,
 * while init() and cleanup() give each row a new window. The layout, the hooks and the hook
 * manager outlive the rows, so a change made there must be put back before the next row. Shortcuts
 * are Windows key codes joined by plus signs: 162+67 is left Ctrl and C.
 */
#include "FakeInputHooks.h"
#include "FakeKeyboardLayout.h"
#include "HookManager.h"
#include "KeyInjector.h"
#include "ShortcutKeyEdit.h"
#include "VirtualKeys.h"

#include <QLineEdit>
#include <QTranslator>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// What Qt's X11 backend reports for a key: Qt key, X keycode, keysym, and
// the X state, whose bits 13-14 are the layout group.
struct NativeKey
{
    // Depends on Shift and layout; the keycode stands for the key itself. Minus and Underscore
    // differ here but share keycode 20.
    int qtKey;
    quint32 keycode;
    quint32 keysym;
    // 0 is the US group with no modifier held, so the US keys leave it out.
    quint32 state = 0;
};

// Layout group 1 is German here, group 0 US.
const quint32 German = 1 << 13;
// Mod1 (Alt) and Mod5 (AltGr, ISO_Level3_Shift) in the X state.
const quint32 AltHeld = 1 << 3;
const quint32 AltGrHeld = 1 << 7;

// Qt reports left and right as the same key, so only keycode and keysym can tell 162 from 163.
const NativeKey LeftCtrl { Qt::Key_Control, 37, 0xffe3 };
const NativeKey RightCtrl { Qt::Key_Control, 105, 0xffe4 };
const NativeKey LeftShift { Qt::Key_Shift, 50, 0xffe1 };
const NativeKey RightShift { Qt::Key_Shift, 62, 0xffe2 };
const NativeKey LeftAlt { Qt::Key_Alt, 64, 0xffe9 };
const NativeKey RightAlt { Qt::Key_Alt, 108, 0xffea };
// The same key as RightAlt, keycode 108, with the keysym it has where it selects the third level.
const NativeKey AltGr { Qt::Key_AltGr, 108, 0xfe03 };
const NativeKey ShiftedLeftAlt { Qt::Key_Meta, 64, 0xffe7 };
const NativeKey KeyC { Qt::Key_C, 54, 0x63 };
const NativeKey KeyF5 { Qt::Key_F5, 71, 0xffc2 };
// Keycode 10 is the 1 key in both layout tables, so Shift+1 can be traced back from '!'.
const NativeKey Exclam { Qt::Key_Exclam, 10, 0x21 };
const NativeKey Underscore { Qt::Key_Underscore, 20, 0x5f };
const NativeKey Backtab { Qt::Key_Backtab, 23, 0xfe20 };
const NativeKey GermanSlash { Qt::Key_Slash, 16, 0x2f, German };
const NativeKey GermanExclam { Qt::Key_Exclam, 10, 0x21, German };
// The German # key, with Shift: its plain symbol has no name.
const NativeKey GermanApostrophe { Qt::Key_Apostrophe, 51, 0x27, German };
const NativeKey GermanQuestion { Qt::Key_Question, 20, 0x3f, German };
const NativeKey Calculator { Qt::Key_Calculator, 148, 0x1008ff1d };
const NativeKey Minus { Qt::Key_Minus, 20, 0x2d };
const NativeKey Period { Qt::Key_Period, 60, 0x2e };
const NativeKey Slash { Qt::Key_Slash, 61, 0x2f };
const NativeKey Greater { Qt::Key_Greater, 60, 0x3e };
const NativeKey Question { Qt::Key_Question, 61, 0x3f };
const NativeKey KeypadMultiply { Qt::Key_Asterisk, 63, 0xffaa };
const NativeKey KeypadAdd { Qt::Key_Plus, 86, 0xffab };
const NativeKey KeypadSubtract { Qt::Key_Minus, 82, 0xffad };
const NativeKey KeypadDecimal { Qt::Key_Period, 91, 0xffae };
const NativeKey Less { Qt::Key_Less, 94, 0x3c };
const NativeKey GermanPlus { Qt::Key_Plus, 35, 0x2b, German };
const NativeKey GermanAsterisk { Qt::Key_Asterisk, 35, 0x2a, German };
const NativeKey GermanMinus { Qt::Key_Minus, 61, 0x2d, German };
const NativeKey GermanPeriod { Qt::Key_Period, 60, 0x2e, German };
const NativeKey GermanKeypadDivide { Qt::Key_Slash, 106, 0xffaf, German };
// Keycode 20 again: the key that is minus in the US group is sharp s here.
const NativeKey GermanSharpS { Qt::Key_ssharp, 20, 0xdf, German };
const NativeKey GermanUDiaeresis { Qt::Key_Udiaeresis, 34, 0xfc, German };
const NativeKey GermanLess { Qt::Key_Less, 94, 0x3c, German };
const NativeKey GermanDeadAcute { Qt::Key_Dead_Acute, 21, 0xfe51, German };
// What the German keys type with AltGr held.
const NativeKey GermanAltGrDeadCedilla { Qt::Key_Dead_Cedilla, 21, 0xfe5b, German | AltGrHeld };
const NativeKey GermanAltGrDeadDiaeresis { Qt::Key_Dead_Diaeresis, 34, 0xfe57, German | AltGrHeld };
const NativeKey GermanAltGrBar { Qt::Key_Bar, 94, 0x7c, German | AltGrHeld };
const NativeKey AltLess { Qt::Key_Less, 94, 0x3c, AltHeld };
// The keysym is the digit, as with Num Lock on; the layout table holds 0xff9d as the first level
// of keycode 84.
const NativeKey Keypad5 { Qt::Key_5, 84, 0xffb5 };
const NativeKey KeyTab { Qt::Key_Tab, 23, 0xff09 };
const NativeKey SuperL { Qt::Key_Super_L, 133, 0xffeb };
// A Windows-style event: the native scan code is already Windows' own.
const NativeKey WindowsRightCtrl { Qt::Key_Control, 285, 0xa3 };

// Stand in for the X server under the real hook manager and recorder.
FakeInputHooks* gHooks = nullptr;
FakeKeyboardLayout gLayout;

// Asks the fake backend, so it shows what the hook manager passed down and not what the field
// believes.
bool captureOn()
{
    return gHooks->keysGrabbed;
}

// The release matters: a key that stays down counts as held, and its next press would not be
// reported.
void pressWinKey(int vk)
{
    gHooks->pressKey(vk);
    gHooks->releaseKey(vk);
}

} // namespace

Q_DECLARE_METATYPE(QList<NativeKey>)

class TestShortcutKeyEdit : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void recordsKeys_data();
    void recordsKeys();
    void tabIsRecordedAndKeepsFocus();
    void recordingEndsAfterQuietPeriod();
    void armedFieldKeepsCaptureUntilAKey();
    void onlyLeftButtonArms_data();
    void onlyLeftButtonArms();
    void secondClickStartsOver();
    void windowsKeysOnlyWhileRecording();
    void setKeysShowsNamesOnly_data();
    void setKeysShowsNamesOnly();
    void replayTypesThePressedKey_data();
    void replayTypesThePressedKey();
    void unusableKeyIsLeftOut_data();
    void unusableKeyIsLeftOut();
    void unusableKeyHintInEnglish();

private:
    void press(const NativeKey& key, bool autoRepeat = false);
    void arm();

    // Owns the other two: deleting the window in cleanup() deletes them, so these pointers are
    // good only between init() and cleanup().
    QWidget* mWindow = nullptr;
    ShortcutKeyEdit* mEdit = nullptr;
    QLineEdit* mOther = nullptr;
};

void TestShortcutKeyEdit::initTestCase()
{
    // The first-level symbols of the keys the rows press, and the Shift
    // level where a row or a replay needs it.
    const std::pair<quint32, quint32> us[]
        = { { 10, '1' },    { 16, '7' },    { 17, '8' },    { 20, '-' },    { 21, '=' },
            { 23, 0xff09 }, { 50, 0xffe1 }, { 54, 'c' },    { 60, '.' },    { 61, '/' },
            { 62, 0xffe2 }, { 71, 0xffc2 }, { 94, '<' },    { 84, 0xff9d }, { 63, 0xffaa },
            { 82, 0xffad }, { 86, 0xffab }, { 91, 0xff9f }, { 106, 0xffaf } };
    for (const auto& key : us)
        gLayout.set(key.first, key.second, 0);
    // These decide the replay: '*' and '+' need Shift in the US group, so their codes must go to
    // the keypad keys 63 and 86.
    const std::pair<quint32, quint32> usShifted[]
        = { { 17, '*' }, { 20, '_' }, { 21, '+' }, { 60, '>' }, { 61, '?' }, { 91, 0xffae } };
    for (const auto& key : usShifted)
        gLayout.setShifted(key.first, key.second, 0);
    // The same keycodes with other symbols: minus moves from 20 to 61, and '+' is on 35 without
    // Shift.
    const std::pair<quint32, quint32> de[]
        = { { 10, '1' },    { 16, '7' },    { 20, 0xdf },   { 21, 0xfe51 }, { 34, 0xfc },   { 35, '+' },
            { 50, 0xffe1 }, { 51, '#' },    { 60, '.' },    { 61, '-' },    { 62, 0xffe2 }, { 94, '<' },
            { 63, 0xffaa }, { 82, 0xffad }, { 86, 0xffab }, { 91, 0xff9f }, { 106, 0xffaf } };
    for (const auto& key : de)
        gLayout.set(key.first, key.second, 1);
    const std::pair<quint32, quint32> deShifted[]
        = { { 16, '/' }, { 35, '*' }, { 60, ':' }, { 61, '_' }, { 94, '>' }, { 91, 0xffac } };
    for (const auto& key : deShifted)
        gLayout.setShifted(key.first, key.second, 1);
    KeyboardLayout::setInstance(&gLayout);

    gHooks = new FakeInputHooks(this);
    // In place before startHooks(), so that the manager starts the fake; the check on
    // keyboardStarted proves that it did.
    InputHookBackend::setInstance(gHooks);
    HookManager::instance()->startHooks();
    QVERIFY(gHooks->keyboardStarted);
}

// Runs before each test function and each data row, so a row starts with an empty field that is
// not armed.
void TestShortcutKeyEdit::init()
{
    mWindow = new QWidget;
    auto* layout = new QVBoxLayout(mWindow);
    mOther = new QLineEdit(mWindow);
    mEdit = new ShortcutKeyEdit(mWindow);
    layout->addWidget(mOther);
    layout->addWidget(mEdit);
    mWindow->show();
    QApplication::setActiveWindow(mWindow);
    // arm() checks the focus, which a widget has only in the active window.
    QVERIFY(QTest::qWaitForWindowActive(mWindow, 20000));
    // The manager is shared and some rows end while still recording, so capture could be left on
    // from the row before.
    HookManager::instance()->setCaptureSystemKey(false);
}

// Runs after failed rows too, so a row that stops early leaks no window.
void TestShortcutKeyEdit::cleanup()
{
    delete mWindow;
    mWindow = nullptr;
}

// Sends the press straight to the field, wherever the focus is, and returns when it is handled. No
// modifiers and no text are filled in: the field has to work from the Qt key and the native codes.
void TestShortcutKeyEdit::press(const NativeKey& key, bool autoRepeat)
{
    QKeyEvent event(QEvent::KeyPress, key.qtKey, Qt::NoModifier, key.keycode, key.keysym, key.state,
                    QString(), autoRepeat);
    QApplication::sendEvent(mEdit, &event);
}

// Arms the field with a click. A failed check leaves only this helper: the caller goes on, in a
// test already marked as failed.
void TestShortcutKeyEdit::arm()
{
    QTest::mouseClick(mEdit, Qt::LeftButton);
    QVERIFY(mEdit->isRecording());
    QVERIFY(mEdit->hasFocus());
    QVERIFY(captureOn());
}

void TestShortcutKeyEdit::recordsKeys_data()
{
    QTest::addColumn<QList<NativeKey>>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("codes");

    QTest::newRow("left ctrl + C") << QList<NativeKey> { LeftCtrl, KeyC } << "Ctrl+C"
                                   << "162+67";
    QTest::newRow("right ctrl + F5") << QList<NativeKey> { RightCtrl, KeyF5 } << "Ctrl+F5"
                                     << "163+116";
    QTest::newRow("both shifts") << QList<NativeKey> { LeftShift, RightShift } << "Shift+Shift"
                                 << "160+161";
    QTest::newRow("both alts") << QList<NativeKey> { LeftAlt, RightAlt } << "Alt+Alt"
                               << "164+165";
    QTest::newRow("AltGr is the right alt") << QList<NativeKey> { AltGr } << "Alt"
                                            << "165";
    QTest::newRow("shift + alt, which X reports as meta")
        << QList<NativeKey> { LeftShift, ShiftedLeftAlt } << "Shift+Alt"
        << "160+164";
    // Repeats are not folded: three presses of Ctrl give three names and three codes.
    QTest::newRow("held ctrl repeats")
        << QList<NativeKey> { LeftCtrl, LeftCtrl, LeftCtrl, KeyC } << "Ctrl+Ctrl+Ctrl+C"
        << "162+162+162+67";
    // Shift changes what the key types, never which key it is.
    QTest::newRow("shift + 1 reports '!'") << QList<NativeKey> { LeftShift, Exclam } << "Shift+1"
                                           << "160+49";
    // 109 is the code the keypad minus has too; replayTypesThePressedKey() checks which key it
    // then plays.
    QTest::newRow("shift + minus reports '_'") << QList<NativeKey> { RightShift, Underscore } << "Shift+-"
                                               << "161+109";
    QTest::newRow("shift + tab reports backtab") << QList<NativeKey> { LeftShift, Backtab } << "Shift+Tab"
                                                 << "160+9";
    // Keycode 16 without Shift is '7' in the German table, and '7' is code 55; the '/' in the
    // event is not used.
    QTest::newRow("German shift + 7 reports '/'") << QList<NativeKey> { LeftShift, GermanSlash } << "Shift+7"
                                                  << "160+55";
    QTest::newRow("German shift + 1") << QList<NativeKey> { LeftShift, GermanExclam } << "Shift+1"
                                      << "160+49";
    QTest::newRow("German # unnamed: the shifted symbol stays")
        << QList<NativeKey> { LeftShift, GermanApostrophe } << "Shift+'"
        << "160+222";
    // A key without a code stays out of the recording (more in unusableKeyIsLeftOut).
    QTest::newRow("unknown key first leaves no trace") << QList<NativeKey> { Calculator, KeyC } << "C"
                                                       << "67";
    QTest::newRow("unknown key between names") << QList<NativeKey> { LeftCtrl, Calculator, KeyC } << "Ctrl+C"
                                               << "162+67";
    QTest::newRow("keypad digit records the main digit") << QList<NativeKey> { Keypad5 } << "5"
                                                         << "53";
    // No lookup is needed: the native code 0xa3 is 163.
    QTest::newRow("Windows scan codes pass through") << QList<NativeKey> { WindowsRightCtrl } << "Ctrl"
                                                     << "163";
}

void TestShortcutKeyEdit::recordsKeys()
{
    QFETCH(QList<NativeKey>, keys);
    QFETCH(QString, text);
    QFETCH(QString, codes);

    arm();
    // Created after arm(), so the text changes it counts come from the keys and not from the
    // click.
    QSignalSpy textChanges(mEdit, &QLineEdit::textChanged);
    // A key equal to the one before goes in as a repeat. The Qt keys are compared, so a right
    // Shift after a left one is marked too, and must still be recorded.
    for (int i = 0; i < keys.size(); ++i)
        press(keys.at(i), i > 0 && keys.at(i).qtKey == keys.at(i - 1).qtKey);
    QCOMPARE(mEdit->text(), text);
    QCOMPARE(mEdit->keys(), codes);
    QVERIFY(!textChanges.isEmpty());
    QVERIFY(mEdit->isRecording());
}

void TestShortcutKeyEdit::tabIsRecordedAndKeepsFocus()
{
    arm();
    // keyClick() gives no native codes and press(KeyTab) does; both have to end as code 9. Tab
    // would otherwise move the focus to the next field.
    QTest::keyClick(mEdit, Qt::Key_Tab);
    press(KeyTab);
    // With Shift, Tab reports as Backtab: still the Tab key, not a move back.
    QTest::keyClick(mEdit, Qt::Key_Backtab);
    QCOMPARE(mEdit->text(), QStringLiteral("Tab+Tab+Tab"));
    QCOMPARE(mEdit->keys(), QStringLiteral("9+9+9"));
    QVERIFY(mEdit->hasFocus());
}

void TestShortcutKeyEdit::recordingEndsAfterQuietPeriod()
{
    arm();
    QTimer* quiet = mEdit->endTimer();
    press(LeftCtrl);
    QVERIFY(quiet->isActive());
    QVERIFY(quiet->isSingleShot());
    QCOMPARE(quiet->interval(), 1500);
    // Every key starts the quiet period afresh: stopped here, the next key
    // has to start it again, and nothing else ends the recording meanwhile.
    quiet->stop();
    QVERIFY(mEdit->isRecording());
    press(KeyC);
    // Started after press() has restarted the timer, so it reads a little less than the timer ran.
    // 1500 ms less 5 % is 1425, and the limit of 1400 leaves 25 ms for that gap.
    QElapsedTimer sinceLastKey;
    sinceLastKey.start();
    QVERIFY(quiet->isActive());
    QVERIFY(mEdit->isRecording());
    QVERIFY(captureOn());
    QTRY_VERIFY_WITH_TIMEOUT(!mEdit->isRecording(), 30000);
    // Never early (a coarse timer may fire 5 % ahead).
    QVERIFY(sinceLastKey.elapsed() >= 1400);
    QCOMPARE(mEdit->text(), QStringLiteral("Ctrl+C"));
    QCOMPARE(mEdit->keys(), QStringLiteral("162+67"));
    // Ending also gives up the focus and the system key capture.
    QVERIFY(!mEdit->hasFocus());
    QVERIFY(!captureOn());
}

void TestShortcutKeyEdit::armedFieldKeepsCaptureUntilAKey()
{
    arm();
    // Longer than the 1500 ms quiet period: arming starts no countdown, only a key does.
    QTest::qWait(1700);
    QVERIFY(mEdit->isRecording());
    mOther->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(!mEdit->hasFocus(), 20000);
    QVERIFY(captureOn());
    QCOMPARE(mEdit->keys(), QString());

    // A Windows key, pressed anywhere, still reaches the armed field.
    pressWinKey(VirtualKeys::VK_LWIN);
    QCOMPARE(mEdit->text(), QStringLiteral("Win"));
    QCOMPARE(mEdit->keys(), QStringLiteral("91"));
    // That key started the countdown, so the recording now ends although the focus is elsewhere.
    QTRY_VERIFY_WITH_TIMEOUT(!mEdit->isRecording(), 10000);
    QVERIFY(!captureOn());
}

void TestShortcutKeyEdit::onlyLeftButtonArms_data()
{
    QTest::addColumn<int>("buttonValue");
    QTest::newRow("right") << int(Qt::RightButton);
    QTest::newRow("middle") << int(Qt::MiddleButton);
}

void TestShortcutKeyEdit::onlyLeftButtonArms()
{
    QFETCH(int, buttonValue);
    const auto button = Qt::MouseButton(buttonValue);
    mEdit->setKeys(QStringLiteral("162+67"));
    QTest::mouseClick(mEdit, button);
    QVERIFY(!mEdit->isRecording());
    QCOMPARE(mEdit->text(), QStringLiteral("Ctrl+C"));
    QVERIFY(!captureOn());
}

void TestShortcutKeyEdit::secondClickStartsOver()
{
    arm();
    press(LeftCtrl);
    press(KeyC);
    // Arming again while still recording clears text and keys; without that the result would be
    // 162+67+116.
    arm();
    QCOMPARE(mEdit->text(), QString());
    QCOMPARE(mEdit->keys(), QString());
    press(KeyF5);
    QCOMPARE(mEdit->keys(), QStringLiteral("116"));
}

void TestShortcutKeyEdit::windowsKeysOnlyWhileRecording()
{
    // Not armed and no capture, so the hook's key does not reach the field's text.
    pressWinKey(VirtualKeys::VK_LWIN);
    QCOMPARE(mEdit->text(), QString());

    arm();
    press(LeftCtrl);
    // Held: the hook reports the press once however often the key repeats.
    gHooks->pressKey(VirtualKeys::VK_RWIN);
    gHooks->pressKey(VirtualKeys::VK_RWIN);
    gHooks->releaseKey(VirtualKeys::VK_RWIN);
    // The window system's own copy of a captured Windows key is not a second press.
    press(SuperL);
    press(KeyC);
    QCOMPARE(mEdit->text(), QStringLiteral("Ctrl+Win+C"));
    // A single 92 for the right Windows key, though it was pressed twice and SuperL came after it;
    // a recorded SuperL would add a second Win.
    QCOMPARE(mEdit->keys(), QStringLiteral("162+92+67"));
}

void TestShortcutKeyEdit::setKeysShowsNamesOnly_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("text");

    QTest::newRow("ctrl + C") << "162+67"
                              << "Ctrl+C";
    // A plus is put in only when there is text before it, so an unnamed first code leaves nothing
    // at all.
    QTest::newRow("unnamed code first") << "17+67"
                                        << "C";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("trailing unnamed code") << "162+0"
                                           << "Ctrl+";
    // In the middle a part without a name still gets its plus: Ctrl, then + and nothing, then +C.
    QTest::newRow("not a number") << "162+x+67"
                                  << "Ctrl++C";
    QTest::newRow("empty part") << "162++67"
                                << "Ctrl++C";
    QTest::newRow("keypad codes") << "101+108"
                                  << "5+Enter";
}

void TestShortcutKeyEdit::setKeysShowsNamesOnly()
{
    QFETCH(QString, stored);
    QFETCH(QString, text);

    // A recording of 116 comes first, so a setKeys() that took over the shortcut would be noticed.
    arm();
    press(KeyF5);
    QTest::qWait(0);
    mEdit->setKeys(stored);
    QCOMPARE(mEdit->text(), text);
    // What was recorded stays the shortcut.
    QCOMPARE(mEdit->keys(), QStringLiteral("116"));
    QVERIFY(mEdit->isRecording());
}

// The keypad's - . / + * codes are what the table stores for the main keys
// of those characters too; played back, each must be the key the user
// pressed: the main "." a period, not KP_Decimal. Shift is never added: a
// character that needs it on the layout can only have come from the keypad.
void TestShortcutKeyEdit::replayTypesThePressedKey_data()
{
    QTest::addColumn<QList<NativeKey>>("keys");
    QTest::addColumn<QString>("codes");
    // X keycodes in the order of the codes; group is the layout group in force at playback, which
    // may differ from the one recorded under.
    QTest::addColumn<QList<quint32>>("played");
    QTest::addColumn<int>("group");

    using Keys = QList<NativeKey>;
    using Played = QList<quint32>;
    QTest::newRow("US minus") << Keys { Minus } << "109" << Played { 20 } << 0;
    QTest::newRow("US period") << Keys { Period } << "110" << Played { 60 } << 0;
    QTest::newRow("US slash") << Keys { Slash } << "111" << Played { 61 } << 0;
    // The shifted symbol is traced back to its key at recording, so 111 and the plain slash key 61
    // come out, with Shift as a key of its own, 50.
    QTest::newRow("US shift + slash, which types '?'")
        << Keys { LeftShift, Question } << "160+111" << Played { 50, 61 } << 0;
    QTest::newRow("US shift + period") << Keys { LeftShift, Greater } << "160+110" << Played { 50, 60 } << 0;
    QTest::newRow("US right shift + minus")
        << Keys { RightShift, Underscore } << "161+109" << Played { 62, 20 } << 0;
    // '*' is on keycode 17 only with Shift, so the keypad key 63 is played.
    QTest::newRow("US keypad '*': shifted on the main block")
        << Keys { KeypadMultiply } << "106" << Played { 63 } << 0;
    QTest::newRow("US keypad '+': shifted on the main block")
        << Keys { KeypadAdd } << "107" << Played { 86 } << 0;
    // The stored code cannot tell the two minus keys apart, and the main one wins where it needs
    // no Shift.
    QTest::newRow("US keypad '-' types the main minus")
        << Keys { KeypadSubtract } << "109" << Played { 20 } << 0;
    QTest::newRow("US keypad '.' types the main period")
        << Keys { KeypadDecimal } << "110" << Played { 60 } << 0;
    QTest::newRow("German plus") << Keys { GermanPlus } << "107" << Played { 35 } << 1;
    QTest::newRow("German shift + plus, which types '*'")
        << Keys { LeftShift, GermanAsterisk } << "160+107" << Played { 50, 35 } << 1;
    QTest::newRow("German minus") << Keys { GermanMinus } << "109" << Played { 61 } << 1;
    QTest::newRow("German period") << Keys { GermanPeriod } << "110" << Played { 60 } << 1;
    QTest::newRow("German keypad '/': shift + 7 on the main block")
        << Keys { GermanKeypadDivide } << "111" << Played { 106 } << 1;
    // Recorded under one layout group and played under the other.
    QTest::newRow("US minus played in the German group") << Keys { Minus } << "109" << Played { 61 } << 1;
    // Recorded from keycode 35, but in the US group '+' needs Shift on 21, so keypad key 86 is
    // played.
    QTest::newRow("German plus played in the US group") << Keys { GermanPlus } << "107" << Played { 86 } << 0;
}

void TestShortcutKeyEdit::replayTypesThePressedKey()
{
    QFETCH(QList<NativeKey>, keys);
    QFETCH(QString, codes);
    QFETCH(QList<quint32>, played);
    QFETCH(int, group);

    arm();
    for (const NativeKey& key : keys)
        press(key);
    QCOMPARE(mEdit->keys(), codes);
    // Switched after recording, so only the lookup by keycodeFor() sees the new group.
    gLayout.setGroup(group);
    QList<quint32> keycodes;
    for (const QString& code : mEdit->keys().split(QLatin1Char('+')))
        keycodes << KeyInjector::keycodeFor(code.toInt());
    // Put back before the comparison, because a failed QCOMPARE returns at once and would leave
    // the group set for later rows.
    gLayout.setGroup(0);
    QCOMPARE(keycodes, played);
}

// A key the table has no code for would be stored as 0 and type nothing.
// It stays out, the field says so while the recording lasts, and when
// nothing but modifiers is left the shortcut from before stays.
void TestShortcutKeyEdit::unusableKeyIsLeftOut_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QList<NativeKey>>("keys");
    // The text while the recording lasts; "<hint>" for the hint.
    QTest::addColumn<QString>("during");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("codes");

    using Keys = QList<NativeKey>;
    const QString hint = QStringLiteral("<hint>");
    QTest::newRow("German sharp s") << "162+67" << Keys { GermanSharpS } << hint << "Ctrl+C"
                                    << "162+67";
    QTest::newRow("German shift + sharp s")
        << "162+67" << Keys { LeftShift, GermanQuestion } << hint << "Ctrl+C"
        << "162+67";
    QTest::newRow("German u umlaut") << "116" << Keys { GermanUDiaeresis } << hint << "F5"
                                     << "116";
    QTest::newRow("German ctrl + shift + u umlaut")
        << "116" << Keys { LeftCtrl, LeftShift, GermanUDiaeresis } << hint << "F5"
        << "116";
    QTest::newRow("German less-than") << "116" << Keys { GermanLess } << hint << "F5"
                                      << "116";
    QTest::newRow("German shift + less-than") << "116" << Keys { LeftShift, GermanLess } << hint << "F5"
                                              << "116";
    QTest::newRow("German dead acute") << "116" << Keys { GermanDeadAcute } << hint << "F5"
                                       << "116";
    QTest::newRow("US less-than of the European keyboards") << "116" << Keys { Less } << hint << "F5"
                                                            << "116";
    // The Shift is shown while recording, but a modifier alone after a lost key is no result, so
    // F5 comes back.
    QTest::newRow("a modifier after it is no shortcut either")
        << "116" << Keys { GermanSharpS, LeftShift } << "Shift"
        << "F5"
        << "116";
    QTest::newRow("nothing before") << "" << Keys { GermanSharpS } << hint << ""
                                    << "";
    // Falling back restores the stored codes as they were, with the 0, and not codes rebuilt from
    // names.
    QTest::newRow("stored code without a name is kept as stored")
        << "162+0" << Keys { GermanSharpS } << hint << "Ctrl+"
        << "162+0";
    QTest::newRow("a key after it is the shortcut") << "116" << Keys { GermanSharpS, KeyC } << "C"
                                                    << "C"
                                                    << "67";
    QTest::newRow("ctrl + unknown + C") << "116" << Keys { LeftCtrl, Calculator, KeyC } << "Ctrl+C"
                                        << "Ctrl+C"
                                        << "162+67";
    // Order does not matter: one usable key other than a modifier is enough to replace F5,
    // although the hint is what shows.
    QTest::newRow("a key before it is the shortcut") << "116" << Keys { KeyC, GermanSharpS } << hint << "C"
                                                     << "67";
    // AltGr is the right Alt, a modifier like Shift and Ctrl.
    QTest::newRow("German AltGr + u umlaut, a dead key")
        << "116" << Keys { AltGr, GermanAltGrDeadDiaeresis } << hint << "F5"
        << "116";
    QTest::newRow("German AltGr + less-than, which types '|'")
        << "162+67" << Keys { AltGr, GermanAltGrBar } << hint << "Ctrl+C"
        << "162+67";
    QTest::newRow("German ctrl + AltGr + dead acute")
        << "116" << Keys { LeftCtrl, AltGr, GermanAltGrDeadCedilla } << hint << "F5"
        << "116";
    QTest::newRow("US right alt + less-than") << "116" << Keys { RightAlt, AltLess } << hint << "F5"
                                              << "116";
    // AltGr alone would not do; with C after it the result is Alt+C, and the lost key leaves no
    // gap.
    QTest::newRow("German AltGr + unusable + C is the shortcut")
        << "116" << Keys { AltGr, GermanAltGrBar, KeyC } << "Alt+C"
        << "Alt+C"
        << "165+67";
}

void TestShortcutKeyEdit::unusableKeyIsLeftOut()
{
    QFETCH(QString, before);
    QFETCH(QList<NativeKey>, keys);
    QFETCH(QString, during);
    QFETCH(QString, text);
    QFETCH(QString, codes);

    // Set before arming, as this is what the field falls back to.
    mEdit->setKeys(before);
    arm();
    for (const NativeKey& key : keys)
        press(key);
    // Held to the end of the recording, the field shows the hint or the keys;
    // what a collapsing chooser reads is what the recording keeps.
    QCOMPARE(mEdit->text(),
             during == QLatin1String("<hint>") ? ShortcutKeyEdit::tr("该按键无法使用") : during);
    // keysText() leaves the hint out: while the field shows it, this already gives the text that
    // stays.
    QCOMPARE(mEdit->keysText(), text);
    QCOMPARE(mEdit->keys(), codes);
    QVERIFY(mEdit->isRecording());
    // Ends the recording at once and spares the wait of 1500 ms per row; the interval is put back
    // below because the same field is armed again.
    mEdit->endTimer()->setInterval(0);
    mEdit->endTimer()->start();
    QTRY_VERIFY_WITH_TIMEOUT(!mEdit->isRecording(), 20000);
    mEdit->endTimer()->setInterval(1500);
    QCOMPARE(mEdit->text(), text);
    QCOMPARE(mEdit->keys(), codes);

    // The next recording that loses a key falls back to this one, and so
    // does such a key pressed before it is armed.
    press(GermanSharpS);
    QCOMPARE(mEdit->keys(), codes);
    arm();
    press(GermanSharpS);
    QCOMPARE(mEdit->keys(), codes);
}

void TestShortcutKeyEdit::unusableKeyHintInEnglish()
{
    QTranslator english;
    QVERIFY(english.load(QStringLiteral(":/res_lang/lang_En.qm")));
    QCoreApplication::installTranslator(&english);
    arm();
    press(GermanSharpS);
    // The text is taken while the translator is installed and compared after its removal.
    const QString shown = mEdit->text();
    QCoreApplication::removeTranslator(&english);
    QCOMPARE(shown, QStringLiteral("Key cannot be used"));
    // Without the translator the source text comes back, so the hint is looked up anew when it is
    // shown.
    arm();
    press(GermanSharpS);
    QCOMPARE(mEdit->text(), QStringLiteral("该按键无法使用"));
}

QTEST_MAIN(TestShortcutKeyEdit)
#include "tst_shortcutkeyedit.moc"
