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
    void shiftedKeysRecordTheKeyItself_data();
    void shiftedKeysRecordTheKeyItself();

private:
    struct Recorded
    {
        QString text;
        QString keys;
    };
    Recorded record(const QList<unsigned>& keycodes);
    QString typedInto(const std::function<void()>& press);
    bool switchLayout(const QString& layout);

    QWidget* mWindow = nullptr;
    ShortcutKeyEdit* mEdit = nullptr;
    QLineEdit* mTarget = nullptr;
};

void TestShortcutKeyEditX11::initTestCase()
{
    QVERIFY(XTestDriver::available());
    HookManager::instance()->startHooks();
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
    mWindow->resize(300, 80);
    mWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(mWindow, 20000));
    mWindow->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(mWindow, 20000));
}

void TestShortcutKeyEditX11::cleanup()
{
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
TestShortcutKeyEditX11::Recorded TestShortcutKeyEditX11::record(const QList<unsigned>& keycodes)
{
    QTest::mouseClick(mEdit, Qt::LeftButton);
    if (!mEdit->hasFocus() || !mEdit->keys().isEmpty())
        return { QStringLiteral("<not armed>"), QString() };
    for (unsigned c : keycodes)
        XTestDriver::keycode(c, true);
    for (int i = keycodes.size() - 1; i >= 0; --i)
        XTestDriver::keycode(keycodes.at(i), false);
    const auto recorded = [this] {
        return mEdit->keys().isEmpty() ? 0 : mEdit->keys().split('+').size();
    };
    const bool all = QTest::qWaitFor([&] { return recorded() == keycodes.size(); }, 10000);
    if (!all)
        return { QStringLiteral("<timed out: %1>").arg(mEdit->keys()), QString() };
    return { mEdit->text(), mEdit->keys() };
}

// What a key press types into the target, read once the event loop has
// delivered it.
QString TestShortcutKeyEditX11::typedInto(const std::function<void()>& press)
{
    mTarget->clear();
    mTarget->setFocus();
    if (!QTest::qWaitFor([this] { return mTarget->hasFocus(); }, 10000))
        return QStringLiteral("<no focus>");
    press();
    // Nothing typed is the caller's to report: it compares the text.
    (void)QTest::qWaitFor([this] { return !mTarget->text().isEmpty(); }, 20000);
    return mTarget->text();
}

// The X server's layout, and the toolkit's copy of it, switched. The z key
// (keycode 52) carries 'y' on the German layout.
bool TestShortcutKeyEditX11::switchLayout(const QString& layout)
{
    if (QProcess::execute(QStringLiteral("setxkbmap"), { QStringLiteral("-layout"), layout }) != 0)
        return false;
    const QString z = layout == QLatin1String("de") ? QStringLiteral("y") : QStringLiteral("z");
    return QTest::qWaitFor(
        [&] {
            const QString typed = typedInto([] {
                XTestDriver::keycode(52, true);
                XTestDriver::keycode(52, false);
            });
            return typed == z;
        },
        20000);
}

void TestShortcutKeyEditX11::shiftedKeysRecordTheKeyItself_data()
{
    QTest::addColumn<QString>("layout");
    QTest::newRow("US") << "us";
    QTest::newRow("German") << "de";
}

// Shift makes most keys type another character ('!' for 1, '/' for 7 on the
// German layout); the recorder must still name the key, and what it
// recorded, played back, must type what the keys typed.
void TestShortcutKeyEditX11::shiftedKeysRecordTheKeyItself()
{
    QFETCH(QString, layout);
    QVERIFY2(switchLayout(layout), qPrintable(layout));
    QStringList faults;
    int named = 0;
    int played = 0;
    for (unsigned code : mainBlock()) {
        const Recorded plain = record({ code });
        if (plain.text.isEmpty())
            continue; // a key the name table does not hold, shifted or not
        ++named;
        const Recorded shifted = record({ kShiftLKeycode, code });
        const QString want = QStringLiteral("Shift+") + plain.text;
        if (shifted.text != want || shifted.keys != QStringLiteral("%1+").arg(kLeftShiftVk) + plain.keys) {
            faults
                << QStringLiteral("key %1: %2 (%3), not %4").arg(code).arg(shifted.text, shifted.keys, want);
            continue;
        }
        const int vk = plain.keys.toInt();
        if (vk >= 96 && vk <= 111)
            continue; // named as a keypad key by the table: played on the keypad
        ++played;
        const QString byHand = typedInto([code] {
            XTestDriver::keycode(kShiftLKeycode, true);
            XTestDriver::keycode(code, true);
            XTestDriver::keycode(code, false);
            XTestDriver::keycode(kShiftLKeycode, false);
        });
        const QString byProgram = typedInto([vk] {
            KeyInjector* keys = KeyInjector::instance();
            keys->sendKey(kLeftShiftVk, true);
            keys->sendKey(vk, true);
            keys->sendKey(vk, false);
            keys->sendKey(kLeftShiftVk, false);
        });
        if (byHand.isEmpty() || byProgram != byHand)
            faults << QStringLiteral("key %1 (%2): Shift types \"%3\", the shortcut \"%4\"")
                          .arg(code)
                          .arg(want, byHand, byProgram);
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1String("; "))));
    // Most of the block has names on either layout; digits and letters at least.
    QVERIFY2(named >= 36, qPrintable(QString::number(named)));
    QVERIFY2(played >= 36, qPrintable(QString::number(played)));
    QVERIFY(switchLayout(QStringLiteral("us")));
}

QTEST_MAIN(TestShortcutKeyEditX11)
#include "tst_shortcutkeyedit_x11.moc"
