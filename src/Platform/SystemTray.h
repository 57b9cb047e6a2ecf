#pragma once

// Whether a tray host shows tray icons: an XEmbed system tray or a
// StatusNotifier host on the session bus. Asked anew on every call, since a
// host may come up or go away while the program runs.
namespace SystemTray {

bool available();

// Tests: -1 asks for real, 0 forces "none", 1 forces "there".
void setTestAvailable(int state);

} // namespace SystemTray
