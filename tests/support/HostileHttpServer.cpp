/*
 * Serves one scripted reply per connection from a std::thread, using blocking socket calls with
 * short timeouts instead of an event loop. start() launches run() and waits until it reports that
 * it is listening or has failed; run() then accepts connections and passes each to serve().
 * serve() reads one complete request, sends the bytes of headFor() once and then repeats those of
 * pieceFor() until the budget, the lifetime, the client or the destructor ends it. Counters and
 * flags cross between the threads as atomics, while the first request line is guarded by a mutex.
 */
#include "HostileHttpServer.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace {

// Kept at most this much queued in the socket, so the server's own memory
// stays small and the pace is the client's.
constexpr qint64 kWindow = 256 * 1024;

// The bytes sent once, ahead of the repeated piece. Where a case leaves out the closing blank
// line, the piece carries on inside the headers or the status line.
QByteArray headFor(HostileHttpServer::Answer answer)
{
    const QByteArray status = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n";
    switch (answer) {
    case HostileHttpServer::LengthPastCap:
        // 4294967296 is 2^32, one more than an unsigned 32-bit length can hold.
        return status + "Content-Length: 4294967296\r\n\r\n";
    case HostileHttpServer::HugeChunk:
        // The chunk size is the largest signed 64-bit number, in hex. Its size line belongs to the
        // head, so all that follows counts as data of that one chunk.
        return status + "Transfer-Encoding: chunked\r\n\r\n7fffffffffffffff\r\n";
    case HostileHttpServer::SmallChunks:
        return status + "Transfer-Encoding: chunked\r\n\r\n";
    case HostileHttpServer::NoLengthEndless:
        return status + "Connection: close\r\n\r\n";
    case HostileHttpServer::EndlessHeaderLine:
        return status + "X-Filler: ";
    case HostileHttpServer::EndlessHeaderLines:
        return status;
    case HostileHttpServer::NoAnswer:
        return QByteArray();
    case HostileHttpServer::StallAfterHeaders:
        return status + "Content-Length: 100\r\n\r\n";
    case HostileHttpServer::StallMidBody:
        // 40 of the promised 100 bytes; pieceFor() gives nothing for this case, so the other 60
        // never follow.
        return status + "Content-Length: 100\r\n\r\n" + QByteArray(40, '{');
    case HostileHttpServer::EndlessStatusLine:
        return "HTTP/1.1 200 ";
    case HostileHttpServer::Trickle:
    case HostileHttpServer::TrickleHead:
        return status + "Content-Length: 60000\r\n\r\n"; // under every cap
    case HostileHttpServer::AuthRequiredEndless:
        return "HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"proxy\"\r\n"
               "Content-Length: 4294967296\r\n\r\n";
    case HostileHttpServer::Canned:
        break;
    }
    return QByteArray();
}

// What goes out after the head, again and again; empty for a stall.
QByteArray pieceFor(HostileHttpServer::Answer answer)
{
    switch (answer) {
    case HostileHttpServer::LengthPastCap:
    case HostileHttpServer::HugeChunk:
    case HostileHttpServer::NoLengthEndless:
    case HostileHttpServer::AuthRequiredEndless:
        return QByteArray(64 * 1024, '[');
    case HostileHttpServer::EndlessStatusLine:
        return QByteArray(64 * 1024, 'K');
    case HostileHttpServer::Trickle:
    case HostileHttpServer::TrickleHead:
        return QByteArray(1, '[');
    case HostileHttpServer::SmallChunks: {
        QByteArray piece;
        // 1000 is hex for 4096, so each chunk is framed correctly: 6 + 4096 + 2 = 4104 bytes, and
        // 16 of them make a piece of 65664 bytes. No zero-sized chunk ever ends the body.
        for (int i = 0; i < 16; ++i)
            piece += "1000\r\n" + QByteArray(4096, '[') + "\r\n";
        return piece;
    }
    case HostileHttpServer::EndlessHeaderLine:
        return QByteArray(64 * 1024, 'a');
    case HostileHttpServer::EndlessHeaderLines: {
        QByteArray piece;
        for (int i = 0; i < 1024; ++i)
            piece += "X-Filler-" + QByteArray::number(i) + ": " + QByteArray(48, 'a') + "\r\n";
        return piece;
    }
    // The stalls, NoAnswer and Canned have nothing to repeat.
    default:
        return QByteArray();
    }
}

} // namespace

HostileHttpServer::HostileHttpServer(Answer answer, qint64 sendBudget, int lifetimeMs)
    : mAnswer(answer)
    , mBudget(sendBudget)
    , mLifetimeMs(lifetimeMs)
{ }

// The budget equals the size of the answer, so serve() finds it used up after the first write and
// closes the connection.
HostileHttpServer::HostileHttpServer(const QByteArray& canned)
    : mAnswer(Canned)
    , mCanned(canned)
    , mBudget(canned.size())
    , mLifetimeMs(30000)
{ }

// mStop must be set before the join, since the loops of run() and serve() end only when they see
// it. A thread still joinable when destroyed would terminate the program.
HostileHttpServer::~HostileHttpServer()
{
    mStop = true;
    if (mThread.joinable())
        mThread.join();
}

bool HostileHttpServer::start()
{
    // A repeated call reports the first outcome; assigning to a thread that is still joinable
    // would terminate the program.
    if (mThread.joinable())
        return mReady == 1;
    mThread = std::thread([this] { run(); });
    while (mReady == 0)
        QThread::msleep(1);
    return mReady == 1;
}

QString HostileHttpServer::baseAddress() const
{
    return QStringLiteral("http://127.0.0.1:%1/Tavik/").arg(port());
}

QUrl HostileHttpServer::url(const QString& path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path));
}

void HostileHttpServer::run()
{
    // Created here and not in the constructor, because the server and its sockets must be used in
    // the thread they live in.
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0)) {
        mReady = -1;
        return;
    }
    // The port is stored before mReady, so it is valid as soon as start() returns true.
    mPort = server.serverPort();
    mReady = 1;
    while (!mStop) {
        // The short wait lets the loop notice mStop even when no client comes.
        if (!server.waitForNewConnection(50))
            continue;
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            ++mConnections;
            ++mOpen;
            serve(socket);
            socket->abort();
            delete socket;
            // Lowered only after the socket is deleted, so a count of zero means that no
            // connection is left.
            --mOpen;
        }
    }
}

void HostileHttpServer::serve(QTcpSocket* socket)
{
    QElapsedTimer life;
    life.start();
    const auto going = [&] {
        return !mStop && life.elapsed() < mLifetimeMs && socket->state() == QAbstractSocket::ConnectedState;
    };
    // Runs on every return from serve(). A connection counts as outlived only if time ran out
    // while the client was still connected, not when the server was stopped or the client left.
    const auto noteEnd = qScopeGuard([&] {
        if (!mStop && life.elapsed() >= mLifetimeMs && socket->state() == QAbstractSocket::ConnectedState)
            ++mOutlived;
    });

    // The whole request first: the head, then a body of its Content-Length.
    QByteArray request;
    // Size of head and body together; -1 until the head is complete.
    qint64 wanted = -1;
    while (going()) {
        if (!socket->waitForReadyRead(50) && socket->bytesAvailable() == 0)
            continue;
        request += socket->readAll();
        const int end = request.indexOf("\r\n\r\n");
        if (end < 0)
            continue;
        if (wanted < 0) {
            qint64 length = 0;
            for (const QByteArray& line : request.left(end).split('\n')) {
                // "content-length:" is 15 characters long, so mid(15) starts at the value. Without
                // the header the length stays 0.
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toLongLong();
            }
            // With the blank line found at 50 and a length of 10, the request is complete at 50 +
            // 4 + 10 = 64 bytes.
            wanted = end + 4 + length;
        }
        if (request.size() >= wanted)
            break;
    }
    // An incomplete request is neither counted nor answered.
    if (!going())
        return;
    // The old value is compared, so only the first request over all connections stores its line.
    if (mRequests++ == 0) {
        std::lock_guard<std::mutex> lock(mLineMutex);
        mFirstLine = request.left(request.indexOf("\r\n"));
    }

    QByteArray out = mAnswer == Canned ? mCanned : headFor(mAnswer);
    const QByteArray piece = pieceFor(mAnswer);
    qint64 sent = 0;
    if (mAnswer == Trickle || mAnswer == TrickleHead) {
        // Trickle sends its head at once and clears it, so the loop below starts with body bytes.
        // TrickleHead keeps it, and the loop sends the head byte by byte too. At 100 ms a byte,
        // 60000 body bytes would take 6000 seconds, far beyond the default lifetime of 120.
        if (mAnswer == Trickle) {
            socket->write(out);
            socket->flush();
            sent += out.size();
            mSent += out.size();
            out.clear();
        }
        // A byte, then a pause in which whatever comes is dropped and a
        // close is seen.
        for (int at = 0; going() && sent < mBudget; ++at) {
            const char byte = at < out.size() ? out.at(at) : piece.at(0);
            socket->write(&byte, 1);
            socket->flush();
            ++sent;
            ++mSent;
            QElapsedTimer pause;
            pause.start();
            while (going() && pause.elapsed() < TrickleIntervalMs) {
                // Incoming data ends the wait early, so the loop waits again for the rest of the
                // interval. The minimum of 1 matters because the clock may have moved on since the
                // check, and a timeout of -1 would wait without limit.
                if (socket->waitForReadyRead(int(qMax<qint64>(1, TrickleIntervalMs - pause.elapsed()))))
                    socket->readAll();
            }
        }
        return;
    }
    for (;;) {
        if (!going())
            return;
        // The window is checked before the write, so the queue can exceed it by one piece.
        if (!out.isEmpty() && socket->bytesToWrite() < kWindow) {
            socket->write(out);
            sent += out.size();
            mSent += out.size();
            // The budget is checked after a write, so the total may pass it by part of a piece. An
            // empty piece with budget left is a stall: the connection stays open and the loop only
            // waits.
            out = sent < mBudget ? piece : QByteArray();
            if (out.isEmpty() && sent >= mBudget) {
                // Out in full, then closed: the close ends an answer without a length.
                socket->disconnectFromHost();
                if (socket->state() != QAbstractSocket::UnconnectedState)
                    socket->waitForDisconnected(5000);
                return;
            }
            continue;
        }
        // With bytes queued, wait for the client to take some; with none, wait for input, which
        // also lets the socket notice that the client has closed.
        if (socket->bytesToWrite() > 0)
            socket->waitForBytesWritten(50);
        else if (!socket->waitForReadyRead(50))
            continue;
        else
            socket->readAll(); // a stall: whatever comes is dropped
    }
}

QByteArray HostileHttpServer::firstRequestLine() const
{
    // The server thread may be writing the line; the copy returned is made while the lock is held.
    std::lock_guard<std::mutex> lock(mLineMutex);
    return mFirstLine;
}
