#pragma once

#include <QtGlobal>

// Windows virtual-key codes are the one key format the program stores and
// signals. This table maps them to and from X11: keysyms for most keys, and
// evdev keycodes for F13-F24, whose keysyms in the usual xkb maps are
// something else (F23 reads as XF86TouchpadOff, for example).
namespace VirtualKeys {

constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;
constexpr int VK_LWIN = 0x5B;
constexpr int VK_RWIN = 0x5C;
constexpr int VK_F13 = 0x7C;
constexpr int VK_F23 = 0x86;
constexpr int VK_F24 = 0x87;
constexpr int VK_LSHIFT = 0xA0;
constexpr int VK_RSHIFT = 0xA1;
constexpr int VK_LCONTROL = 0xA2;
constexpr int VK_RCONTROL = 0xA3;
constexpr int VK_LMENU = 0xA4;
constexpr int VK_RMENU = 0xA5;
constexpr int VK_PACKET = 0xE7;
// What a key with no virtual-key code of its own reports.
constexpr int VK_UNMAPPED = 0xFF;

// keybd_event flag for a key release.
constexpr unsigned long KEYEVENTF_KEYUP = 0x0002;

// The keysym to press for a code; 0 when the code has none.
quint32 keysymForVk(int vk);

// The fixed evdev keycode of a code (F13-F24 only); 0 for the others.
quint32 keycodeForVk(int vk);

// The character keysym of the keypad operator codes (VK_MULTIPLY '*',
// VK_ADD '+', VK_SUBTRACT '-', VK_DECIMAL '.', VK_DIVIDE '/'), which stored
// shortcuts also hold for the main keys of those characters; 0 for others.
quint32 characterForVk(int vk);

// The code of a keysym; 0 when none. Letters of either case give their
// upper-case code; keypad keys give the code Windows reports with NumLock off
// (KP_Home -> VK_HOME) or on (KP_7 -> VK_NUMPAD7), whichever the keysym says.
int vkForKeysym(quint32 keysym);

// The code of a key event as an X server reports it: F13-F24 by keycode,
// everything else by keysym (the unshifted one). 0 when neither maps.
int vkForX11Key(quint32 keycode, quint32 keysym);

// Whether a code can be typed: in 1..254 and mapped to a keysym or keycode.
bool isInjectable(int vk);

} // namespace VirtualKeys
