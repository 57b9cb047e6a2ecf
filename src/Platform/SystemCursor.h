#pragma once

class QString;

// Replacing the desktop's arrow cursor for every application. X11 has no
// such service (a cursor belongs to a window), so replacing fails cleanly.
namespace SystemCursor {

// false and one log line.
bool replaceArrow(const QString& cursorFile);

// Puts the desktop's own cursors back; nothing to undo here. Safe at any
// time, also from a crash handler: it touches no lock and no allocator.
bool restore();

} // namespace SystemCursor
