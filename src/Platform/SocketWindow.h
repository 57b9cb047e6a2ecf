#pragma once

#include <QtGlobal>

// The receive window of one connected socket.
namespace SocketWindow {

// Fixes how much the kernel takes in for the socket before the reader has
// read it; false (and one log line) when the system refuses.
bool fix(qintptr socket, int bytes);

} // namespace SocketWindow
