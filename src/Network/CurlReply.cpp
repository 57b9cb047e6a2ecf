/*
 * Runs web requests as network replies on libcurl's multi interface, driven by the Qt event loop.
 * The constructor queues start(), which sets up an easy handle and adds it to the shared
 * CurlMulti, whose socket notifiers and timer call curl. Curl's callbacks just store data, counts
 * and refusals in the reply; settle() then lets afterPass() emit signals and onDone() end the
 * transfer, so caller code does not run inside curl's callbacks. A full buffer pauses curl until
 * reading has made room.
 */
#include "CurlReply.h"
#include "SocketWindow.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QNetworkProxy>
#include <QPointer>
#include <QSet>
#include <QSocketNotifier>
#include <QTimer>

#include <curl/curl.h>

#include <cstring>

// The multi handle of the program's thread: curl says which sockets it waits
// on and for how long, the event loop says when they are ready.
class CurlMulti
{
public:
    static CurlMulti* instance();
    static CurlMulti* existing() { return sMulti; }

    bool add(CurlReply* reply);
    void remove(CurlReply* reply);
    int count() const { return mReplies.size(); }
    // What curl's callbacks left for the replies, handled with curl out of
    // the way: data and progress first, then the transfers that ended.
    void settle();

    // The bridge from curl's C callbacks to the reply. A result other than size * count makes curl
    // abort the transfer, which is how takeHeader() and takeBody() refuse an answer.
    static size_t onHeader(char* data, size_t size, size_t count, void* reply)
    {
        return static_cast<CurlReply*>(reply)->takeHeader(data, size * count);
    }
    static size_t onBody(char* data, size_t size, size_t count, void* reply)
    {
        return static_cast<CurlReply*>(reply)->takeBody(data, size * count);
    }
    static int onSocketOptions(void* reply, curl_socket_t fd, curlsocktype purpose)
    {
        // A fixed window: the kernel's tuning would let a fast server put
        // megabytes more in flight than any cap counts.
        if (purpose == CURLSOCKTYPE_IPCXN) {
            const int bytes = static_cast<CurlReply*>(reply)->mPace == CurlReply::Pace::Transfer ? 1024 * 1024
                                                                                                 : 256 * 1024;
            SocketWindow::fix(qintptr(fd), bytes);
        }
        return CURL_SOCKOPT_OK;
    }
    // Progress is just noted here and emitted later by afterPass(); returning 0 lets the transfer
    // go on.
    static int onProgress(void* reply, curl_off_t, curl_off_t, curl_off_t uploadTotal, curl_off_t uploaded)
    {
        static_cast<CurlReply*>(reply)->takeProgress(uploaded, uploadTotal);
        return 0;
    }

private:
    // The notifiers of one socket. curl keeps the pointer and hands it back to onSocket();
    // mWatches lists those not yet removed, so that the destructor can delete them.
    struct Watch
    {
        QSocketNotifier* read = nullptr;
        QSocketNotifier* write = nullptr;
    };

    CurlMulti();
    ~CurlMulti();
    static int onSocket(CURL*, curl_socket_t fd, int what, void* multi, void* watch);
    static int onTimer(CURLM*, long timeoutMs, void* multi);
    void watch(QSocketNotifier*& notifier, curl_socket_t fd, QSocketNotifier::Type type, bool wanted);
    void act(curl_socket_t fd, int events);

    static CurlMulti* sMulti;
    // Set when the application goes, so that a late request does not create a second multi handle.
    static bool sGone;
    CURLM* mMulti = nullptr;
    // Parent of the notifiers, so those still alive are deleted with this object.
    QObject mContext;
    QTimer mTimer;
    // Borrowed pointers: a reply takes itself out through release().
    QList<CurlReply*> mReplies;
    QSet<Watch*> mWatches;
};

CurlMulti* CurlMulti::sMulti = nullptr;
bool CurlMulti::sGone = false;

// Returns null while there is no application object and again after its clean-up; start() turns
// that into a failed request.
CurlMulti* CurlMulti::instance()
{
    if (!sMulti && !sGone && QCoreApplication::instance()) {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        sMulti = new CurlMulti;
        // Before the event loop goes, not at static destruction after it.
        qAddPostRoutine([] {
            delete sMulti;
            sMulti = nullptr;
            sGone = true;
        });
    }
    return sMulti;
}

CurlMulti::CurlMulti()
    : mMulti(curl_multi_init())
{
    // curl sets each wait anew through onTimer(), so the timer must not repeat.
    mTimer.setSingleShot(true);
    // A coarse timer may fire early, and curl would only ask again.
    mTimer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&mTimer, &QTimer::timeout, &mContext, [this] { act(CURL_SOCKET_TIMEOUT, 0); });
    curl_multi_setopt(mMulti, CURLMOPT_SOCKETFUNCTION, &CurlMulti::onSocket);
    curl_multi_setopt(mMulti, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(mMulti, CURLMOPT_TIMERFUNCTION, &CurlMulti::onTimer);
    curl_multi_setopt(mMulti, CURLMOPT_TIMERDATA, this);
}

CurlMulti::~CurlMulti()
{
    // release() takes the reply out of mReplies, so the loop needs a copy. The easy handles have
    // to leave the multi handle before it is cleaned up.
    const QList<CurlReply*> replies = mReplies;
    for (CurlReply* reply : replies)
        reply->release();
    curl_multi_cleanup(mMulti);
    qDeleteAll(mWatches);
}

// mMulti is set on success alone, so after a failed add release() does not try to remove the
// handle from curl.
bool CurlMulti::add(CurlReply* reply)
{
    if (curl_multi_add_handle(mMulti, static_cast<CURL*>(reply->mEasy)) != CURLM_OK)
        return false;
    mReplies.append(reply);
    reply->mMulti = this;
    return true;
}

void CurlMulti::remove(CurlReply* reply)
{
    curl_multi_remove_handle(mMulti, static_cast<CURL*>(reply->mEasy));
    mReplies.removeAll(reply);
    reply->mMulti = nullptr;
}

// curl reports here which readiness it wants for a socket. The watch argument is what
// curl_multi_assign() stored for that socket, null the first time.
int CurlMulti::onSocket(CURL*, curl_socket_t fd, int what, void* multi, void* watch)
{
    auto* self = static_cast<CurlMulti*>(multi);
    auto* w = static_cast<Watch*>(watch);
    if (what == CURL_POLL_REMOVE) {
        if (w) {
            // curl may be below one of these notifiers' signals right now.
            for (QSocketNotifier* notifier : { w->read, w->write }) {
                if (notifier) {
                    notifier->setEnabled(false);
                    notifier->deleteLater();
                }
            }
            self->mWatches.remove(w);
            delete w;
            curl_multi_assign(self->mMulti, fd, nullptr);
        }
        return 0;
    }
    if (!w) {
        w = new Watch;
        self->mWatches.insert(w);
        curl_multi_assign(self->mMulti, fd, w);
    }
    self->watch(w->read, fd, QSocketNotifier::Read, what == CURL_POLL_IN || what == CURL_POLL_INOUT);
    self->watch(w->write, fd, QSocketNotifier::Write, what == CURL_POLL_OUT || what == CURL_POLL_INOUT);
    return 0;
}

// Creates a notifier at first need and then just switches it on or off. When curl goes from
// CURL_POLL_IN to CURL_POLL_OUT, the read notifier is disabled and the write one created or
// enabled.
void CurlMulti::watch(QSocketNotifier*& notifier, curl_socket_t fd, QSocketNotifier::Type type, bool wanted)
{
    if (!notifier) {
        if (!wanted)
            return;
        notifier = new QSocketNotifier(qintptr(fd), type, &mContext);
        const int events = type == QSocketNotifier::Read ? CURL_CSELECT_IN : CURL_CSELECT_OUT;
        QObject::connect(notifier, &QSocketNotifier::activated, &mContext,
                         [this, fd, events] { act(fd, events); });
    }
    notifier->setEnabled(wanted);
}

// A negative time means that curl wants no timer. Zero still goes through the event loop, because
// curl must not be called again from its own callback. The cap of one day, 86,400,000 ms, keeps
// the value within an int.
int CurlMulti::onTimer(CURLM*, long timeoutMs, void* multi)
{
    auto* self = static_cast<CurlMulti*>(multi);
    if (timeoutMs < 0)
        self->mTimer.stop();
    else
        self->mTimer.start(int(qMin<long>(timeoutMs, 24L * 3600 * 1000)));
    return 0;
}

// One pass of curl: its callbacks run inside the call, and settle() handles what they left once it
// has returned.
void CurlMulti::act(curl_socket_t fd, int events)
{
    int running = 0;
    curl_multi_socket_action(mMulti, fd, events, &running);
    settle();
}

void CurlMulti::settle()
{
    // The ended transfers are collected before any signal goes out, since slots may abort or
    // delete replies and so change curl's list. QPointer turns null for a reply deleted meanwhile.
    QList<QPair<QPointer<CurlReply>, CURLcode>> ended;
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(mMulti, &left)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        char* reply = nullptr;
        // configure() stored the reply's address as the easy handle's private pointer.
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &reply);
        if (reply)
            ended.append({ reinterpret_cast<CurlReply*>(reply), message->data.result });
    }
    // A copy again: a reply that ends takes itself out of mReplies while the loop runs.
    QList<QPointer<CurlReply>> replies;
    for (CurlReply* reply : qAsConst(mReplies))
        replies.append(reply);
    for (const QPointer<CurlReply>& reply : qAsConst(replies)) {
        if (reply)
            reply->afterPass();
    }
    for (const auto& end : qAsConst(ended)) {
        if (end.first)
            end.first->onDone(int(end.second));
    }
}

namespace {

// Accepts a header name of printable ASCII without separators: X-Id passes, while "X Id" and
// "X:Id" do not. Bytes past ASCII fail whether char is signed (they are negative) or unsigned
// (they are 127 or more).
bool isToken(const QByteArray& name)
{
    if (name.isEmpty())
        return false;
    for (const char c : name) {
        if (c <= ' ' || c >= 127 || std::strchr("()<>@,;:\\\"/[]?={}", c))
            return false;
    }
    return true;
}

// Codes without a case of their own fall into two groups: 502 gives UnknownServerError, and 302
// gives UnknownContentError, since redirects are not followed here.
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
        if (status >= 500)
            return QNetworkReply::UnknownServerError;
        return QNetworkReply::UnknownContentError;
    }
}

// connectStatus is the proxy's answer to CONNECT, 0 if there was none. It decides who is to blame:
// CURLE_COULDNT_CONNECT with 0 means that the connection was refused, with 403 that the proxy
// refused it.
QNetworkReply::NetworkError errorForCurl(CURLcode result, long connectStatus, const QString& text)
{
    if (connectStatus == 407)
        return QNetworkReply::ProxyAuthenticationRequiredError;
    switch (result) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return QNetworkReply::HostNotFoundError;
    case CURLE_COULDNT_RESOLVE_PROXY:
        return QNetworkReply::ProxyNotFoundError;
    case CURLE_COULDNT_CONNECT:
        return connectStatus >= 300 ? QNetworkReply::ProxyConnectionRefusedError
                                    : QNetworkReply::ConnectionRefusedError;
    case CURLE_OPERATION_TIMEDOUT:
        return QNetworkReply::TimeoutError;
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
        return QNetworkReply::RemoteHostClosedError;
    case CURLE_RECV_ERROR:
        if (connectStatus >= 300)
            return QNetworkReply::ProxyConnectionRefusedError;
        // A chunk curl could not read or an answer past its own limits,
        // against a connection that went.
        return text.contains(QLatin1String("chunk"), Qt::CaseInsensitive)
                || text.contains(QLatin1String("too large"), Qt::CaseInsensitive)
            ? QNetworkReply::ProtocolFailure
            : QNetworkReply::RemoteHostClosedError;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_SHUTDOWN_FAILED:
        return QNetworkReply::SslHandshakeFailedError;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_HTTP_RETURNED_ERROR:
    case CURLE_OUT_OF_MEMORY: // a header line past curl's own limit
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_HTTP3:
        return QNetworkReply::ProtocolFailure;
    case CURLE_URL_MALFORMAT:
        return QNetworkReply::ProtocolUnknownError;
    default:
        return QNetworkReply::UnknownNetworkError;
    }
}

// Codings named in one header, lower case, empty entries dropped.
QList<QByteArray> codings(const QByteArray& value)
{
    QList<QByteArray> list;
    for (const QByteArray& part : value.split(',')) {
        // checkHeaderBlock() joins values with a leading comma, so an empty first part is normal:
        // ",gzip, Identity" gives gzip and identity.
        const QByteArray coding = part.trimmed().toLower();
        if (!coding.isEmpty())
            list.append(coding);
    }
    return list;
}

// If this is true, configure() leaves the choice of proxy to curl, which reads these variables
// itself. HTTP_PROXY is not among them because curl ignores it in upper case.
bool environmentNamesProxy()
{
    for (const char* name : { "http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY" }) {
        if (!qEnvironmentVariableIsEmpty(name))
            return true;
    }
    return false;
}

// This machine is never reached through a proxy; what the environment
// exempts stays exempt (an explicit list replaces curl's reading of it).
QByteArray noProxyList()
{
    QByteArray exempt = qgetenv("no_proxy");
    if (exempt.isEmpty())
        exempt = qgetenv("NO_PROXY");
    exempt = exempt.trimmed();
    // The star exempts every host and counts for curl only when it stands alone, so nothing may be
    // added to it. A value such as "intranet" is appended to the local entries instead.
    if (exempt == "*")
        return exempt;
    QByteArray list = "localhost,127.0.0.0/8,::1";
    if (!exempt.isEmpty())
        list += ',' + exempt;
    return list;
}

// The entries curl's DNS cache holds from earlier requests, so that entries
// no longer asked for are taken out again.
QStringList& appliedOverrides()
{
    // Kept across requests because the DNS cache belongs to the multi handle, which outlives them.
    static QStringList applied;
    return applied;
}

} // namespace

CurlReply::Settings& CurlReply::settings()
{
    // The stall and answer limits are copied in the reply's constructor and the rest is read in
    // configure(), so a change does not reach a request that is already set up.
    static Settings current;
    return current;
}

int CurlReply::transfersInFlight()
{
    CurlMulti* multi = CurlMulti::existing();
    return multi ? multi->count() : 0;
}

// A bufferSize of 0 or less means no pausing: the limit becomes maxReplySize + 1, which an
// accepted body cannot reach. For a maxReplySize of 1000 that is 1001, and a larger bufferSize is
// cut to the same value.
CurlReply::CurlReply(QNetworkAccessManager::Operation operation, const QNetworkRequest& request,
                     const QByteArray& body, qint64 maxReplySize, qint64 bufferSize, Pace pace)
    : mRequestBody(body)
    , mMaxSize(maxReplySize)
    , mBufferSize(bufferSize > 0 ? qMin(bufferSize, maxReplySize + 1) : maxReplySize + 1)
    , mPace(pace)
{
    setOperation(operation);
    setRequest(request);
    setUrl(request.url());
    // Unbuffered, so that QIODevice keeps no second copy and the size of mBody tells how much is
    // still unread.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    const Settings& now = settings();
    mStallTimeoutMs = qMax(1, now.stallTimeoutMs);
    mAnswerTimeLimitMs = qMax(1, now.answerTimeLimitMs);
    // Runs from start() on. afterPass() restarts it whenever bytes have moved and stops it while
    // the transfer is paused.
    mStallTimer = new QTimer(this);
    mStallTimer->setSingleShot(true);
    mStallTimer->setTimerType(Qt::PreciseTimer);
    connect(mStallTimer, &QTimer::timeout, this, [this] {
        const QString text = QStringLiteral("no byte for %1 ms").arg(mStallTimeoutMs);
        qWarning().noquote() << "web request:" << text;
        fail(TimeoutError, text);
    });
    // Used for Pace::Upload alone and started when the whole body has gone out; for Pace::Answer
    // curl keeps the limit itself.
    mAnswerTimer = new QTimer(this);
    mAnswerTimer->setSingleShot(true);
    mAnswerTimer->setTimerType(Qt::PreciseTimer);
    connect(mAnswerTimer, &QTimer::timeout, this, [this] {
        const QString text = QStringLiteral("no answer within %1 ms of the upload").arg(mAnswerTimeLimitMs);
        qWarning().noquote() << "web request:" << text;
        fail(TimeoutError, text);
    });
    // Started on the next pass of the event loop, so the caller connects first.
    QMetaObject::invokeMethod(
        this, [this] { start(); }, Qt::QueuedConnection);
}

CurlReply::~CurlReply()
{
    // First, because curl may write into mErrorText as long as the easy handle exists.
    release();
    delete[] mErrorText;
}

void CurlReply::start()
{
    // The reply may have been aborted between the constructor and this queued call.
    if (isFinished())
        return;
    const QString scheme = url().scheme().toLower();
    if ((scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url().host().isEmpty()) {
        fail(ProtocolUnknownError, QStringLiteral("Protocol \"%1\" is unknown").arg(scheme));
        return;
    }
    CurlMulti* multi = CurlMulti::instance();
    if (!multi) {
        fail(UnknownNetworkError, QStringLiteral("no event loop for web requests"));
        return;
    }
    // If either step fails, fail() calls release(), which frees whatever configure() had set up by
    // then.
    if (!configure() || !multi->add(this)) {
        fail(UnknownNetworkError, QStringLiteral("web request could not be set up"));
        return;
    }
    mStallTimer->start(mStallTimeoutMs);
}

// Builds the easy handle and returns false if curl refuses an option. curl uses the error buffer,
// the header and resolve lists and the POST body by pointer, so they are members that must outlast
// the transfer.
bool CurlReply::configure()
{
    CURL* easy = curl_easy_init();
    if (!easy)
        return false;
    mEasy = easy;
    mErrorText = new char[CURL_ERROR_SIZE];
    mErrorText[0] = '\0';
    const Settings& now = settings();

    // A user name or password in the address is dropped, so curl does not build a login from it.
    mUrl = url().adjusted(QUrl::RemoveFragment | QUrl::RemoveUserInfo).toEncoded();
    bool ok = curl_easy_setopt(easy, CURLOPT_URL, mUrl.constData()) == CURLE_OK;
    const auto set = [&](CURLoption option, auto value) {
        // The call stands before "&& ok", so a refused option does not skip the later ones, yet ok
        // stays false.
        ok = curl_easy_setopt(easy, option, value) == CURLE_OK && ok;
    };
    set(CURLOPT_PRIVATE, static_cast<void*>(this));
    set(CURLOPT_ERRORBUFFER, mErrorText);
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    set(CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    set(CURLOPT_PATH_AS_IS, 1L);
    // What arrives is what counts against the cap: never decoded here.
    set(CURLOPT_HTTP_CONTENT_DECODING, 0L);
    // Nothing shared between requests: a connection and a TLS session each.
    set(CURLOPT_FRESH_CONNECT, 1L);
    set(CURLOPT_FORBID_REUSE, 1L);
    set(CURLOPT_SSL_SESSIONID_CACHE, 0L);
    set(CURLOPT_USERAGENT, "Mozilla/5.0");

    set(CURLOPT_HEADERFUNCTION, &CurlMulti::onHeader);
    set(CURLOPT_HEADERDATA, static_cast<void*>(this));
    set(CURLOPT_WRITEFUNCTION, &CurlMulti::onBody);
    set(CURLOPT_WRITEDATA, static_cast<void*>(this));
    set(CURLOPT_XFERINFOFUNCTION, &CurlMulti::onProgress);
    set(CURLOPT_XFERINFODATA, static_cast<void*>(this));
    set(CURLOPT_NOPROGRESS, 0L);
    set(CURLOPT_SOCKOPTFUNCTION, &CurlMulti::onSocketOptions);
    set(CURLOPT_SOCKOPTDATA, static_cast<void*>(this));
    // The proxy's answer to CONNECT goes through the header callback too,
    // and so under its limits.
    set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 0L);
    set(CURLOPT_MAXFILESIZE_LARGE, curl_off_t(mMaxSize));

    // Pace::Answer gets one limit for the whole transfer, connecting included. The other paces may
    // take as long as they need while they stay above a minimum speed. For Pace::Transfer a read
    // is a quarter of the buffer, between 16 and 256 KiB: a 512 KiB buffer gives 128 KiB.
    if (mPace == Pace::Answer) {
        set(CURLOPT_TIMEOUT_MS, long(mAnswerTimeLimitMs));
    } else {
        // Fewer, larger reads for a large answer.
        if (mPace == Pace::Transfer)
            set(CURLOPT_BUFFERSIZE, long(qMin<qint64>(256 * 1024, qMax<qint64>(16 * 1024, mBufferSize / 4))));
        set(CURLOPT_LOW_SPEED_LIMIT, long(qMax(1, now.lowSpeedBytesPerSecond)));
        set(CURLOPT_LOW_SPEED_TIME, long(qMax(1, now.lowSpeedSeconds)));
    }

    curl_slist* headers = nullptr;
    const QList<QByteArray> names = request().rawHeaderList();
    for (const QByteArray& name : names) {
        const QByteArray value = request().rawHeader(name);
        // A line break in a value would start another header line, so such a header is left out
        // and the request goes on without it.
        if (!isToken(name) || value.contains('\r') || value.contains('\n') || value.contains('\0'))
            continue;
        // "Name;" is curl's way to send a header without a value.
        const QByteArray line = value.isEmpty() ? name + ';' : name + ": " + value;
        headers = curl_slist_append(headers, line.constData());
    }
    // As the requests have always gone: no Accept, no Expect for large bodies.
    headers = curl_slist_append(headers, "Accept:");
    // A name with a colon and nothing behind it takes curl's own header of that name out.
    headers = curl_slist_append(headers, "Expect:");
    headers = curl_slist_append(headers, "Connection: close");
    mHeaderList = headers;
    set(CURLOPT_HTTPHEADER, headers);

    // curl does not copy the POST body, so mRequestBody must stay unchanged during the transfer.
    // Its size is given explicitly, so it may contain zero bytes. Other operations go out as GET.
    if (operation() == QNetworkAccessManager::PostOperation) {
        set(CURLOPT_POST, 1L);
        set(CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(mRequestBody.size()));
        set(CURLOPT_POSTFIELDS, mRequestBody.constData());
    } else {
        set(CURLOPT_HTTPGET, 1L);
    }

    mNoProxy = noProxyList();
    set(CURLOPT_NOPROXY, mNoProxy.constData());
    set(CURLOPT_PROXYAUTH, CURLAUTH_ANY);
    // The environment comes first; the application's Qt proxy counts only if the environment names
    // none.
    if (!environmentNamesProxy()) {
        const QNetworkProxy proxy = QNetworkProxy::applicationProxy();
        // With socks5h the proxy resolves the host name, not this machine. Other proxy types leave
        // the scheme empty, and no proxy is set.
        QByteArray scheme;
        if (proxy.type() == QNetworkProxy::HttpProxy || proxy.type() == QNetworkProxy::HttpCachingProxy)
            scheme = "http://";
        else if (proxy.type() == QNetworkProxy::Socks5Proxy)
            scheme = "socks5h://";
        if (!scheme.isEmpty() && !proxy.hostName().isEmpty()) {
            QByteArray host = QUrl::toAce(proxy.hostName());
            // toAce() gives an empty result for a name it cannot encode, and the plain text is
            // used then.
            if (host.isEmpty())
                host = proxy.hostName().toUtf8();
            // An IPv6 address needs brackets to keep its colons apart from the port: ::1 with port
            // 8080 becomes [::1]:8080.
            if (host.contains(':'))
                host = '[' + host + ']';
            mProxy = scheme + host + ':' + QByteArray::number(proxy.port());
            set(CURLOPT_PROXY, mProxy.constData());
            if (!proxy.user().isEmpty()) {
                mProxyUser = proxy.user().toUtf8();
                mProxyPassword = proxy.password().toUtf8();
                set(CURLOPT_PROXYUSERNAME, mProxyUser.constData());
                set(CURLOPT_PROXYPASSWORD, mProxyPassword.constData());
            }
        }
    }

    if (!now.caFile.isEmpty()) {
        mCaFile = QFile::encodeName(now.caFile);
        set(CURLOPT_CAINFO, mCaFile.constData());
    }

    QStringList& applied = appliedOverrides();
    // Also entered when no override is set now but earlier ones are still in curl's cache and have
    // to be removed.
    if (!now.resolveOverrides.isEmpty() || !applied.isEmpty()) {
        curl_slist* resolve = nullptr;
        const auto hostAndPort = [](const QString& entry) {
            return entry.section(QLatin1Char(':'), 0, 1);
        };
        QStringList kept;
        for (const QString& entry : now.resolveOverrides)
            kept.append(hostAndPort(entry));
        // A leading minus removes an entry. If a:80:X was applied before and b:80:Y is wanted now,
        // the list is -a:80, then b:80:Y. An entry with the same host and port is simply replaced.
        for (const QString& entry : qAsConst(applied)) {
            if (!kept.contains(hostAndPort(entry)))
                resolve = curl_slist_append(resolve, ('-' + hostAndPort(entry)).toUtf8().constData());
        }
        for (const QString& entry : now.resolveOverrides)
            resolve = curl_slist_append(resolve, entry.toUtf8().constData());
        applied = now.resolveOverrides;
        mResolveList = resolve;
        set(CURLOPT_RESOLVE, resolve);
    }
    return ok;
}

// curl calls this for every header line, those of interim and proxy answers included. The byte and
// line counts are not reset between blocks, so the limits hold for all of them together.
size_t CurlReply::takeHeader(const char* data, size_t size)
{
    if (mRefusal != Refusal::None)
        return 0;
    // Cut before it is added, so that a huge size cannot overflow the int.
    mHeaderBytes += int(qMin<size_t>(size, MaxHeaderBytes + 1));
    mHeaderLines += 1;
    if (mHeaderBytes > MaxHeaderBytes || mHeaderLines > MaxHeaderLines) {
        mRefusal = Refusal::Headers;
        mRefusalText = QStringLiteral("web answer with headers past %1 bytes or %2 lines: aborted")
                           .arg(MaxHeaderBytes)
                           .arg(MaxHeaderLines);
        return 0;
    }
    mTouched = true;
    QByteArray line(data, int(size));
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    if (line.startsWith("HTTP/")) {
        // A new block: an interim answer, a proxy's answer or the answer.
        mHeaders.clear();
        mBlockIsHttp10 = line.startsWith("HTTP/1.0");
        // In "HTTP/1.1 404 Not Found" the space is at 8, the status is the three characters from 9
        // and the reason starts at 13. A line that ends after the status leaves the reason empty.
        const int space = line.indexOf(' ');
        mBlockStatus = space > 0 ? line.mid(space + 1, 3).toInt() : 0;
        mReason = space > 0 && line.size() > space + 5 ? line.mid(space + 5) : QByteArray();
        return size;
    }
    // The empty line ends a block; returning 0 here aborts before any body is read.
    if (line.isEmpty())
        return checkHeaderBlock() ? size : 0;
    if ((line.at(0) == ' ' || line.at(0) == '\t') && !mHeaders.isEmpty()) {
        // A folded line continues the value before it.
        mHeaders.last().second += ' ' + line.trimmed();
        return size;
    }
    const int colon = line.indexOf(':');
    if (colon > 0)
        mHeaders.append({ line.left(colon).trimmed(), line.mid(colon + 1).trimmed() });
    return size;
}

// Judges a complete header block and works out the expected length in mLength, -1 if unknown.
// Interim answers below 200 pass unexamined, since the real answer follows them.
bool CurlReply::checkHeaderBlock()
{
    if (mBlockStatus < 200)
        return true;
    QByteArray contentCoding;
    QByteArray transferCoding;
    QByteArray length;
    for (const auto& header : qAsConst(mHeaders)) {
        const QByteArray name = header.first.toLower();
        if (name == "content-encoding")
            contentCoding += ',' + header.second;
        else if (name == "transfer-encoding")
            transferCoding += ',' + header.second;
        else if (name == "content-length")
            length = header.second;
    }
    // Decoding is switched off in configure(), so a compressed body would reach the caller as it
    // is; it is refused instead.
    for (const QByteArray& coding : codings(contentCoding)) {
        if (coding != "identity") {
            mRefusal = Refusal::Coding;
            // Drops the leading comma and limits how much of the server's text goes into the
            // message.
            mRefusalText = QStringLiteral("web answer with Content-Encoding %1: aborted")
                               .arg(QString::fromLatin1(contentCoding.mid(1, 32)));
            return false;
        }
    }
    if (!transferCoding.isEmpty()) {
        // An HTTP/1.0 answer has no transfer codings: its framing is broken.
        if (mBlockIsHttp10) {
            mRefusal = Refusal::Framing;
            mRefusalText = QStringLiteral("HTTP/1.0 web answer with Transfer-Encoding: refused");
            return false;
        }
        // Once identity is taken out, exactly one chunked must remain: "identity, chunked" passes
        // and "gzip, chunked" is refused.
        QList<QByteArray> list = codings(transferCoding);
        list.removeAll(QByteArray("identity"));
        if (list != QList<QByteArray> { "chunked" }) {
            mRefusal = Refusal::Coding;
            mRefusalText = QStringLiteral("web answer with Transfer-Encoding %1: aborted")
                               .arg(QString::fromLatin1(transferCoding.mid(1, 32)));
            return false;
        }
        // With chunks a Content-Length does not count, so the total stays unknown.
        mLength = -1;
    } else {
        bool ok = false;
        // A missing, negative or non-numeric Content-Length leaves the length at -1.
        const qint64 announced = length.toLongLong(&ok);
        mLength = ok && announced >= 0 ? announced : -1;
    }
    return true;
}

// Takes one piece of the body, refuses it, or pauses the transfer. A paused piece is not counted,
// because curl delivers it again after resume().
size_t CurlReply::takeBody(const char* data, size_t size)
{
    if (mRefusal != Refusal::None)
        return 0;
    long status = 0;
    curl_easy_getinfo(static_cast<CURL*>(mEasy), CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status > 299) {
        // Not an answer: its body is never read.
        mNotAnAnswer = true;
        // curl reports this as a write error, but onDone() looks at the HTTP status first.
        return 0;
    }
    // Tested before anything is stored: with a limit of 1000 and 900 received, a piece of 100 is
    // taken and one of 101 refused.
    if (qint64(size) > mMaxSize - mReceived) {
        mRefusal = Refusal::TooLong;
        mRefusalText = QStringLiteral("web answer longer than %1 bytes: aborted").arg(mMaxSize);
        return 0;
    }
    // An empty buffer takes even a piece larger than mBufferSize; otherwise the transfer would
    // pause with nothing for the caller to read.
    if (!mBody.isEmpty() && mBody.size() + qint64(size) > mBufferSize) {
        // curl keeps this piece and reads no more until resumed.
        mPaused = true;
        return CURL_WRITEFUNC_PAUSE;
    }
    // A large answer passes through one buffer, not one per read.
    if (mPace == Pace::Transfer && mBody.capacity() < mBufferSize)
        mBody.reserve(int(mBufferSize));
    mBody.append(data, int(size));
    mReceived += qint64(size);
    mFresh = true;
    mTouched = true;
    return size;
}

void CurlReply::takeProgress(qint64 uploaded, qint64 uploadTotal)
{
    // curl calls this also when nothing has moved, and such a call must not count as traffic for
    // the stall timer.
    if (uploaded == mUploaded && uploadTotal == mUploadTotal)
        return;
    mUploaded = uploaded;
    mUploadTotal = uploadTotal;
    mUploadChanged = true;
    mTouched = true;
}

// Emits what the callbacks noted during the last pass: upload progress first, then headers,
// download progress and readyRead.
void CurlReply::afterPass()
{
    if (isFinished() || !mEasy)
        return;
    if (mTouched && !mPaused)
        mStallTimer->start(mStallTimeoutMs);
    mTouched = false;
    // Waiting for the caller is not the server's stall.
    if (mPaused)
        mStallTimer->stop();
    // A slot may delete or abort this reply, so both are checked between the signals.
    QPointer<CurlReply> self(this);
    if (mUploadChanged) {
        mUploadChanged = false;
        const bool sent = operation() == QNetworkAccessManager::PostOperation && mUploadTotal > 0
            && mUploaded >= mUploadTotal;
        // Started once: later progress calls find the timer active and do not extend the limit.
        if (sent && mPace == Pace::Upload && !mAnswerTimer->isActive())
            mAnswerTimer->start(mAnswerTimeLimitMs);
        if (mUploadTotal > 0)
            emit uploadProgress(mUploaded, mUploadTotal);
        if (!self || isFinished())
            return;
    }
    if (mFresh) {
        // Cleared before the signals, so that data arriving during a slot raises it again.
        mFresh = false;
        long status = 0;
        curl_easy_getinfo(static_cast<CURL*>(mEasy), CURLINFO_RESPONSE_CODE, &status);
        // Before the first readyRead, so that the caller can already see status and headers when
        // it reads.
        publishHeaders(int(status));
        if (!self || isFinished())
            return;
        emit downloadProgress(mReceived, mLength);
        if (!self || isFinished())
            return;
        emit readyRead();
    }
}

// Hands the final answer's headers to the base class, once per reply; afterPass() calls it with
// the first data and onDone() for answers without any.
void CurlReply::publishHeaders(int status)
{
    if (mHeadersPublished || status < 200)
        return;
    mHeadersPublished = true;
    setAttribute(QNetworkRequest::HttpStatusCodeAttribute, status);
    setAttribute(QNetworkRequest::HttpReasonPhraseAttribute, mReason);
    for (const auto& header : qAsConst(mHeaders)) {
        const QByteArray name = header.first.toLower();
        // Repeated headers are joined: two Vary lines with a and b become "a, b". Cookies are
        // joined by a line break because they may contain commas themselves.
        if (hasRawHeader(header.first))
            setRawHeader(header.first,
                         rawHeader(header.first) + (name == "set-cookie" ? "\n" : ", ") + header.second);
        else
            setRawHeader(header.first, header.second);
    }
    // The target is passed on as the server sent it, so it may be relative.
    if (status >= 300 && status < 400 && hasRawHeader("Location"))
        setAttribute(QNetworkRequest::RedirectionTargetAttribute, QUrl::fromEncoded(rawHeader("Location")));
    emit metaDataChanged();
}

void CurlReply::resume()
{
    // Cleared first, so that a later read can queue the next resume.
    mResumeQueued = false;
    if (!mPaused || !mEasy || isFinished())
        return;
    // Before the call to curl, which may run takeBody() at once and set the flag again.
    mPaused = false;
    mTouched = true;
    // May hand over the piece curl held at once.
    curl_easy_pause(static_cast<CURL*>(mEasy), CURLPAUSE_CONT);
    // This pass did not come through act(), so what curl just delivered must be handled here.
    if (mMulti)
        mMulti->settle();
}

// Ends the transfer and picks the error in a fixed order: HTTP status, then this class's own
// refusals, then curl's result.
void CurlReply::onDone(int code)
{
    if (isFinished() || !mEasy)
        return;
    const auto result = CURLcode(code);
    CURL* easy = static_cast<CURL*>(mEasy);
    long status = 0;
    long connectStatus = 0;
    // Statuses and error text are read now, because release() destroys the easy handle.
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_getinfo(easy, CURLINFO_HTTP_CONNECTCODE, &connectStatus);
    const QString curlText
        = QString::fromLocal8Bit(mErrorText && mErrorText[0] ? mErrorText : curl_easy_strerror(result));
    // The connection goes before the caller hears of the end.
    release();
    QPointer<CurlReply> self(this);
    publishHeaders(int(status));
    if (!self || isFinished())
        return;

    // The status goes before curl's result: for a 404 with a body takeBody() aborts the transfer,
    // and the caller still gets ContentNotFoundError, not a write error.
    if (status >= 300 || (status >= 100 && status < 200 && result == CURLE_OK)) {
        mBody.clear();
        fail(errorForStatus(int(status)),
             QStringLiteral("Error transferring %1 - server replied: %2")
                 .arg(url().toString(), QString::fromLatin1(mReason)));
        return;
    }
    // To curl a refusal is just a failed write, so mRefusal gives the reason.
    // CURLE_FILESIZE_EXCEEDED comes from curl itself when the announced length is over the limit.
    if (mRefusal != Refusal::None || result == CURLE_FILESIZE_EXCEEDED
        || result == CURLE_BAD_CONTENT_ENCODING) {
        QString text = mRefusalText;
        if (mRefusal == Refusal::None)
            text = result == CURLE_FILESIZE_EXCEEDED
                ? QStringLiteral("web answer longer than %1 bytes: aborted").arg(mMaxSize)
                : QStringLiteral("web answer with an unknown coding: aborted");
        qWarning().noquote() << text;
        mBody.clear();
        fail(mRefusal == Refusal::Framing ? ProtocolFailure : OperationCanceledError, text);
        return;
    }
    if (result != CURLE_OK) {
        const NetworkError error = errorForCurl(result, connectStatus, curlText);
        if (error == TimeoutError || error == ProxyAuthenticationRequiredError || error == ProtocolFailure
            || error == SslHandshakeFailedError)
            qWarning().noquote() << "web request:" << curlText;
        // mBody is kept here, so bytes received before the connection broke can still be read.
        fail(error, curlText);
        return;
    }
    finishAnswer();
}

// The common end of failed requests. Error and finished state are set before the signals, so slots
// see the final state and a second end returns at the top. The reply then deletes itself through
// deleteLater(), so a caller must not keep a plain pointer to it.
void CurlReply::fail(NetworkError code, const QString& text)
{
    if (isFinished())
        return;
    release();
    setError(code, text);
    setFinished(true);
    QPointer<CurlReply> self(this);
    emit errorOccurred(code);
    if (!self)
        return;
    emit finished();
    if (self)
        deleteLater();
}

void CurlReply::finishAnswer()
{
    if (isFinished())
        return;
    setFinished(true);
    QPointer<CurlReply> self(this);
    // The total is what was received, so progress ends at 100 percent even if the length was
    // unknown. An empty answer is reported if its length was announced.
    if (mReceived > 0 || mLength >= 0)
        emit downloadProgress(mReceived, mReceived);
    if (!self)
        return;
    emit readChannelFinished();
    if (!self)
        return;
    emit finished();
    if (self)
        deleteLater();
}

void CurlReply::abort()
{
    // After the end this does nothing, so a finished answer stays readable.
    if (isFinished())
        return;
    // An answer given up is no answer: nothing of it stays to be read.
    mBody.clear();
    fail(OperationCanceledError, QStringLiteral("Operation canceled"));
}

// Cuts the reply off from curl. It may run more than once, as each pointer is cleared after its
// use.
void CurlReply::release()
{
    if (mStallTimer)
        mStallTimer->stop();
    if (mAnswerTimer)
        mAnswerTimer->stop();
    if (mEasy) {
        // The handle has to leave the multi handle before it is cleaned up.
        if (mMulti)
            mMulti->remove(this);
        curl_easy_cleanup(static_cast<CURL*>(mEasy));
        mEasy = nullptr;
    }
    // Freed after the easy handle, which refers to both lists until then.
    curl_slist_free_all(static_cast<curl_slist*>(mHeaderList));
    mHeaderList = nullptr;
    curl_slist_free_all(static_cast<curl_slist*>(mResolveList));
    mResolveList = nullptr;
}

qint64 CurlReply::bytesAvailable() const
{
    // QIODevice knows nothing of mBody, so its size is added here.
    return mBody.size() + QIODevice::bytesAvailable();
}

qint64 CurlReply::readData(char* data, qint64 maxSize)
{
    const qint64 n = qMin<qint64>(maxSize, mBody.size());
    if (n > 0) {
        std::memcpy(data, mBody.constData(), size_t(n));
        mBody.remove(0, int(n));
    }
    // Resumed from the event loop, never inside a read: a caller reading
    // everything would otherwise read the whole transfer in one go.
    if (mPaused && !mResumeQueued && mBody.size() <= mBufferSize / 2) {
        // Resuming waits until the buffer is half empty, which avoids a pause after every small
        // read: with 1000 bytes it happens at 500 or fewer left. The flag keeps several reads from
        // queuing several resumes.
        mResumeQueued = true;
        QMetaObject::invokeMethod(
            this, [this] { resume(); }, Qt::QueuedConnection);
    }
    // -1 marks the end of the data, whereas 0 means that more may still come.
    if (n == 0 && isFinished())
        return -1;
    return n;
}
