/*
 * Checks the translation between virtual key codes and X11 keys one way, the other way and as a
 * round trip. Two tables hold fixed pairs, one for reading a key with vkForX11Key, one for typing
 * a code with keycodeForVk, keysymForVk and isInjectable. Two loops then go over code ranges: one
 * feeds what typing gives back into reading, the other asks that shortcut codes can be typed. The
 * tests share no state and can run in any order.
 */
#include "VirtualKeys.h"

#include <QtTest>

using namespace VirtualKeys;

class TestVirtualKeys : public QObject
{
    Q_OBJECT
private slots:
    // Key events as an X server with the evdev keycodes and a us layout
    // reports them.
    void fromX11_data()
    {
        QTest::addColumn<uint>("keycode");
        QTest::addColumn<uint>("keysym");
        QTest::addColumn<int>("vk");
        // The u suffixes are needed: Qt Test compares the type of each streamed value with its
        // column, and a plain 38 is an int, not a uint.
        QTest::newRow("a") << 38u << 0x61u << 0x41;
        QTest::newRow("A shifted") << 38u << 0x41u << 0x41;
        QTest::newRow("digit 5") << 14u << 0x35u << 0x35;
        QTest::newRow("F23 by keycode, whatever its keysym") << 201u << 0x1008FFB1u << VK_F23;
        QTest::newRow("F24 without a keysym") << 202u << 0u << VK_F24;
        QTest::newRow("F13") << 191u << 0x1008FF81u << VK_F13;
        QTest::newRow("F12 by keysym") << 96u << 0xFFC9u << 0x7B;
        QTest::newRow("left shift") << 50u << 0xFFE1u << VK_LSHIFT;
        QTest::newRow("right shift") << 62u << 0xFFE2u << VK_RSHIFT;
        QTest::newRow("left ctrl") << 37u << 0xFFE3u << VK_LCONTROL;
        QTest::newRow("right ctrl") << 105u << 0xFFE4u << VK_RCONTROL;
        QTest::newRow("left alt") << 64u << 0xFFE9u << VK_LMENU;
        QTest::newRow("right alt") << 108u << 0xFFEAu << VK_RMENU;
        QTest::newRow("AltGr") << 108u << 0xFE03u << VK_RMENU;
        QTest::newRow("left win") << 133u << 0xFFEBu << VK_LWIN;
        QTest::newRow("right win") << 134u << 0xFFECu << VK_RWIN;
        // This row and the next have the same keycode, 87, so the keysym decides: 0xFFB1 gives
        // 0x61, 0xFF9C gives 0x23.
        QTest::newRow("keypad 1, NumLock on") << 87u << 0xFFB1u << 0x61;
        QTest::newRow("keypad End, NumLock off") << 87u << 0xFF9Cu << 0x23;
        QTest::newRow("keypad Enter") << 104u << 0xFF8Du << 0x0D;
        QTest::newRow("Print reads as snapshot") << 107u << 0xFF61u << 0x2C;
        QTest::newRow("volume down") << 122u << 0x1008FF11u << 0xAE;
        QTest::newRow("grave") << 49u << 0x60u << 0xC0;
        QTest::newRow("calculator has no code") << 148u << 0x1008FF1Du << 0;
        QTest::newRow("no keysym") << 93u << 0u << 0;
    }
    void fromX11()
    {
        QFETCH(uint, keycode);
        QFETCH(uint, keysym);
        QFETCH(int, vk);
        QCOMPARE(vkForX11Key(keycode, keysym), vk);
    }

    // What typing a code presses: a fixed keycode or a keysym.
    void toX11_data()
    {
        QTest::addColumn<int>("vk");
        QTest::addColumn<uint>("keycode");
        QTest::addColumn<uint>("keysym");
        QTest::addColumn<bool>("injectable");
        QTest::newRow("A types a") << 0x41 << 0u << 0x61u << true;
        QTest::newRow("F23") << VK_F23 << 201u << 0xFFD4u << true;
        QTest::newRow("F24") << VK_F24 << 202u << 0xFFD5u << true;
        QTest::newRow("neutral shift types the left one") << VK_SHIFT << 0u << 0xFFE1u << true;
        QTest::newRow("right ctrl") << VK_RCONTROL << 0u << 0xFFE4u << true;
        QTest::newRow("VK_PRINT types Print") << 0x2A << 0u << 0xFF61u << true;
        QTest::newRow("keypad 7") << 0x67 << 0u << 0xFFB7u << true;
        QTest::newRow("zero") << 0 << 0u << 0u << false;
        QTest::newRow("undefined code") << 0x07 << 0u << 0u << false;
        QTest::newRow("unmapped marker") << VK_UNMAPPED << 0u << 0u << false;
        // The low byte of 0x141 is 0x41, the code of A, so a lookup that cut the value to a byte
        // would type a letter here.
        QTest::newRow("above a byte") << 0x141 << 0u << 0u << false;
        QTest::newRow("negative") << -1 << 0u << 0u << false;
    }
    void toX11()
    {
        QFETCH(int, vk);
        QFETCH(uint, keycode);
        QFETCH(uint, keysym);
        QFETCH(bool, injectable);
        QCOMPARE(keycodeForVk(vk), keycode);
        QCOMPARE(keysymForVk(vk), keysym);
        QCOMPARE(isInjectable(vk), injectable);
    }

    // Every code that can be typed reads back as itself, except the few
    // that share their key with another code.
    void everyTypedCodeReadsBack()
    {
        // Codes missing from this map must come back unchanged. Typing 0x2A gives keysym 0xFF61,
        // which reads as 0x2C, hence the last pair.
        const QMap<int, int> shared
            = { { VK_SHIFT, VK_LSHIFT }, { VK_CONTROL, VK_LCONTROL }, { VK_MENU, VK_LMENU }, { 0x2A, 0x2C } };
        for (int vk = 1; vk < 255; ++vk) {
            if (!isInjectable(vk))
                continue;
            // For 0x41 this passes keycode 0 and keysym 0x61, which must read as 0x41 again; for
            // VK_F23 it passes keycode 201 with 0xFFD4.
            const int back = vkForX11Key(keycodeForVk(vk), keysymForVk(vk));
            QVERIFY2(back == shared.value(vk, vk), qPrintable(QString::number(vk, 16)));
        }
    }

    // Every code a recorded shortcut can hold can be typed.
    void shortcutCodesAreTypable()
    {
        QList<int> codes = { 3,  8,  9,  12, 13,  19,  20,  27,  32,  41,  42,  43,  45,  46,
                             47, 91, 92, 95, 144, 145, 186, 187, 188, 192, 219, 220, 221, 222 };
        // Both ends count, as the loop below runs up to and including r.second: { 112, 135 } adds
        // 24 codes, the last of them VK_F24, 0x87.
        const QList<QPair<int, int>> ranges
            = { { 33, 40 }, { 48, 57 }, { 65, 90 }, { 96, 111 }, { 112, 135 }, { 160, 165 } };
        for (const auto& r : ranges) {
            for (int vk = r.first; vk <= r.second; ++vk)
                codes << vk;
        }
        for (int vk : codes)
            QVERIFY2(isInjectable(vk), qPrintable(QString::number(vk)));
    }
};

// No application object is created; the slots call the lookups directly and need no event loop.
QTEST_APPLESS_MAIN(TestVirtualKeys)
#include "tst_virtualkeys.moc"
