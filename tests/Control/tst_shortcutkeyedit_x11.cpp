#include "../Platform/XTestDriver.h"
#include "HookManager.h"
#include "KeyInjector.h"
#include "KeyboardLayout.h"
#include "ShortcutKeyEdit.h"

#include <QLineEdit>
#include <QProcess>
#include <QVBoxLayout>
#include <QtTest>

#include <functional>

namespace {
// keysyms, spelled out so the test needs no X11 header here
const unsigned long XkControlL = 0xffe3;
const unsigned long XkControlR = 0xffe4;
const unsigned long XkShiftR = 0xffe2;
const unsigned long XkC = 0x63;
const unsigned long XkF5 = 0xffc2;
const unsigned long XkSuperL = 0xffeb;

void type(std::initializer_list<unsigned long> keysyms)
{
    for (unsigned long k : keysyms)
        XTestDriver::key(k, true);
    for (unsigned long k : keysyms)
        XTestDriver::key(k, false);
}

// evdev keycodes of the main block: the digit row, the three letter rows
// with their punctuation, and the key beside the left Shift.
QList<unsigned> mainBlock()
{
    QList<unsigned> codes;
    for (unsigned c = 10; c <= 21; ++c) // 1 ... =
        codes << c;
    for (unsigned c = 24; c <= 35; ++c) // q ... ]
        codes << c;
    for (unsigned c = 38; c <= 49; ++c) // a ... `
        codes << c;
    for (unsigned c = 51; c <= 61; ++c) // \ z ... /
        codes << c;
    codes << 94; // < > of the European keyboards
    return codes;
}

const unsigned kShiftLKeycode = 50;
const int kLeftShiftVk = 160;
// Right Alt: Alt_R under the US layout, AltGr (ISO_Level3_Shift) under most
// European ones.
const unsigned kAltRKeycode = 108;
const int kRightAltVk = 165;

// Counts the key presses a widget receives, the X keycode and the keysym of each.
class PressLog : public QObject
{
public:
    QList<unsigned> keycodes;
    QList<unsigned> keysyms;

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            keycodes << static_cast<QKeyEvent*>(event)->nativeScanCode();
            keysyms << static_cast<QKeyEvent*>(event)->nativeVirtualKey();
        }
        return false;
    }
};
} // namespace

// Keys typed on a real X server reach the recorder as Windows codes.
class TestShortcutKeyEditX11 : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void recordsTypedKeys_data();
    void recordsTypedKeys();
    void windowsKeyThroughTheHook();
    void mainBlockKeysRecordAndReplay_data();
    void mainBlockKeysRecordAndReplay();
    void rightAltWithUnusableKeyKeepsShortcut_data();
    void rightAltWithUnusableKeyKeepsShortcut();
    void punctuationReplaysInTheActiveGroup_data();
    void punctuationReplaysInTheActiveGroup();

private:
    struct Recorded
    {
        QString during; // the text while the recording lasts
        QString text;
        QString keys;
    };
    // What reached the target: its text and the keycode of every press.
    struct Typed
    {
        QString text;
        QList<unsigned> keycodes;
        QList<unsigned> keysyms;
        bool operator==(const Typed& o) const { return text == o.text && keycodes == o.keycodes; }
    };
    Recorded record(const QList<unsigned>& keycodes);
    Typed typedInto(const std::function<void()>& press);
    bool switchLayout(const QString& layout);
    bool useGroup(int group);
    static QString currentLayout();

    QWidget* mWindow = nullptr;
    ShortcutKeyEdit* mEdit = nullptr;
    QLineEdit* mTarget = nullptr;
    PressLog mEditPresses;
    PressLog mTargetPresses;
    QString mStartLayout;
    bool mSwitched = false;
};

void TestShortcutKeyEditX11::initTestCase()
{
    QVERIFY(XTestDriver::available());
    HookManager::instance()->startHooks();
    mStartLayout = currentLayout();
    QVERIFY2(!mStartLayout.isEmpty(), "setxkbmap -query names no layout");
}

QString TestShortcutKeyEditX11::currentLayout()
{
    QProcess query;
    query.start(QStringLiteral("setxkbmap"), { QStringLiteral("-query") });
    if (!query.waitForFinished(20000))
        return QString();
    for (const QByteArray& line : query.readAllStandardOutput().split('\n')) {
        if (line.startsWith("layout:"))
            return QString::fromLatin1(line.mid(7).trimmed());
    }
    return QString();
}

void TestShortcutKeyEditX11::init()
{
    mWindow = new QWidget;
    auto* layout = new QVBoxLayout(mWindow);
    mEdit = new ShortcutKeyEdit(mWindow);
    layout->addWidget(mEdit);
    // Stands for the application that a played shortcut types into.
    mTarget = new QLineEdit(mWindow);
    layout->addWidget(mTarget);
    mEdit->installEventFilter(&mEditPresses);
    mTarget->installEventFilter(&mTargetPresses);
    mWindow->resize(300, 80);
    mWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(mWindow, 20000));
    mWindow->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(mWindow, 20000));
}

void TestShortcutKeyEditX11::cleanup()
{
    // The layout goes back even when a test stopped half way.
    if (mSwitched) {
        mSwitched = false;
        QCOMPARE(QProcess::execute(QStringLiteral("setxkbmap"), { QStringLiteral("-layout"), mStartLayout }),
                 0);
        QCOMPARE(currentLayout(), mStartLayout);
    }
    delete mWindow;
    mWindow = nullptr;
}

void TestShortcutKeyEditX11::recordsTypedKeys_data()
{
    QTest::addColumn<QList<unsigned long>>("keysyms");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("codes");

    QTest::newRow("left ctrl + C") << QList<unsigned long> { XkControlL, XkC } << "Ctrl+C"
                                   << "162+67";
    QTest::newRow("right ctrl + F5") << QList<unsigned long> { XkControlR, XkF5 } << "Ctrl+F5"
                                     << "163+116";
    QTest::newRow("right shift + C") << QList<unsigned long> { XkShiftR, XkC } << "Shift+C"
                                     << "161+67";
}

void TestShortcutKeyEditX11::recordsTypedKeys()
{
    QFETCH(QList<unsigned long>, keysyms);
    QFETCH(QString, text);
    QFETCH(QString, codes);

    QTest::mouseClick(mEdit, Qt::LeftButton);
    QVERIFY(mEdit->hasFocus());
    for (unsigned long k : keysyms)
        XTestDriver::key(k, true);
    for (unsigned long k : keysyms)
        XTestDriver::key(k, false);
    QTRY_COMPARE_WITH_TIMEOUT(mEdit->text(), text, 20000);
    QCOMPARE(mEdit->keys(), codes);
    QTRY_VERIFY_WITH_TIMEOUT(!mEdit->isRecording(), 10000);
    QVERIFY(!mEdit->hasFocus());
}

void TestShortcutKeyEditX11::windowsKeyThroughTheHook()
{
    QTest::mouseClick(mEdit, Qt::LeftButton);
    type({ XkControlL });
    QTRY_COMPARE_WITH_TIMEOUT(mEdit->text(), QStringLiteral("Ctrl"), 20000);
    type({ XkSuperL });
    QTRY_COMPARE_WITH_TIMEOUT(mEdit->text(), QStringLiteral("Ctrl+Win"), 20000);
    QTest::qWait(200); // time for a second copy to arrive, which must not
    // Once, not again from the window's own copy of the key.
    QCOMPARE(mEdit->keys(), QStringLiteral("162+91"));
}

// Arms the recorder afresh and presses the keys together, as the user does.
// The quiet period is held until every press has reached the field, then
// cut short: a busy machine must not end the recording between two keys.
TestShortcutKeyEditX11::Recorded TestShortcutKeyEditX11::record(const QList<unsigned>& keycodes)
{
    QTimer* quiet = mEdit->endTimer();
    quiet->setInterval(600000);
    QTest::mouseClick(mEdit, Qt::LeftButton);
    if (!mEdit->hasFocus() || !mEdit->isRecording())
        return { QStringLiteral("<not armed>"), QString(), QString() };
    const int before = mEditPresses.keycodes.size();
    for (unsigned c : keycodes)
        XTestDriver::keycode(c, true);
    for (int i = keycodes.size() - 1; i >= 0; --i)
        XTestDriver::keycode(keycodes.at(i), false);
    const bool all
        = QTest::qWaitFor([&] { return mEditPresses.keycodes.size() - before == keycodes.size(); }, 20000);
    Recorded recorded { mEdit->text(), QString(), QString() };
    quiet->setInterval(0);
    quiet->start();
    const bool ended = QTest::qWaitFor([this] { return !mEdit->isRecording(); }, 20000);
    quiet->setInterval(1500);
    if (!all || !ended)
        return { QStringLiteral("<timed out: %1>").arg(mEdit->keys()), QString(), QString() };
    recorded.text = mEdit->text();
    recorded.keys = mEdit->keys();
    return recorded;
}

// What a key press types into the target, read once the event loop has
// delivered it.
TestShortcutKeyEditX11::Typed TestShortcutKeyEditX11::typedInto(const std::function<void()>& press)
{
    mTarget->clear();
    mTarget->setFocus();
    if (!QTest::qWaitFor([this] { return mTarget->hasFocus(); }, 10000))
        return { QStringLiteral("<no focus>"), {}, {} };
    mTargetPresses.keycodes.clear();
    mTargetPresses.keysyms.clear();
    press();
    // Nothing typed is the caller's to report: it compares the text. The
    // presses before the one that types come first.
    (void)QTest::qWaitFor([this] { return !mTarget->text().isEmpty(); }, 20000);
    return { mTarget->text(), mTargetPresses.keycodes, mTargetPresses.keysyms };
}

// The X server's layout, and the toolkit's copy of it, switched. The z key
// (keycode 52) carries 'y' on the German layout.
bool TestShortcutKeyEditX11::switchLayout(const QString& layout)
{
    mSwitched = true;
    // The server keeps a locked group through a keymap change, where the
    // toolkit starts its copy afresh at the first group: each keymap starts
    // at its first layout here.
    if (!XTestDriver::lockGroup(0))
        return false;
    if (QProcess::execute(QStringLiteral("setxkbmap"), { QStringLiteral("-layout"), layout }) != 0)
        return false;
    const QString z = layout == QLatin1String("de") ? QStringLiteral("y") : QStringLiteral("z");
    return QTest::qWaitFor(
        [&] {
            const Typed typed = typedInto([] {
                XTestDriver::keycode(52, true);
                XTestDriver::keycode(52, false);
            });
            return typed.text == z;
        },
        20000);
}

// The keymap's layout group locked, and the toolkit's copy of it: the z key
// types 'z' in the US group and 'y' in the German one of "us,de".
bool TestShortcutKeyEditX11::useGroup(int group)
{
    if (!XTestDriver::lockGroup(group))
        return false;
    const QString z = group == 1 ? QStringLiteral("y") : QStringLiteral("z");
    return QTest::qWaitFor(
        [&] {
            const Typed typed = typedInto([] {
                XTestDriver::keycode(52, true);
                XTestDriver::keycode(52, false);
            });
            return typed.text == z;
        },
        20000);
}

void TestShortcutKeyEditX11::mainBlockKeysRecordAndReplay_data()
{
    QTest::addColumn<QString>("layout");
    // Keys the name table has no code for on the layout.
    QTest::addColumn<QList<unsigned>>("unusable");
    QTest::newRow("US") << "us" << QList<unsigned> {};
    QTest::newRow("German") << "de" << QList<unsigned> { 20, 21, 34, 47, 48, 49, 94 }; // ß ´ ü ö ä ^ <
}

// Every key of the main block, alone and with Shift. Shift makes most keys
// type another character ('!' for 1, '/' for 7 on the German layout); the
// recorder must still name the key, and the recorded shortcut, played back,
// must arrive as the keys the user pressed: the same keycodes, the same
// text. A key the recorder has no code for leaves the shortcut from before
// and says so while the recording lasts.
void TestShortcutKeyEditX11::mainBlockKeysRecordAndReplay()
{
    QFETCH(QString, layout);
    QFETCH(QList<unsigned>, unusable);
    QVERIFY2(switchLayout(layout), qPrintable(layout));
    const QString hint = ShortcutKeyEdit::tr("该按键无法使用");
    QStringList faults;
    QList<unsigned> leftOut;
    int played = 0;
    const auto play = [](const QList<int>& vks) {
        return [vks] {
            KeyInjector* keys = KeyInjector::instance();
            for (int vk : vks)
                keys->sendKey(vk, true);
            for (int i = vks.size() - 1; i >= 0; --i)
                keys->sendKey(vks.at(i), false);
        };
    };
    const auto pressByHand = [](const QList<unsigned>& codes) {
        return [codes] {
            for (unsigned c : codes)
                XTestDriver::keycode(c, true);
            for (int i = codes.size() - 1; i >= 0; --i)
                XTestDriver::keycode(codes.at(i), false);
        };
    };
    const auto describe = [](const Typed& t) {
        QStringList codes;
        for (unsigned c : t.keycodes)
            codes << QString::number(c);
        return QStringLiteral("\"%1\" [%2]").arg(t.text, codes.join(QLatin1Char(' ')));
    };

    for (unsigned code : mainBlock()) {
        QString plainText;
        QString plainKeys;
        for (bool shift : { false, true }) {
            const QList<unsigned> keycodes
                = shift ? QList<unsigned> { kShiftLKeycode, code } : QList<unsigned> { code };
            const QString keptText = mEdit->text();
            const QString keptKeys = mEdit->keys();
            const Recorded r = record(keycodes);
            const QString what = QStringLiteral("key %1%2").arg(code).arg(shift ? " with Shift" : "");
            if (r.during == hint) {
                if (!shift)
                    leftOut << code;
                if (r.text != keptText || r.keys != keptKeys)
                    faults << QStringLiteral("%1 cannot be used, yet left %2 (%3), not %4 (%5)")
                                  .arg(what, r.text, r.keys, keptText, keptKeys);
                continue;
            }
            QList<int> vks;
            for (const QString& part : r.keys.split(QLatin1Char('+')))
                vks << part.toInt();
            if (r.during != r.text || vks.size() != keycodes.size() || vks.contains(0)
                || (shift && vks.first() != kLeftShiftVk)) {
                faults << QStringLiteral("%1: %2 (%3)").arg(what, r.text, r.keys);
                continue;
            }
            // Shift names the key as it is without it.
            if (shift && !plainKeys.isEmpty()
                && (r.text != QStringLiteral("Shift+") + plainText
                    || r.keys != QStringLiteral("%1+").arg(kLeftShiftVk) + plainKeys)) {
                faults << QStringLiteral("%1: %2 (%3), not Shift+%4 (%5+%6)")
                              .arg(what, r.text, r.keys, plainText)
                              .arg(kLeftShiftVk)
                              .arg(plainKeys);
                continue;
            }
            if (!shift) {
                plainText = r.text;
                plainKeys = r.keys;
            }
            ++played;
            const Typed byHand = typedInto(pressByHand(keycodes));
            const Typed byProgram = typedInto(play(vks));
            if (byHand.text.isEmpty() || !(byProgram == byHand))
                faults << QStringLiteral("%1 (%2): typed %3, the shortcut %4")
                              .arg(what, r.text, describe(byHand), describe(byProgram));
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1String("; "))));
    // Most of the block has names on either layout; digits and letters at
    // least, alone and with Shift.
    QVERIFY2(played >= 72, qPrintable(QString::number(played)));
    for (unsigned code : unusable)
        QVERIFY2(leftOut.contains(code), qPrintable(QStringLiteral("key %1 was recorded").arg(code)));
}

void TestShortcutKeyEditX11::rightAltWithUnusableKeyKeepsShortcut_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("rightAlt"); // what the key is on the layout
    // Keys that type, with right Alt held, what the name table has no code for.
    QTest::addColumn<QList<unsigned>>("unusable");
    QTest::newRow("US") << "us"
                        << "Alt_R" << QList<unsigned> { 94 }; // <
    // The dead keys of the AltGr level (¸ ¨ ˝ ^ on ´ ü ö ä), the prime on ^,
    // the quotation mark on # and the bar on <.
    QTest::newRow("German") << "de"
                            << "ISO_Level3_Shift" << QList<unsigned> { 21, 34, 47, 48, 49, 51, 94 };
}

// Right Alt held with each key of the main block. Where the key then types
// something without a code, the field says so while the recording lasts and
// the shortcut from before stays, as it does with Shift and Ctrl; right Alt
// alone is no shortcut. Any other key records right after right Alt.
void TestShortcutKeyEditX11::rightAltWithUnusableKeyKeepsShortcut()
{
    QFETCH(QString, layout);
    QFETCH(QString, rightAlt);
    QFETCH(QList<unsigned>, unusable);
    QVERIFY2(switchLayout(layout), qPrintable(layout));
    QProcess keymap;
    keymap.start(QStringLiteral("xmodmap"), { QStringLiteral("-pke") });
    QVERIFY(keymap.waitForFinished(20000));
    const QByteArray altLine = QByteArrayLiteral("keycode ") + QByteArray::number(kAltRKeycode) + " = ";
    const QByteArray map = keymap.readAllStandardOutput().simplified();
    QVERIFY2(map.contains(altLine + rightAlt.toLatin1()), qPrintable(rightAlt));

    const QString hint = ShortcutKeyEdit::tr("该按键无法使用");
    const QString before = QStringLiteral("Ctrl+C");
    const QString beforeKeys = QStringLiteral("162+67");
    QStringList faults;
    QList<unsigned> leftOut;
    for (unsigned code : mainBlock()) {
        mEdit->setKeys(beforeKeys);
        QCOMPARE(mEdit->text(), before);
        const Recorded r = record({ kAltRKeycode, code });
        const QString what
            = QStringLiteral("key %1: \"%2\" then %3 (%4)").arg(code).arg(r.during, r.text, r.keys);
        if (r.during == hint) {
            leftOut << code;
            if (r.text != before || r.keys != beforeKeys)
                faults << what;
            continue;
        }
        const QStringList vks = r.keys.split(QLatin1Char('+'));
        if (r.during != r.text || vks.size() != 2 || vks.first() != QString::number(kRightAltVk)
            || vks.last().toInt() == 0)
            faults << what;
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1String("; "))));
    for (unsigned code : unusable)
        QVERIFY2(leftOut.contains(code), qPrintable(QStringLiteral("key %1 was recorded").arg(code)));
}

void TestShortcutKeyEditX11::punctuationReplaysInTheActiveGroup_data()
{
    // In the keymap "us,de": group 0 US, group 1 German.
    QTest::addColumn<int>("recordGroup");
    QTest::addColumn<unsigned>("pressed"); // keycode
    QTest::addColumn<QString>("codes");
    QTest::addColumn<int>("playGroup");
    // What the target gets: the keycode, its keysym, the text.
    QTest::addColumn<unsigned>("keycode");
    QTest::addColumn<unsigned>("keysym");
    QTest::addColumn<QString>("text");

    const unsigned minus = 0x2d, period = 0x2e, slash = 0x2f, kpDivide = 0xffaf;
    QTest::newRow("US minus, played in the German group") << 0 << 20u << "109" << 1 << 61u << minus << "-";
    QTest::newRow("US period, played in the German group") << 0 << 60u << "110" << 1 << 60u << period << ".";
    // The German '/' needs Shift on the main block: the keypad's is typed.
    QTest::newRow("US slash, played in the German group")
        << 0 << 61u << "111" << 1 << 106u << kpDivide << "/";
    QTest::newRow("German minus, played in the German group")
        << 1 << 61u << "109" << 1 << 61u << minus << "-";
    QTest::newRow("German period, played in the German group")
        << 1 << 60u << "110" << 1 << 60u << period << ".";
    QTest::newRow("German keypad slash, played in the German group")
        << 1 << 106u << "111" << 1 << 106u << kpDivide << "/";
    QTest::newRow("German minus, played in the US group") << 1 << 61u << "109" << 0 << 20u << minus << "-";
    QTest::newRow("German keypad slash, played in the US group")
        << 1 << 106u << "111" << 0 << 61u << slash << "/";
}

// One keymap with two layouts, the second one in use: a shortcut of the
// main row's - . / types the key that carries the character in the group
// in use when it is played, whichever group it was recorded in.
void TestShortcutKeyEditX11::punctuationReplaysInTheActiveGroup()
{
    QFETCH(int, recordGroup);
    QFETCH(unsigned, pressed);
    QFETCH(QString, codes);
    QFETCH(int, playGroup);
    QFETCH(unsigned, keycode);
    QFETCH(unsigned, keysym);
    QFETCH(QString, text);

    QVERIFY(switchLayout(QStringLiteral("us,de")));
    QVERIFY2(useGroup(recordGroup), "the group does not change");
    const Recorded r = record({ pressed });
    QCOMPARE(r.keys, codes);
    QVERIFY2(useGroup(playGroup), "the group does not change");

    const int vk = r.keys.toInt();
    const Typed typed = typedInto([vk] {
        KeyInjector::instance()->sendKey(vk, true);
        KeyInjector::instance()->sendKey(vk, false);
    });
    QCOMPARE(typed.text, text);
    QCOMPARE(typed.keycodes, QList<unsigned> { keycode });
    QCOMPARE(typed.keysyms, QList<unsigned> { keysym });
}

QTEST_MAIN(TestShortcutKeyEditX11)
#include "tst_shortcutkeyedit_x11.moc"
