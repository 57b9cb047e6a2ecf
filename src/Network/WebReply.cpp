/*
 * Carries one HTTP/1.1 GET or POST over a socket of its own and offers the answer through the
 * QNetworkReply interface. The constructor queues start(), which connects; sendRequest() then
 * writes the request and opens the state machine that pump() runs through status line, headers and
 * body. Body bytes collect in mBody until readData() hands them out; when mBody is full, pump()
 * stops reading until the caller has made room. A request ends in finishAnswer() or fail(), which
 * close the socket, mark the reply finished, emit the closing signals and schedule its deletion.
 */
#include "WebReply.h"

#include <QDebug>
#include <QHostAddress>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QNetworkProxyQuery>
#include <QPointer>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

#include <cstring>

namespace {

// Shared by all replies and read each time touch() restarts a timer, so a new value also reaches
// requests already running.
int gStallTimeoutMs = 30000;

// What the socket itself may hold unread: beyond it the kernel's window
// makes the server wait.
constexpr qint64 kSocketBuffer = 64 * 1024;

bool isLoopback(const QUrl& url)
{
    const QString host = url.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    QHostAddress address;
    return address.setAddress(host) && address.isLoopback();
}

// The proxy the program-wide settings give for url, as Qt's access manager
// would pick it; none for this machine.
QNetworkProxy proxyFor(const QUrl& url)
{
    if (isLoopback(url))
        return QNetworkProxy(QNetworkProxy::NoProxy);
    const QList<QNetworkProxy> proxies = QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(url));
    // The list is in order of preference, so the first entry of a usable kind decides. Kinds that
    // cannot carry this request are passed over, and if nothing is left the connection is direct.
    for (const QNetworkProxy& proxy : proxies) {
        switch (proxy.type()) {
        case QNetworkProxy::NoProxy:
        case QNetworkProxy::DefaultProxy:
            return QNetworkProxy(QNetworkProxy::NoProxy);
        case QNetworkProxy::HttpProxy:
        case QNetworkProxy::HttpCachingProxy:
        case QNetworkProxy::Socks5Proxy:
            return proxy;
        default:
            break;
        }
    }
    return QNetworkProxy(QNetworkProxy::NoProxy);
}

QNetworkReply::NetworkError errorForStatus(int status)
{
    switch (status) {
    case 400:
        return QNetworkReply::ProtocolInvalidOperationError;
    case 401:
        return QNetworkReply::AuthenticationRequiredError;
    case 403:
        return QNetworkReply::ContentAccessDenied;
    case 404:
        return QNetworkReply::ContentNotFoundError;
    case 405:
        return QNetworkReply::ContentOperationNotPermittedError;
    case 407:
        return QNetworkReply::ProxyAuthenticationRequiredError;
    case 409:
        return QNetworkReply::ContentConflictError;
    case 410:
        return QNetworkReply::ContentGoneError;
    case 418:
        return QNetworkReply::ProtocolInvalidOperationError;
    case 500:
        return QNetworkReply::InternalServerError;
    case 501:
        return QNetworkReply::OperationNotImplementedError;
    case 503:
        return QNetworkReply::ServiceUnavailableError;
    default:
        // The 500 test must come first, since those numbers also pass the 400 test: 502 gives
        // UnknownServerError and 422 UnknownContentError. Anything below 400 is no error, so a 302
        // finishes normally.
        if (status >= 500)
            return QNetworkReply::UnknownServerError;
        if (status >= 400)
            return QNetworkReply::UnknownContentError;
        return QNetworkReply::NoError;
    }
}

QNetworkReply::NetworkError errorForSocket(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return QNetworkReply::ConnectionRefusedError;
    case QAbstractSocket::RemoteHostClosedError:
        return QNetworkReply::RemoteHostClosedError;
    case QAbstractSocket::HostNotFoundError:
        return QNetworkReply::HostNotFoundError;
    case QAbstractSocket::SocketTimeoutError:
        return QNetworkReply::TimeoutError;
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError:
        return QNetworkReply::SslHandshakeFailedError;
    case QAbstractSocket::ProxyAuthenticationRequiredError:
        return QNetworkReply::ProxyAuthenticationRequiredError;
    case QAbstractSocket::ProxyConnectionRefusedError:
        return QNetworkReply::ProxyConnectionRefusedError;
    case QAbstractSocket::ProxyConnectionClosedError:
        return QNetworkReply::ProxyConnectionClosedError;
    case QAbstractSocket::ProxyConnectionTimeoutError:
        return QNetworkReply::ProxyTimeoutError;
    case QAbstractSocket::ProxyNotFoundError:
        return QNetworkReply::ProxyNotFoundError;
    default:
        return QNetworkReply::UnknownNetworkError;
    }
}

QByteArray hostHeader(const QUrl& url)
{
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    const int defaultPort = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80;
    if (url.port() != -1 && url.port() != defaultPort)
        host += ':' + QByteArray::number(url.port());
    return host;
}

bool isToken(const QByteArray& name)
{
    if (name.isEmpty())
        return false;
    for (const char c : name) {
        // Where char is signed, bytes above 127 are negative and fall to the first comparison;
        // where it is unsigned, the second one catches them. The first also stops a NUL, which
        // strchr would otherwise find at the end of its list.
        if (c <= ' ' || c >= 127 || std::strchr("()<>@,;:\\\"/[]?={}", c))
            return false;
    }
    return true;
}

} // namespace

int WebReply::stallTimeoutMs()
{
    return gStallTimeoutMs;
}

void WebReply::setStallTimeoutMs(int ms)
{
    gStallTimeoutMs = qMax(1, ms);
}

// A reply without a buffer size, or with one above the cap, gets room for the cap plus one byte.
// That extra byte is how an answer that is too long shows itself: with a cap of 65536, byte 65537
// can still be read and trips the check in takeBody().
WebReply::WebReply(QNetworkAccessManager::Operation operation, const QNetworkRequest& request,
                   const QByteArray& body, qint64 maxReplySize, qint64 bufferSize)
    : mRequestBody(body)
    , mMaxSize(maxReplySize)
    , mBufferSize(bufferSize > 0 ? qMin(bufferSize, maxReplySize + 1) : maxReplySize + 1)
{
    setOperation(operation);
    setRequest(request);
    setUrl(request.url());
    // Unbuffered, so QIODevice keeps no copy of its own and each read reaches readData(), which
    // has to know when mBody gains room.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    mStallTimer = new QTimer(this);
    mStallTimer->setSingleShot(true);
    connect(mStallTimer, &QTimer::timeout, this,
            [this] { fail(TimeoutError, QStringLiteral("no byte for %1 ms").arg(gStallTimeoutMs)); });
    // Started on the next pass of the event loop, so the caller connects first.
    QMetaObject::invokeMethod(
        this, [this] { start(); }, Qt::QueuedConnection);
}

WebReply::~WebReply()
{
    if (mSocket)
        mSocket->abort();
}

void WebReply::start()
{
    // The caller may have aborted between the constructor and this queued call.
    if (isFinished())
        return;
    const QUrl address = url();
    const QString scheme = address.scheme().toLower();
    const bool secure = scheme == QLatin1String("https");
    if ((scheme != QLatin1String("http") && !secure) || address.host().isEmpty()) {
        fail(ProtocolUnknownError, QStringLiteral("Protocol \"%1\" is unknown").arg(scheme));
        return;
    }
    if (secure && !QSslSocket::supportsSsl()) {
        fail(ProtocolUnknownError, QStringLiteral("no TLS support for https"));
        return;
    }
    const QNetworkProxy proxy = proxyFor(address);
    QTcpSocket* socket = secure ? new QSslSocket(this) : new QTcpSocket(this);
    mSocket = socket;
    socket->setReadBufferSize(kSocketBuffer);
    const bool viaHttpProxy = !secure
        && (proxy.type() == QNetworkProxy::HttpProxy || proxy.type() == QNetworkProxy::HttpCachingProxy);
    // A plain request goes to an HTTP proxy in full; anything else is
    // tunnelled or carried by the socket's own proxy.
    socket->setProxy(viaHttpProxy ? QNetworkProxy(QNetworkProxy::NoProxy) : proxy);
    // Kept for sendRequest(), which must then write the full address and the proxy's login itself.
    mViaHttpProxy = viaHttpProxy;

    connect(socket, &QAbstractSocket::readyRead, this, [this] { pump(); });
    connect(socket, &QAbstractSocket::bytesWritten, this, [this](qint64) {
        touch();
        if (!mSocket)
            return;
        // bytesToWrite() counts the request head too, so the difference can start below zero. With
        // a head of 200 bytes and a body of 1000, 1200 bytes waiting gives 0 and 300 waiting gives
        // 700.
        const qint64 total = mRequestBody.size();
        if (operation() == QNetworkAccessManager::PostOperation && total > 0)
            emit uploadProgress(qMax<qint64>(0, total - mSocket->bytesToWrite()), total);
    });
    connect(socket, &QAbstractSocket::errorOccurred, this, [this] { onSocketError(); });
    connect(socket, &QAbstractSocket::disconnected, this, [this] { onPeerClosed(); });
    // Starts the clock before connecting, so the name lookup, the connection and the TLS handshake
    // fall under the stall limit as well.
    touch();
    const int port = address.port(secure ? 443 : 80);
    if (secure) {
        auto* ssl = static_cast<QSslSocket*>(socket);
        // Waits for encrypted and not for connected, so the request is written after the handshake
        // is done.
        connect(ssl, &QSslSocket::encrypted, this, [this] { sendRequest(); });
        ssl->connectToHostEncrypted(address.host(), quint16(port));
    } else {
        connect(socket, &QAbstractSocket::connected, this, [this] { sendRequest(); });
        if (viaHttpProxy)
            socket->connectToHost(proxy.hostName(), proxy.port());
        else
            socket->connectToHost(address.host(), quint16(port));
    }
}

void WebReply::sendRequest()
{
    if (isFinished() || !mSocket)
        return;
    touch();
    const QUrl address = url();
    QByteArray target;
    if (mViaHttpProxy) {
        target = address.toEncoded(QUrl::RemoveFragment | QUrl::RemoveUserInfo);
    } else {
        target = address.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
        if (target.isEmpty() || !target.startsWith('/'))
            target.prepend('/');
    }
    const bool post = operation() == QNetworkAccessManager::PostOperation;
    QByteArray head = (post ? "POST " : "GET ") + target + " HTTP/1.1\r\n";
    head += "Host: " + hostHeader(address) + "\r\n";
    const QList<QByteArray> names = request().rawHeaderList();
    for (const QByteArray& name : names) {
        const QByteArray value = request().rawHeader(name);
        // A line break in a value would start a header of its own, so such headers are dropped and
        // the request goes out without them.
        if (!isToken(name) || value.contains('\r') || value.contains('\n'))
            continue;
        head += name + ": " + value + "\r\n";
    }
    if (mViaHttpProxy) {
        // Needed just for plain requests sent to the proxy directly; in the other cases the socket
        // was given the proxy with its login.
        const QNetworkProxy proxy = proxyFor(address);
        if (!proxy.user().isEmpty()) {
            head += "Proxy-Authorization: Basic "
                + (proxy.user() + QLatin1Char(':') + proxy.password()).toUtf8().toBase64() + "\r\n";
        }
    }
    // Sent for an empty body too, as "0", so the server does not wait for one.
    if (post)
        head += "Content-Length: " + QByteArray::number(mRequestBody.size()) + "\r\n";
    // One request per connection: this is what allows an answer without a length to end with the
    // close.
    head += "Connection: close\r\n";
    head += "User-Agent: Mozilla/5.0\r\n";
    head += "\r\n";
    mSocket->write(head);
    if (post && !mRequestBody.isEmpty())
        mSocket->write(mRequestBody);
    // Until this point pump() leaves the socket's bytes alone, so nothing is parsed before the
    // request has been written.
    mState = State::StatusLine;
    pump();
}

void WebReply::touch()
{
    // While the buffer is full the silence is the caller's and not the server's, so the timer
    // stays stopped.
    if (!isFinished() && !mWaitingForCaller)
        mStallTimer->start(gStallTimeoutMs);
}

void WebReply::schedulePump()
{
    // Several requests for a pass merge into one. The call is queued because readData() asks for
    // it from inside the caller's own read, where emitting readyRead at once would re-enter the
    // caller.
    if (mPumpQueued || isFinished())
        return;
    mPumpQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the pass, so that pump() can ask for another one.
            mPumpQueued = false;
            pump();
        },
        Qt::QueuedConnection);
}

// Reads a line into mLine; true once it ends, with the line (no CR LF) in
// line. A line that reaches limit bytes without its end sets tooLong.
bool WebReply::takeLine(int limit, QByteArray& line, bool& tooLong)
{
    tooLong = false;
    while (mSocket && mSocket->bytesAvailable() > 0) {
        // mLine keeps an unfinished line between calls, so a line may arrive in any number of
        // pieces and still count against one limit.
        const int room = limit - mLine.size();
        if (room <= 0)
            break;
        // Never more than the room left, so no line grows past its limit
        // before it is seen.
        char piece[4097];
        // readLine() keeps one byte for the closing NUL, hence the + 1: with room for 10 bytes it
        // is passed 11. The largest read, 4096 bytes and the NUL, fills piece exactly.
        const qint64 n = mSocket->readLine(piece, qMin(room, 4096) + 1);
        if (n <= 0)
            return false;
        mLine.append(piece, int(n));
        if (mLine.endsWith('\n')) {
            line = mLine;
            mLine.clear();
            // Takes off the LF and then a CR if there is one, so lines ended by a bare LF are
            // accepted as well.
            line.chop(1);
            if (line.endsWith('\r'))
                line.chop(1);
            return true;
        }
    }
    tooLong = mLine.size() >= limit;
    return false;
}

void WebReply::pump()
{
    if (isFinished() || !mSocket)
        return;
    if (mSocket->bytesAvailable() > 0)
        touch();
    // Slots connected to the signals emitted below may delete this reply. After each emit self is
    // tested before any member is touched.
    QPointer<WebReply> self(this);
    const qint64 before = mReceived;
    bool complete = false;
    while (!isFinished() && !complete && mState != State::Connecting && mState != State::Done) {
        QByteArray line;
        bool tooLong = false;
        if (mState == State::StatusLine || mState == State::Headers || mState == State::Trailers) {
            // Status line, headers and trailers draw on one allowance that interim answers do not
            // reset, so a server cannot stretch it by sending many of them. qMax keeps the limit
            // positive when the allowance is used up.
            const bool ended = takeLine(qMax(1, MaxHeaderBytes - mHeaderBytes), line, tooLong);
            if (tooLong || (ended && ++mHeaderLines > MaxHeaderLines)) {
                refuse(QStringLiteral("web answer with headers past %1 bytes or %2 lines: aborted")
                           .arg(MaxHeaderBytes)
                           .arg(MaxHeaderLines));
                break;
            }
            if (!ended)
                break;
            // The 2 stands for the line end that takeLine() removed.
            mHeaderBytes += line.size() + 2;
            if (mState == State::Trailers) {
                // Trailer lines are read and dropped; the empty line after them ends the answer.
                complete = line.isEmpty();
                continue;
            }
            // False means the reply has finished, failed or been deleted by a slot, so the loop is
            // left without looking at a member again.
            if (!(mState == State::StatusLine ? handleStatusLine(line) : handleHeaderLine(line)))
                break;
            continue;
        }
        if (mState == State::ChunkSize || mState == State::ChunkEnd) {
            const bool ended = takeLine(MaxChunkLineBytes, line, tooLong);
            if (tooLong) {
                refuse(QStringLiteral("web answer with a chunk line past %1 bytes: aborted")
                           .arg(MaxChunkLineBytes));
                break;
            }
            if (!ended)
                break;
            // The data of a chunk is followed by a line end of its own, which reads as an empty
            // line here. Anything else means that size and data do not agree.
            if (mState == State::ChunkEnd) {
                if (!line.isEmpty()) {
                    fail(ProtocolFailure, QStringLiteral("broken chunk in web answer"));
                    break;
                }
                mState = State::ChunkSize;
                continue;
            }
            if (!handleChunkSize(line))
                break;
            continue;
        }
        // Body bytes, never more than the buffer has room for nor than one
        // past the cap.
        const qint64 room = mBufferSize - mBody.size();
        if (room <= 0) {
            // Leaves the rest in the socket, whose limited buffer then slows the server down.
            // readData() clears the flag and schedules the next pass.
            mWaitingForCaller = true;
            mStallTimer->stop();
            break;
        }
        // With a cap of 100 and 90 bytes received, at most 11 are taken: enough to notice the
        // excess and no more. The chunk or the announced length then narrows this, so bytes behind
        // the body are not taken for it.
        qint64 most = qMin(room, mMaxSize + 1 - mReceived);
        if (mState == State::ChunkData)
            most = qMin(most, mChunkLeft);
        else if (mLength >= 0)
            most = qMin(most, mLength - mReceived);
        if (mSocket->bytesAvailable() <= 0)
            break;
        takeBody(most);
        // takeBody() may have aborted the reply on passing the cap.
        if (isFinished())
            break;
        if (mState == State::ChunkData && mChunkLeft == 0)
            mState = State::ChunkEnd;
        else if (mState == State::Body && mLength >= 0 && mReceived >= mLength)
            complete = true;
    }
    if (!self)
        return;
    // One pair of signals per pass, however many pieces were read. A negative mLength tells the
    // listener that the total is unknown.
    if (mReceived > before && !isFinished() && mReceived <= mMaxSize) {
        emit downloadProgress(mReceived, mLength);
        if (!self)
            return;
        emit readyRead();
        if (!self)
            return;
    }
    // Comes after readyRead, so the last bytes are announced before the reply finishes.
    if (complete && !isFinished()) {
        finishAnswer();
        return;
    }
    // The peer closed earlier while bytes were still waiting. They have now been used up, so the
    // close can be judged.
    if (!isFinished() && mPeerClosed && mSocket && mSocket->bytesAvailable() == 0 && !mWaitingForCaller)
        onPeerClosed();
}

void WebReply::takeBody(qint64 most)
{
    const qint64 n = qMin(most, mSocket->bytesAvailable());
    if (n <= 0)
        return;
    const int at = mBody.size();
    // The buffer is grown first and read into directly, then cut back to what really came, so a
    // short or failed read leaves no stray bytes in it.
    mBody.resize(at + int(n));
    const qint64 got = mSocket->read(mBody.data() + at, n);
    mBody.resize(at + int(qMax<qint64>(0, got)));
    if (got <= 0)
        return;
    mReceived += got;
    if (mState == State::ChunkData)
        mChunkLeft -= got;
    // Reached when the length was not announced; an announced length or chunk past the cap is
    // refused before its data is read.
    if (mReceived > mMaxSize) {
        qWarning().noquote() << QStringLiteral("web answer longer than %1 bytes: aborted").arg(mMaxSize);
        abort();
    }
}

bool WebReply::handleStatusLine(const QByteArray& line)
{
    // "HTTP/1.1 200 OK"
    if (!line.startsWith("HTTP/1.") || line.size() < 12 || line.at(8) != ' ') {
        fail(ProtocolFailure, QStringLiteral("no HTTP status line in web answer"));
        return false;
    }
    bool ok = false;
    // In "HTTP/1.1 200 OK" the status is at positions 9 to 11. Position 12 must be a space or the
    // end of the line, so "HTTP/1.1 2000" is refused and not read as 200.
    const int status = line.mid(9, 3).toInt(&ok);
    if (!ok || status < 100 || status > 999 || (line.size() > 12 && line.at(12) != ' ')) {
        fail(ProtocolFailure, QStringLiteral("no HTTP status in web answer"));
        return false;
    }
    mStatus = status;
    setAttribute(QNetworkRequest::HttpStatusCodeAttribute, status);
    setAttribute(QNetworkRequest::HttpReasonPhraseAttribute, line.mid(13));
    mState = State::Headers;
    return true;
}

bool WebReply::handleHeaderLine(const QByteArray& line)
{
    if (line.isEmpty())
        return handleHeadersEnd();
    const int colon = line.indexOf(':');
    // A missing colon, or one in first place, gives an empty name, which isToken() refuses. A
    // space before the colon or at the start of the line fails the same test.
    const QByteArray name = colon > 0 ? line.left(colon) : QByteArray();
    if (!isToken(name)) {
        fail(ProtocolFailure, QStringLiteral("broken header in web answer"));
        return false;
    }
    // Held back until the headers end, because those of an interim answer are thrown away and must
    // not show up in the reply.
    mHeaders.append({ name, line.mid(colon + 1).trimmed() });
    return true;
}

bool WebReply::handleHeadersEnd()
{
    // An interim answer: the real one follows.
    if (mStatus >= 100 && mStatus < 200) {
        mHeaders.clear();
        mState = State::StatusLine;
        return true;
    }
    QList<QByteArray> lengths;
    QByteArray transfer;
    for (const auto& header : qAsConst(mHeaders)) {
        const QByteArray name = header.first.toLower();
        if (name == "content-length")
            lengths.append(header.second);
        else if (name == "transfer-encoding")
            transfer += (transfer.isEmpty() ? "" : ",") + header.second.toLower();
        // Headers that come more than once are joined into one value with a comma. Cookies get a
        // line break instead, since a cookie may contain commas itself.
        const QByteArray known = rawHeader(header.first);
        if (hasRawHeader(header.first))
            setRawHeader(header.first, known + (name == "set-cookie" ? "\n" : ", ") + header.second);
        else
            setRawHeader(header.first, header.second);
    }
    // The redirect is not followed here; its target is just made known to the caller, still
    // relative if the server sent it so.
    if (mStatus >= 300 && mStatus < 400 && hasRawHeader("Location"))
        setAttribute(QNetworkRequest::RedirectionTargetAttribute, QUrl::fromEncoded(rawHeader("Location")));

    QPointer<WebReply> self(this);
    emit metaDataChanged();
    if (!self || isFinished())
        return false;

    // Nothing here decompresses, so an encoded body would reach the caller as unreadable bytes.
    const QByteArray encoding = rawHeader("Content-Encoding").trimmed().toLower();
    if (!encoding.isEmpty() && encoding != "identity") {
        qWarning().noquote() << QStringLiteral("web answer with Content-Encoding %1: aborted")
                                    .arg(QString::fromLatin1(encoding.left(32)));
        abort();
        return false;
    }
    // These two statuses have no body by definition, whatever length or coding the headers name.
    const bool noBody = mStatus == 204 || mStatus == 304;
    // Looked at before Content-Length, which is ignored when both are present, as HTTP lays down.
    // "identity, chunked" comes down to chunked and passes; "gzip, chunked" is aborted.
    if (!transfer.isEmpty()) {
        QList<QByteArray> codings = transfer.split(',');
        for (QByteArray& coding : codings)
            coding = coding.trimmed();
        codings.removeAll(QByteArray());
        codings.removeAll(QByteArray("identity"));
        if (codings != QList<QByteArray> { "chunked" }) {
            qWarning().noquote() << QStringLiteral("web answer with Transfer-Encoding %1: aborted")
                                        .arg(QString::fromLatin1(transfer.left(32)));
            abort();
            return false;
        }
        mState = noBody ? State::Done : State::ChunkSize;
    } else if (!lengths.isEmpty()) {
        bool ok = false;
        const qint64 length = lengths.first().trimmed().toLongLong(&ok);
        // Repeated lengths must agree, or the end of the body would be a matter of opinion: 10 and
        // 10 pass, 10 and 12 fail.
        for (const QByteArray& other : qAsConst(lengths)) {
            if (other.trimmed() != lengths.first().trimmed())
                ok = false;
        }
        if (!ok || length < 0) {
            fail(ProtocolFailure, QStringLiteral("broken Content-Length in web answer"));
            return false;
        }
        if (length > mMaxSize) {
            qWarning().noquote() << QStringLiteral("web answer longer than %1 bytes: aborted").arg(mMaxSize);
            abort();
            return false;
        }
        mLength = noBody ? 0 : length;
        mState = State::Body;
    } else {
        mState = State::Body; // up to the close
    }
    // No body byte will arrive to complete this answer, so it is finished here. The false result
    // makes pump() leave its loop.
    if (noBody || mLength == 0) {
        finishAnswer();
        return false;
    }
    return true;
}

bool WebReply::handleChunkSize(const QByteArray& line)
{
    const int extension = line.indexOf(';');
    // Whatever follows a semicolon is an extension and is dropped: "1a;x=1" is a chunk of 26
    // bytes.
    const QByteArray digits = (extension < 0 ? line : line.left(extension)).trimmed();
    // Sixteen hex digits just fill 64 bits, so the sum below cannot overflow.
    bool ok = digits.size() <= 16 && !digits.isEmpty();
    quint64 size = 0;
    for (const char c : digits) {
        const int value = c >= '0' && c <= '9' ? c - '0'
            : c >= 'a' && c <= 'f'             ? c - 'a' + 10
            : c >= 'A' && c <= 'F'             ? c - 'A' + 10
                                               : -1;
        if (value < 0) {
            ok = false;
            break;
        }
        size = size * 16 + quint64(value);
    }
    if (!ok) {
        fail(ProtocolFailure, QStringLiteral("broken chunk size in web answer"));
        return false;
    }
    // The chunk of size zero is the last one; trailers or the closing empty line follow it.
    if (size == 0) {
        mState = State::Trailers;
        return true;
    }
    // A chunk that says it goes past the cap does so, or breaks off.
    if (size > quint64(mMaxSize - mReceived)) {
        qWarning().noquote() << QStringLiteral("web answer longer than %1 bytes: aborted").arg(mMaxSize);
        abort();
        return false;
    }
    // Not above the cap at this point, so the value fits a signed number.
    mChunkLeft = qint64(size);
    mState = State::ChunkData;
    return true;
}

void WebReply::onSocketError()
{
    if (isFinished() || !mSocket)
        return;
    // With "Connection: close" the peer's close is the normal end of an answer, so onPeerClosed()
    // decides whether it came too early.
    if (mSocket->error() == QAbstractSocket::RemoteHostClosedError) {
        onPeerClosed();
        return;
    }
    fail(errorForSocket(mSocket->error()), mSocket->errorString());
}

void WebReply::onPeerClosed()
{
    if (isFinished())
        return;
    // Remembered because this can return before the close is dealt with; pump() calls back here
    // once the socket is drained.
    mPeerClosed = true;
    // What the socket still holds is read first.
    if (mSocket && mSocket->bytesAvailable() > 0) {
        schedulePump();
        return;
    }
    // The caller has not made room yet. Its next read schedules a pass, and that pass comes back
    // here.
    if (mWaitingForCaller)
        return;
    // Just a body with neither length nor chunks may end with the close. In any other state
    // something is still owed, and the answer counts as broken off.
    if (mState == State::Body && mLength < 0) {
        finishAnswer();
        return;
    }
    fail(RemoteHostClosedError, QStringLiteral("Connection closed before the answer was complete"));
}

void WebReply::finishAnswer()
{
    if (isFinished())
        return;
    mState = State::Done;
    closeConnection();
    const NetworkError code = errorForStatus(mStatus);
    QPointer<WebReply> self(this);
    if (code != NoError) {
        setError(code,
                 QStringLiteral("Error transferring %1 - server replied: %2")
                     .arg(url().toString(),
                          QString::fromLatin1(
                              attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray())));
    }
    // Set before the signals, so a slot that calls abort() finds the reply finished and changes
    // nothing. mBody is left alone and can still be read in those slots, also after an error
    // status.
    setFinished(true);
    if (code != NoError)
        emit errorOccurred(code);
    if (!self)
        return;
    if (mReceived > 0 || mLength >= 0)
        emit downloadProgress(mReceived, mReceived);
    if (!self)
        return;
    emit readChannelFinished();
    if (!self)
        return;
    emit finished();
    // Deletion waits for the event loop, so the slots of finished() can still use the reply.
    if (self)
        deleteLater();
}

void WebReply::fail(NetworkError code, const QString& text)
{
    if (isFinished())
        return;
    // Other than abort(), this keeps mBody, so bytes that came before a broken connection stay
    // readable.
    mState = State::Done;
    closeConnection();
    setError(code, text);
    setFinished(true);
    QPointer<WebReply> self(this);
    emit errorOccurred(code);
    if (!self)
        return;
    emit finished();
    if (self)
        deleteLater();
}

void WebReply::refuse(const QString& why)
{
    qWarning().noquote() << why;
    abort();
}

void WebReply::abort()
{
    if (isFinished())
        return;
    // An answer given up is no answer: nothing of it stays to be read.
    mBody.clear();
    fail(OperationCanceledError, QStringLiteral("Operation canceled"));
}

void WebReply::closeConnection()
{
    mStallTimer->stop();
    if (mSocket) {
        // Disconnected first, or abort() would report the closed socket back to this reply as an
        // end or an error.
        mSocket->disconnect(this);
        mSocket->abort();
        // This often runs inside one of the socket's own signals, where deleting it at once would
        // pull it from under its caller. The null pointer set next tells the other methods that it
        // is gone.
        mSocket->deleteLater();
        mSocket = nullptr;
    }
}

qint64 WebReply::bytesAvailable() const
{
    // Counts what pump() has already taken in, not what still waits in the socket.
    return mBody.size() + QIODevice::bytesAvailable();
}

qint64 WebReply::readData(char* data, qint64 maxSize)
{
    const qint64 n = qMin<qint64>(maxSize, mBody.size());
    if (n > 0) {
        std::memcpy(data, mBody.constData(), size_t(n));
        mBody.remove(0, int(n));
    }
    // Room has appeared, so the stall clock runs again and reading goes on in a queued pass.
    if (mWaitingForCaller && mBody.size() < mBufferSize) {
        mWaitingForCaller = false;
        touch();
        schedulePump();
    }
    // -1 marks the end of the data; before the reply has finished, 0 just means that nothing has
    // arrived yet.
    if (n == 0 && isFinished())
        return -1;
    return n;
}
