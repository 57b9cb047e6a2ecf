/*
 * Sets the socket's kernel receive buffer size with SO_RCVBUF; on Linux this also ends automatic
 * tuning for that socket.
 */
#include "SocketWindow.h"

#include <QDebug>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>

namespace SocketWindow {

bool fix(qintptr socket, int bytes)
{
    if (::setsockopt(int(socket), SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes) == 0)
        return true;
    qWarning("SocketWindow: cannot set a receive window of %d bytes: %s", bytes, std::strerror(errno));
    return false;
}

} // namespace SocketWindow
