/*
 * Serves scripted HTTP/1.1 responses on the loopback address, driven by the event loop of the
 * thread it lives in, so a test must let events run for anything to be answered. Each accepted
 * socket is wrapped in a connection object that buffers bytes, cuts complete requests out of them,
 * has the server record each one and look up its response, and writes that response. A body goes
 * out through a bounded window, possibly repeated without end, or in small timed pieces. For TLS
 * the listening object is swapped for one that announces a socket only after its handshake, and
 * the rest stays the same.
 */
#include "LocalHttpServer.h"

#include "PngBytes.h"

#include <QFile>
#include <QHostAddress>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

// Hands out sockets that speak TLS with one certificate; a connection is
// handed out once its handshake is over, so the rest of the server reads
// plain bytes as from any socket.
class TlsTcpServer : public QTcpServer
{
public:
    TlsTcpServer(const QSslCertificate& certificate, const QSslKey& key, int* failures, QObject* parent)
        : QTcpServer(parent)
        , mCertificate(certificate)
        , mKey(key)
        , mFailures(failures)
    { }

protected:
    // The socket is not queued here, as the base class would do, but in the handler of
    // encrypted(). Since that comes after this call has returned, the handler must emit
    // newConnection() itself.
    void incomingConnection(qintptr descriptor) override
    {
        auto* socket = new QSslSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        socket->setLocalCertificate(mCertificate);
        socket->setPrivateKey(mKey);
        socket->setPeerVerifyMode(QSslSocket::VerifyNone);
        connect(socket, &QSslSocket::encrypted, this, [this, socket] {
            addPendingConnection(socket);
            emit newConnection();
        });
        // One failed handshake can raise both signals connected below, so the "failed" property
        // makes it count once. Errors after encryption, such as a client hanging up, are not
        // handshake failures and are ignored.
        const auto failed = [this, socket] {
            if (socket->isEncrypted() || socket->property("failed").toBool())
                return;
            // Set before abort(), which may emit further signals.
            socket->setProperty("failed", true);
            ++*mFailures;
            socket->abort();
            // Deferred, because this runs inside a signal of the same socket.
            socket->deleteLater();
        };
        connect(socket, qOverload<const QList<QSslError>&>(&QSslSocket::sslErrors), this, failed);
        connect(socket, &QAbstractSocket::errorOccurred, this, failed);
        // Started last, so that no signal of the handshake is missed.
        socket->startServerEncryption();
    }

private:
    const QSslCertificate mCertificate;
    const QSslKey mKey;
    int* mFailures;
};

// One accepted connection: reads requests one after the other and answers
// each before reading the next.
class LocalHttpConnection : public QObject
{
public:
    LocalHttpConnection(LocalHttpServer* server, QTcpSocket* socket, int id)
        : QObject(server)
        , mServer(server)
        , mSocket(socket)
        , mId(id)
    {
        // The socket was a child of the listening server; from here on it lives and dies with this
        // connection.
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this] { readRequests(); });
        connect(socket, &QTcpSocket::disconnected, this, [this] { close(); });
        connect(socket, &QTcpSocket::bytesWritten, this, [this] { feed(true); });
        // Bytes may have arrived before readyRead was connected, and no new signal would announce
        // them.
        readRequests();
    }

    ~LocalHttpConnection() override
    {
        if (!mClosed)
            mServer->connectionClosed();
        mSocket->abort();
    }

private:
    // Runs its steps once, however often it is called. Deletion is deferred because the call comes
    // from a signal of the socket, which is a child of this object.
    void close()
    {
        if (mClosed)
            return;
        mClosed = true;
        mServer->connectionClosed();
        if (mDrip)
            mDrip->stop();
        deleteLater();
    }

    // Bytes are buffered even while a response is under way, but the next request is taken only
    // when mBusy is false again. Several requests sent at once are therefore answered in order.
    void readRequests()
    {
        mBuffer += mSocket->readAll();
        while (!mBusy && !mClosed) {
            LocalHttpServer::Request request;
            if (!takeRequest(request))
                return;
            // Recorded before the lookup, so a handler already finds its own request in the list.
            mServer->record(request);
            answer(mServer->responseFor(request));
        }
    }

    // Returns false and leaves the buffer as it is until head and body are complete, so parsing
    // starts afresh when more bytes come.
    bool takeRequest(LocalHttpServer::Request& request)
    {
        const int end = mBuffer.indexOf("\r\n\r\n");
        if (end < 0)
            return false;
        const QList<QByteArray> lines = mBuffer.left(end).split('\n');
        qint64 length = 0;
        for (int i = 0; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).endsWith('\r') ? lines.at(i).chopped(1) : lines.at(i);
            if (i == 0) {
                const QList<QByteArray> parts = line.split(' ');
                // value() gives an empty string for a missing part, so a short request line does
                // no harm here.
                request.method = parts.value(0);
                request.target = parts.value(1);
                request.version = parts.value(2);
                continue;
            }
            const int colon = line.indexOf(':');
            if (colon < 0)
                continue;
            const QByteArray name = line.left(colon).trimmed();
            const QByteArray value = line.mid(colon + 1).trimmed();
            request.headers.append({ name, value });
            if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
                length = value.toLongLong();
        }
        const int bodyStart = end + 4;
        // With the blank line at 60 the body starts at 64; a length of 10 then needs 74 bytes in
        // the buffer.
        if (mBuffer.size() - bodyStart < length)
            return false;
        request.body = mBuffer.mid(bodyStart, int(length));
        request.connection = mId;
        // Only this request is removed; bytes after it belong to the next one.
        mBuffer.remove(0, bodyStart + int(length));
        return true;
    }

    void answer(const LocalHttpServer::Response& response)
    {
        if (response.neverAnswer) {
            mBusy = true; // read nothing more on this connection
            return;
        }
        QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + response.reason + "\r\n";
        for (const auto& header : response.headers)
            head += header.first + ": " + header.second + "\r\n";
        // Without a length the client can tell the end of the body only by the close, which
        // finishResponse() performs.
        if (response.sendLength)
            head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
        else
            head += "Connection: close\r\n";
        head += "\r\n";
        mSocket->write(head);

        // A chunk size of zero or less means no timer: feed() sends the body as fast as the socket
        // drains.
        if (response.chunkSize <= 0) {
            mBusy = true;
            mFeeding = true;
            mPending = response.body;
            mFeedAt = 0;
            // An empty body must not repeat, or feed() would rewind for ever without queueing a
            // byte.
            mRepeat = response.repeatBody && !response.body.isEmpty();
            mKeepOpen = response.sendLength;
            feed(false);
            return;
        }
        // Timed pieces of a plain body, not HTTP chunked encoding: no chunk sizes are written.
        mBusy = true;
        mPending = response.body;
        mKeepOpen = response.sendLength;
        mChunk = response.chunkSize;
        mDrip = new QTimer(this);
        mDrip->setInterval(response.intervalMs);
        connect(mDrip, &QTimer::timeout, this, [this] { dripOnce(); });
        mDrip->start();
    }

    // Keeps at most a window of the body queued in the socket; the next
    // request is read once the body is out (by the caller when not called
    // from the socket).
    void feed(bool fromSocket)
    {
        static constexpr qint64 kWindow = 256 * 1024;
        while (mFeeding && !mClosed && mSocket->bytesToWrite() < kWindow) {
            if (mFeedAt >= mPending.size()) {
                // The body has been handed to the socket, though part of it may still be queued
                // there. An empty body gets here on the first pass.
                if (!mRepeat) {
                    mFeeding = false;
                    mBusy = false;
                    mPending.clear();
                    finishResponse(mKeepOpen);
                    // When answer() made the call, the loop in readRequests() is still running and
                    // takes the next request itself. From bytesWritten nobody else would, so it is
                    // started here.
                    if (fromSocket && !mClosed)
                        readRequests();
                    return;
                }
                mFeedAt = 0;
            }
            // A body of 600000 bytes is written as 262144, 262144 and 75712, with a pause whenever
            // the window is full.
            const int n = int(qMin<qint64>(kWindow, mPending.size() - mFeedAt));
            mSocket->write(mPending.constData() + mFeedAt, n);
            mFeedAt += n;
            // Counts what was handed to the socket, not what the client has read.
            mServer->mBodyBytesSent += n;
        }
    }

    // Sends one piece per tick; the last may be shorter, so 10 bytes in pieces of 4 go out as 4, 4
    // and 2. An empty body finishes on the first tick.
    void dripOnce()
    {
        mServer->mBodyBytesSent += qMin(mChunk, mPending.size());
        mSocket->write(mPending.left(mChunk));
        mPending.remove(0, mChunk);
        if (!mPending.isEmpty())
            return;
        mDrip->stop();
        // Deferred, because this runs inside the timer's own timeout signal.
        mDrip->deleteLater();
        mDrip = nullptr;
        mBusy = false;
        finishResponse(mKeepOpen);
        // finishResponse() may have closed the connection already.
        if (!mClosed)
            readRequests();
    }

    void finishResponse(bool keepOpen)
    {
        // disconnectFromHost() first sends what is still queued, whereas abort() would discard it.
        if (!keepOpen)
            mSocket->disconnectFromHost();
    }

    LocalHttpServer* mServer;
    QTcpSocket* mSocket;
    const int mId;
    QByteArray mBuffer;
    // True from the start of a response until its body is handed over; a response that never comes
    // leaves it true for good.
    bool mBusy = false;
    bool mClosed = false;
    QPointer<QTimer> mDrip;
    // The body being sent. feed() keeps it whole and moves mFeedAt along it, while dripOnce() cuts
    // pieces off its front.
    QByteArray mPending;
    int mChunk = 0;
    bool mKeepOpen = true;
    // bytesWritten also fires during a timed response; this flag keeps feed() out of it.
    bool mFeeding = false;
    bool mRepeat = false;
    int mFeedAt = 0;
};

// The part that routes are matched on: "/a/b?x=1" gives "/a/b".
QByteArray LocalHttpServer::Request::path() const
{
    const int query = target.indexOf('?');
    return query < 0 ? target : target.left(query);
}

// The first match wins, in any letter case. A missing header and an empty one both give an empty
// result; hasHeader() tells them apart.
QByteArray LocalHttpServer::Request::header(const QByteArray& name) const
{
    for (const auto& h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return QByteArray();
}

bool LocalHttpServer::Request::hasHeader(const QByteArray& name) const
{
    for (const auto& h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QList<QByteArray> LocalHttpServer::Request::headerNames() const
{
    QList<QByteArray> names;
    for (const auto& h : headers)
        names.append(h.first);
    return names;
}

LocalHttpServer::Response& LocalHttpServer::Response::header(const QByteArray& name, const QByteArray& value)
{
    headers.append({ name, value });
    // Returning the object lets calls be chained.
    return *this;
}

LocalHttpServer::Response LocalHttpServer::Response::json(const QByteArray& body)
{
    return bytes(body, "application/json");
}

LocalHttpServer::Response LocalHttpServer::Response::html(const QByteArray& body)
{
    return bytes(body, "text/html; charset=utf-8");
}

LocalHttpServer::Response LocalHttpServer::Response::bytes(const QByteArray& body,
                                                           const QByteArray& contentType)
{
    Response r;
    r.body = body;
    r.header("Content-Type", contentType);
    return r;
}

LocalHttpServer::Response LocalHttpServer::Response::withStatus(int code, const QByteArray& body)
{
    Response r = bytes(body, "text/plain");
    r.status = code;
    // The order matters: 404 is tested before the ranges, then 503 gives "Server Error", 403 "Bad
    // Request" and 304 "Status".
    r.reason = code == 404 ? "Not Found"
        : code >= 500      ? "Server Error"
        : code >= 400      ? "Bad Request"
                           : "Status";
    return r;
}

LocalHttpServer::Response LocalHttpServer::Response::redirect(const QByteArray& location, int code)
{
    Response r;
    r.status = code;
    r.reason = "Found";
    r.header("Location", location);
    return r;
}

LocalHttpServer::Response LocalHttpServer::Response::noLength(const QByteArray& body)
{
    Response r = bytes(body);
    r.sendLength = false;
    return r;
}

LocalHttpServer::Response LocalHttpServer::Response::drip(const QByteArray& body, int chunkSize,
                                                          int intervalMs, bool withLength)
{
    Response r = bytes(body);
    r.sendLength = withLength;
    // At least 1, because answer() takes zero or less to mean an untimed body.
    r.chunkSize = qMax(1, chunkSize);
    r.intervalMs = qMax(0, intervalMs);
    return r;
}

LocalHttpServer::Response LocalHttpServer::Response::never()
{
    Response r;
    r.neverAnswer = true;
    return r;
}

// The piece is repeated until the connection closes. No length is sent, since none could be true.
LocalHttpServer::Response LocalHttpServer::Response::endless(const QByteArray& piece,
                                                             const QByteArray& contentType)
{
    Response r = bytes(piece, contentType);
    r.sendLength = false;
    r.repeatBody = true;
    return r;
}

namespace {

// Least significant byte first, as the gzip trailer requires: 0x12345678 becomes 78 56 34 12.
QByteArray littleEndian32(quint32 value)
{
    QByteArray out(4, '\0');
    for (int i = 0; i < 4; ++i)
        out[i] = char((value >> (8 * i)) & 0xff);
    return out;
}

} // namespace

LocalHttpServer::Response LocalHttpServer::Response::compressed(const QByteArray& plain,
                                                                const QByteArray& encoding,
                                                                const QByteArray& contentType)
{
    // qCompress gives a 4-byte length, then a zlib stream: the "deflate" of
    // HTTP. Without its 2-byte head and 4-byte check sum it is the raw
    // deflate data a gzip member wraps.
    const QByteArray zlib = qCompress(plain, 9).mid(4);
    QByteArray body;
    if (encoding == "gzip") {
        // The explicit 10 is needed because the header contains zero bytes, at which a plain C
        // string would end. Starting at 2 and taking size - 6 bytes drops both the zlib head and
        // its check sum; the CRC and length of the plain data follow.
        body = QByteArray("\x1f\x8b\x08\0\0\0\0\0\x02\xff", 10) + zlib.mid(2, zlib.size() - 6)
            + littleEndian32(crc32Of(plain)) + littleEndian32(quint32(plain.size()));
    } else {
        body = zlib;
    }
    Response r = bytes(body, contentType);
    r.header("Content-Encoding", encoding);
    return r;
}

LocalHttpServer::LocalHttpServer(QObject* parent)
    : QObject(parent)
    , mServer(new QTcpServer(this))
    , mDefault(Response::withStatus(404, "no such route"))
{
    // Lets the type travel in queued signals and be stored in a QVariant, as QSignalSpy does.
    qRegisterMetaType<LocalHttpServer::Request>();
    connect(mServer, &QTcpServer::newConnection, this, &LocalHttpServer::onNewConnection);
}

LocalHttpServer::~LocalHttpServer()
{
    // Closed first, so that no connection is accepted during the clean-up. Connections that have
    // already deleted themselves are null in their QPointer, and deleting null does nothing.
    mServer->close();
    // Connections are children; delete them while the server object is whole.
    for (const QPointer<QObject>& c : qAsConst(mConnections))
        delete c.data();
}

bool LocalHttpServer::listen()
{
    // Port 0 lets the system choose a free one; port() tells which.
    return mServer->listen(QHostAddress::LocalHost, 0);
}

// Used instead of listen(), not after it: a server already listening is refused. Both files must
// be PEM, and the key an elliptic curve key.
bool LocalHttpServer::listenTls(const QString& certificateFile, const QString& keyFile)
{
    QFile certificate(certificateFile);
    QFile key(keyFile);
    if (mServer->isListening() || !certificate.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly))
        return false;
    const QSslCertificate parsed(&certificate, QSsl::Pem);
    const QSslKey parsedKey(&key, QSsl::Ec, QSsl::Pem);
    if (parsed.isNull() || parsedKey.isNull())
        return false;
    // The plain server is replaced only once certificate and key have parsed, so a failure before
    // this leaves it in place. The new object needs its own connection to onNewConnection().
    delete mServer;
    mServer = new TlsTcpServer(parsed, parsedKey, &mTlsFailures, this);
    connect(mServer, &QTcpServer::newConnection, this, &LocalHttpServer::onNewConnection);
    mTls = true;
    return mServer->listen(QHostAddress::LocalHost, 0);
}

quint16 LocalHttpServer::port() const
{
    return mServer->serverPort();
}

QUrl LocalHttpServer::url(const QString& path) const
{
    // The path follows the port directly, so it must begin with a slash.
    return QUrl(QStringLiteral("%1://127.0.0.1:%2%3").arg(scheme()).arg(port()).arg(path));
}

QString LocalHttpServer::baseAddress() const
{
    return QStringLiteral("%1://127.0.0.1:%2/Tavik/").arg(scheme()).arg(port());
}

void LocalHttpServer::setRoute(const QByteArray& path, const Response& response)
{
    // The lambda holds its own copy, so the caller may change or drop the response afterwards.
    mRoutes.insert(path, [response](const Request&) { return response; });
}

void LocalHttpServer::setRoute(const QByteArray& path, Handler handler)
{
    mRoutes.insert(path, std::move(handler));
}

void LocalHttpServer::setDefaultResponse(const Response& response)
{
    mDefault = response;
}

bool LocalHttpServer::waitForRequests(int count, int timeoutMs)
{
    // qWaitFor() keeps events running, without which this server could not receive the requests
    // being waited for.
    return QTest::qWaitFor([&] { return mRequests.size() >= count; }, timeoutMs);
}

LocalHttpServer::Response LocalHttpServer::responseFor(const Request& request)
{
    const auto it = mRoutes.constFind(request.path());
    // The handler is called for each request, so it can answer differently from one to the next.
    return it == mRoutes.constEnd() ? mDefault : it.value()(request);
}

void LocalHttpServer::record(const Request& request)
{
    // Appended before the signal, so a slot already finds the request in the list.
    mRequests.append(request);
    emit requestReceived(request);
}

void LocalHttpServer::onNewConnection()
{
    // Takes whatever is pending, as one signal may stand for several sockets or for none.
    while (QTcpSocket* socket = mServer->nextPendingConnection()) {
        // Raised before the connection object exists, because its constructor may already read and
        // answer requests.
        ++mOpenConnections;
        mConnections.append(new LocalHttpConnection(this, socket, ++mConnectionCount));
    }
}
