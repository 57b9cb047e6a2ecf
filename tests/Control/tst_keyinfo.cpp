/*
 * Pins the contents of a static key table and the answers of three static lookups in
 * ShortcutKeyEdit. One test reads the table directly. The others come in pairs: Qt Test runs the
 * _data function first, then calls the function of the same name once per row. Several table rows
 * share a key or a name, so many expected values depend on row order as well as on row contents. A
 * lookup that finds nothing answers 0 for a code and an empty string for a name.
 */
#include "KeyInfo.h"
#include "ShortcutKeyEdit.h"

#include <QtTest>

// The key-name table and its three lookups; the first matching row wins.
class TestKeyInfo : public QObject
{
    Q_OBJECT
private slots:
    void tableShape();
    void vkForQtKey_data();
    void vkForQtKey();
    void keyNameForVk_data();
    void keyNameForVk();
    void keyNameForQtKey_data();
    void keyNameForQtKey();
};

void TestKeyInfo::tableShape()
{
    // Adding or removing a table row has to be matched here, and possibly at the fixed index 9
    // below.
    QCOMPARE(keyInfoList.size(), 119);
    // Only the left/right Shift, Ctrl and Alt rows need a native scan code.
    int withScan = 0;
    for (const KeyInfo& row : keyInfoList) {
        // -1 marks a row that needs no scan code to be found.
        if (row.nativeScanCode != -1) {
            ++withScan;
            QVERIFY2(row.qtKey == Qt::Key_Shift || row.qtKey == Qt::Key_Control || row.qtKey == Qt::Key_Alt,
                     qPrintable(row.name));
        }
    }
    // Three modifiers times two sides.
    QCOMPARE(withScan, 6);
    QCOMPARE(keyInfoList.first().name, QStringLiteral("Cancel"));
    QCOMPARE(keyInfoList.last().vkCode, 192);
    QCOMPARE(keyInfoList.at(9).scanCode, 29); // right Ctrl keeps the left key's hardware scan code
}

void TestKeyInfo::vkForQtKey_data()
{
    QTest::addColumn<int>("qtKey");
    QTest::addColumn<int>("nativeScanCode");
    QTest::addColumn<int>("vk");

    QTest::newRow("left ctrl") << int(Qt::Key_Control) << 29 << 162;
    // The right-hand codes for Ctrl and Alt are the left ones plus 256: 29 + 256 = 285 and 56 +
    // 256 = 312. Shift has two unrelated codes, 42 and 54.
    QTest::newRow("right ctrl") << int(Qt::Key_Control) << 285 << 163;
    // Without a scan code the side is unknown, and the lookup answers 0 instead of falling back to
    // the left key.
    QTest::newRow("ctrl without scan code") << int(Qt::Key_Control) << -1 << 0;
    QTest::newRow("left shift") << int(Qt::Key_Shift) << 42 << 160;
    QTest::newRow("right shift") << int(Qt::Key_Shift) << 54 << 161;
    QTest::newRow("left alt") << int(Qt::Key_Alt) << 56 << 164;
    QTest::newRow("right alt") << int(Qt::Key_Alt) << 312 << 165;
    QTest::newRow("return") << int(Qt::Key_Return) << -1 << 13;
    QTest::newRow("keypad enter is 13, never 108") << int(Qt::Key_Enter) << -1 << 13;
    QTest::newRow("digit 5 is 53, never 101") << int(Qt::Key_5) << -1 << 53;
    QTest::newRow("letter C") << int(Qt::Key_C) << -1 << 67;
    QTest::newRow("letter Z") << int(Qt::Key_Z) << -1 << 90;
    QTest::newRow("F5") << int(Qt::Key_F5) << -1 << 116;
    QTest::newRow("F24") << int(Qt::Key_F24) << -1 << 135;
    QTest::newRow("Win is the left one") << int(Qt::Key_Meta) << -1 << 91;
    QTest::newRow("minus is the keypad's") << int(Qt::Key_Minus) << -1 << 109;
    QTest::newRow("equal") << int(Qt::Key_Equal) << -1 << 187;
    QTest::newRow("grave accent") << int(Qt::Key_QuoteLeft) << -1 << 192;
    // The scan code is compared too: the row for C holds -1, so 46 matches nothing.
    QTest::newRow("letter with a scan code") << int(Qt::Key_C) << 46 << 0;
    QTest::newRow("exclamation mark has no row") << int(Qt::Key_Exclam) << -1 << 0;
    QTest::newRow("menu key has no row") << int(Qt::Key_Menu) << -1 << 0;
}

void TestKeyInfo::vkForQtKey()
{
    QFETCH(int, qtKey);
    QFETCH(int, nativeScanCode);
    QFETCH(int, vk);
    QCOMPARE(ShortcutKeyEdit::vkForQtKey(qtKey, nativeScanCode), vk);
}

void TestKeyInfo::keyNameForVk_data()
{
    QTest::addColumn<int>("vk");
    QTest::addColumn<QString>("name");

    QTest::newRow("left ctrl") << 162 << "Ctrl";
    QTest::newRow("right ctrl") << 163 << "Ctrl";
    QTest::newRow("right shift") << 161 << "Shift";
    QTest::newRow("right alt") << 165 << "Alt";
    QTest::newRow("enter") << 13 << "Enter";
    QTest::newRow("keypad 5") << 101 << "5";
    // Names are not unique: 13 and 108 both give Enter, though the Qt key lookup only leads to 13.
    QTest::newRow("keypad separator") << 108 << "Enter";
    QTest::newRow("right win") << 92 << "Win";
    QTest::newRow("escape") << 27 << "Esc";
    QTest::newRow("backslash") << 220 << "\\";
    QTest::newRow("apostrophe") << 222 << "'";
    QTest::newRow("F12") << 123 << "F12";
    // 0 is also the failure value of vkForQtKey, so passing its result straight on gives an empty
    // name.
    QTest::newRow("zero") << 0 << "";
    QTest::newRow("main minus has no row") << 189 << "";
    QTest::newRow("generic ctrl has no row") << 17 << "";
    QTest::newRow("negative") << -1 << "";
}

void TestKeyInfo::keyNameForVk()
{
    QFETCH(int, vk);
    QFETCH(QString, name);
    QCOMPARE(ShortcutKeyEdit::keyNameForVk(vk), name);
}

void TestKeyInfo::keyNameForQtKey_data()
{
    QTest::addColumn<int>("qtKey");
    QTest::addColumn<QString>("name");

    QTest::newRow("space") << int(Qt::Key_Space) << "Space";
    QTest::newRow("page up") << int(Qt::Key_PageUp) << "PageUp";
    QTest::newRow("control") << int(Qt::Key_Control) << "Ctrl";
    QTest::newRow("meta") << int(Qt::Key_Meta) << "Win";
    QTest::newRow("asterisk") << int(Qt::Key_Asterisk) << "*";
    QTest::newRow("no row") << int(Qt::Key_ParenLeft) << "";
}

void TestKeyInfo::keyNameForQtKey()
{
    QFETCH(int, qtKey);
    QFETCH(QString, name);
    QCOMPARE(ShortcutKeyEdit::keyNameForQtKey(qtKey), name);
}

// The lookups are static and need no window, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestKeyInfo)
#include "tst_keyinfo.moc"
