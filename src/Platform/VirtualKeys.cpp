/*
 * Translates between virtual-key codes and X11 keysyms, keycodes and characters. Letters are
 * computed, and the other keysyms come from kRows, searched from the top with a filter on
 * direction. For typing, keycodeForVk and keysymForVk give the key, and isInjectable tells whether
 * either has one. For reading, vkForX11Key tries the keycode before the keysym. The lookups keep
 * no state and return 0 where nothing maps.
 */
#include "VirtualKeys.h"

#include <X11/XF86keysym.h>
#include <X11/keysym.h>

#include <iterator>

namespace VirtualKeys {

namespace {

// Both: the row maps either way. ToX: only for typing a code (several codes
// share one key). FromX: only for reading a key (several keysyms share a code).
enum Direction { Both, ToX, FromX };

// Pairs one code with one keysym. The direction keeps shared keys apart: XK_KP_Home reads as 0x24,
// but typing 0x24 sends XK_Home, since the keypad row is FromX. Likewise VK_SHIFT types
// XK_Shift_L, while that key reads as VK_LSHIFT because the ToX row is passed over.
struct Row
{
    int vk;
    quint32 keysym;
    Direction direction;
};

// The first row that fits wins in both directions.
const Row kRows[] = {
    { 0x03, XK_Cancel, Both },
    { 0x08, XK_BackSpace, Both },
    { 0x09, XK_Tab, Both },
    { 0x09, XK_ISO_Left_Tab, FromX },
    { 0x0C, XK_Clear, Both },
    { 0x0C, XK_KP_Begin, FromX },
    { 0x0D, XK_Return, Both },
    { 0x0D, XK_KP_Enter, FromX },
    // The side-neutral modifier codes type the left key.
    { VK_SHIFT, XK_Shift_L, ToX },
    { VK_CONTROL, XK_Control_L, ToX },
    { VK_MENU, XK_Alt_L, ToX },
    { 0x13, XK_Pause, Both },
    { 0x14, XK_Caps_Lock, Both },
    { 0x1B, XK_Escape, Both },
    { 0x20, XK_space, Both },
    { 0x20, XK_KP_Space, FromX },
    { 0x21, XK_Prior, Both },
    { 0x22, XK_Next, Both },
    { 0x23, XK_End, Both },
    { 0x24, XK_Home, Both },
    { 0x25, XK_Left, Both },
    { 0x26, XK_Up, Both },
    { 0x27, XK_Right, Both },
    { 0x28, XK_Down, Both },
    // The keypad with NumLock off reports the navigation codes.
    { 0x21, XK_KP_Prior, FromX },
    { 0x22, XK_KP_Next, FromX },
    { 0x23, XK_KP_End, FromX },
    { 0x24, XK_KP_Home, FromX },
    { 0x25, XK_KP_Left, FromX },
    { 0x26, XK_KP_Up, FromX },
    { 0x27, XK_KP_Right, FromX },
    { 0x28, XK_KP_Down, FromX },
    { 0x2D, XK_KP_Insert, FromX },
    { 0x2E, XK_KP_Delete, FromX },
    { 0x29, XK_Select, Both },
    // Shortcuts store the Print key as VK_PRINT; the key itself reads as VK_SNAPSHOT.
    { 0x2A, XK_Print, ToX },
    { 0x2B, XK_Execute, Both },
    { 0x2C, XK_Print, Both },
    { 0x2D, XK_Insert, Both },
    { 0x2E, XK_Delete, Both },
    { 0x2F, XK_Help, Both },
    { 0x30, XK_0, Both },
    { 0x31, XK_1, Both },
    { 0x32, XK_2, Both },
    { 0x33, XK_3, Both },
    { 0x34, XK_4, Both },
    { 0x35, XK_5, Both },
    { 0x36, XK_6, Both },
    { 0x37, XK_7, Both },
    { 0x38, XK_8, Both },
    { 0x39, XK_9, Both },
    { 0x5B, XK_Super_L, Both },
    { 0x5C, XK_Super_R, Both },
    { 0x5D, XK_Menu, Both },
    { 0x5F, XF86XK_Sleep, Both },
    { 0x60, XK_KP_0, Both },
    { 0x61, XK_KP_1, Both },
    { 0x62, XK_KP_2, Both },
    { 0x63, XK_KP_3, Both },
    { 0x64, XK_KP_4, Both },
    { 0x65, XK_KP_5, Both },
    { 0x66, XK_KP_6, Both },
    { 0x67, XK_KP_7, Both },
    { 0x68, XK_KP_8, Both },
    { 0x69, XK_KP_9, Both },
    { 0x6A, XK_KP_Multiply, Both },
    { 0x6B, XK_KP_Add, Both },
    { 0x6C, XK_KP_Separator, Both },
    { 0x6D, XK_KP_Subtract, Both },
    { 0x6E, XK_KP_Decimal, Both },
    { 0x6F, XK_KP_Divide, Both },
    { 0x70, XK_F1, Both },
    { 0x71, XK_F2, Both },
    { 0x72, XK_F3, Both },
    { 0x73, XK_F4, Both },
    { 0x74, XK_F5, Both },
    { 0x75, XK_F6, Both },
    { 0x76, XK_F7, Both },
    { 0x77, XK_F8, Both },
    { 0x78, XK_F9, Both },
    { 0x79, XK_F10, Both },
    { 0x7A, XK_F11, Both },
    { 0x7B, XK_F12, Both },
    { 0x7C, XK_F13, Both },
    { 0x7D, XK_F14, Both },
    { 0x7E, XK_F15, Both },
    { 0x7F, XK_F16, Both },
    { 0x80, XK_F17, Both },
    { 0x81, XK_F18, Both },
    { 0x82, XK_F19, Both },
    { 0x83, XK_F20, Both },
    { 0x84, XK_F21, Both },
    { 0x85, XK_F22, Both },
    { 0x86, XK_F23, Both },
    { 0x87, XK_F24, Both },
    { 0x90, XK_Num_Lock, Both },
    { 0x91, XK_Scroll_Lock, Both },
    { VK_LSHIFT, XK_Shift_L, Both },
    { VK_RSHIFT, XK_Shift_R, Both },
    { VK_LCONTROL, XK_Control_L, Both },
    { VK_RCONTROL, XK_Control_R, Both },
    { VK_LMENU, XK_Alt_L, Both },
    { VK_RMENU, XK_Alt_R, Both },
    // AltGr of most European layouts.
    { VK_RMENU, XK_ISO_Level3_Shift, FromX },
    // Alt with Shift held reads as Meta in the usual xkb maps.
    { VK_LMENU, XK_Meta_L, FromX },
    { VK_RMENU, XK_Meta_R, FromX },
    { 0xA6, XF86XK_Back, Both },
    { 0xA7, XF86XK_Forward, Both },
    { 0xA8, XF86XK_Refresh, Both },
    { 0xA9, XF86XK_Stop, Both },
    { 0xAA, XF86XK_Search, Both },
    { 0xAB, XF86XK_Favorites, Both },
    { 0xAC, XF86XK_HomePage, Both },
    { 0xAD, XF86XK_AudioMute, Both },
    { 0xAE, XF86XK_AudioLowerVolume, Both },
    { 0xAF, XF86XK_AudioRaiseVolume, Both },
    { 0xB0, XF86XK_AudioNext, Both },
    { 0xB1, XF86XK_AudioPrev, Both },
    { 0xB2, XF86XK_AudioStop, Both },
    { 0xB3, XF86XK_AudioPlay, Both },
    { 0xB4, XF86XK_Mail, Both },
    { 0xBA, XK_semicolon, Both },
    { 0xBB, XK_equal, Both },
    { 0xBC, XK_comma, Both },
    { 0xBD, XK_minus, Both },
    { 0xBE, XK_period, Both },
    { 0xBF, XK_slash, Both },
    { 0xC0, XK_grave, Both },
    { 0xDB, XK_bracketleft, Both },
    { 0xDC, XK_backslash, Both },
    { 0xDD, XK_bracketright, Both },
    { 0xDE, XK_apostrophe, Both },
    { 0xE2, XK_less, Both },
};

// evdev keycodes (kernel KEY_F13..KEY_F24 + 8).
constexpr quint32 kF13Keycode = 191;
// F13 to F24, so the keycodes run from 191 to 202; the range tests below leave out the upper end.
constexpr int kFixedKeys = 12;

} // namespace

quint32 keysymForVk(int vk)
{
    // Gives the lower-case keysym, the one the key has without Shift: 'C' becomes XK_a + 2, which
    // is XK_c. Letters therefore have no row in the table.
    if (vk >= 'A' && vk <= 'Z')
        return XK_a + quint32(vk - 'A');
    for (const Row& row : kRows) {
        if (row.vk == vk && row.direction != FromX)
            return row.keysym;
    }
    return 0;
}

quint32 characterForVk(int vk)
{
    // Only the keypad's operators and its decimal key have a character here; keypad digits give 0.
    // Latin-1 keysyms equal their character codes, so XK_asterisk is also 0x2A, the code of '*'.
    switch (vk) {
    case 0x6A:
        return XK_asterisk;
    case 0x6B:
        return XK_plus;
    case 0x6D:
        return XK_minus;
    case 0x6E:
        return XK_period;
    case 0x6F:
        return XK_slash;
    default:
        return 0;
    }
}

quint32 keycodeForVk(int vk)
{
    // VK_F13 + 2 gives 193. These codes have rows in kRows too, so keysymForVk also answers for
    // them.
    if (vk >= VK_F13 && vk < VK_F13 + kFixedKeys)
        return kF13Keycode + quint32(vk - VK_F13);
    return 0;
}

int vkForKeysym(quint32 keysym)
{
    // Both cases of a letter give the same code, so Shift or Caps Lock does not change which key
    // is read.
    if (keysym >= XK_a && keysym <= XK_z)
        return 'A' + int(keysym - XK_a);
    if (keysym >= XK_A && keysym <= XK_Z)
        return 'A' + int(keysym - XK_A);
    for (const Row& row : kRows) {
        if (row.keysym == keysym && row.direction != ToX)
            return row.vk;
    }
    return 0;
}

int vkForX11Key(quint32 keycode, quint32 keysym)
{
    // The keycode goes first because the usual xkb maps give several of these keys XF86 keysyms in
    // place of XK_F13 and up, and the table would not find them. Keycode 193 gives VK_F13 + 2.
    if (keycode >= kF13Keycode && keycode < kF13Keycode + kFixedKeys)
        return VK_F13 + int(keycode - kF13Keycode);
    return vkForKeysym(keysym);
}

bool isInjectable(int vk)
{
    // Checked before the lookups, so VK_UNMAPPED and whatever lies above it cannot be typed, even
    // if a row were to match.
    if (vk <= 0 || vk >= VK_UNMAPPED)
        return false;
    // characterForVk need not be asked: its five codes have rows that keysymForVk finds.
    return keycodeForVk(vk) != 0 || keysymForVk(vk) != 0;
}

} // namespace VirtualKeys
