/*
 * Sets up the full accept queue on [::1] in a fixed order: the constructor binds and listens
 * first, then connectedFiller() makes the one connection that occupies the queue. Any step that
 * fails leaves mDead false, and descriptors already opened stay in their members until the
 * destructor closes them.
 */
#include "DeadAddress.h"

#include <QElapsedTimer>
#include <QThread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

sockaddr_in6 loopback6(quint16 port)
{
    sockaddr_in6 address {};
    address.sin6_family = AF_INET6;
    address.sin6_addr = in6addr_loopback;
    address.sin6_port = htons(port);
    return address;
}

// A non-blocking connect that got its answer within a second.
int connectedFiller(quint16 port)
{
    const int fd = ::socket(AF_INET6, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const sockaddr_in6 address = loopback6(port);
    // A non-blocking connect normally returns -1 with EINPROGRESS while the handshake goes on, so
    // only other errors end the attempt here.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        && errno != EINPROGRESS) {
        ::close(fd);
        return -1;
    }
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 1000) {
        int error = 0;
        socklen_t size = sizeof error;
        sockaddr_in6 peer {};
        socklen_t peerSize = sizeof peer;
        // getpeername() fails until the handshake is complete, so its success marks the connection
        // as established.
        if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerSize) == 0)
            return fd;
        // A pending socket error, such as a refusal, ends the wait early, since this attempt can
        // no longer connect.
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error != 0)
            break;
        QThread::msleep(5);
    }
    ::close(fd);
    return -1;
}

} // namespace

DeadAddress::DeadAddress(quint16 port)
{
    mListener = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (mListener < 0)
        return;
    const int on = 1;
    ::setsockopt(mListener, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on);
    const sockaddr_in6 address = loopback6(port);
    // A backlog of 0 holds a single connection not yet accepted.
    if (::bind(mListener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || ::listen(mListener, 0) != 0)
        return;
    mFiller = connectedFiller(port);
    mDead = mFiller >= 0;
}

DeadAddress::~DeadAddress()
{
    if (mFiller >= 0)
        ::close(mFiller);
    if (mListener >= 0)
        ::close(mListener);
}
