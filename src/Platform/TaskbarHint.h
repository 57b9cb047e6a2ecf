#pragma once

class QWidget;

// Keeps a window that the window manager handles out of the task bar and the
// pager, and so out of Alt-Tab, as the override-redirect tools are by their
// nature. The window stays managed: it keeps its full-screen state and can
// take the keyboard focus.
namespace TaskbarHint {

// Call from the window's showEvent, on every show: the hints go on the
// window before it is mapped, and a window manager drops them whenever the
// window is hidden. False, with a log line, when they could not be set.
bool skipTaskbarAndPager(QWidget* window);

// Tests: while on, the call only counts (and returns true), with no X server.
void setTestMode(bool on);
int testRequests();

} // namespace TaskbarHint
