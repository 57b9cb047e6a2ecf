#pragma once

// Plays the user's keyboard and mouse on the test's X server, on a
// connection of its own.
namespace XTestDriver {

bool available();
// X button numbers: 1 left, 2 middle, 3 right, 4/5 wheel.
void button(int button, bool pressed);
void click(int button);
// Presses or releases the key that carries a keysym.
void key(unsigned long keysym, bool pressed);
// Presses or releases a key by its X keycode, whatever the layout puts on it.
void keycode(unsigned code, bool pressed);
// True while another client holds the keyboard grabbed, as an open menu
// does. Probed by a grab of our own, given up at once when it succeeds.
bool keyboardGrabbed();
// Takes or gives up a passive grab of a key on the root window, as a
// desktop that keeps the Super keys for itself does.
void grabKey(unsigned long keysym, bool grab);
// The server's auto-repeat, for every key or for the key of one keysym.
void setAutoRepeat(bool on);
void setKeyAutoRepeat(unsigned long keysym, bool on);
// The keyboard's repeat delay and interval in milliseconds.
void autoRepeatRate(unsigned* delay, unsigned* interval);
// Locks the keyboard to a layout group (0 the first layout of the keymap),
// as a layout switcher does; false when the server refused.
bool lockGroup(int group);
// Whether the window manager has handled everything sent to it so far: it
// answers a request for a probe window's frame extents within the time. True
// at once from a manager that lists no support for that request.
bool windowManagerAnswers(int timeoutMs);
// Whether the keymap leaves the Meta modifier to the Super keys: their own
// modifier, with Meta_L on none or only on Alt's (as xkeyboard-config has it).
bool superStandsForMeta();

} // namespace XTestDriver
