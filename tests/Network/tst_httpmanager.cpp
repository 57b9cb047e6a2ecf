/*
 * Runs each request the client offers against servers inside the test process and checks both
 * ends: what went out on the wire, and what the returned reply reports and holds. The client is
 * one shared instance that finds its service through an environment variable, so each test points
 * that variable at its own server before it sends anything. Replies release themselves soon after
 * they finish, which is why the helpers connect handlers at once and copy results out instead of
 * reading the reply later. Ordinary routes come from a scripted server on the test's own event
 * loop, speed tests from one on a second thread, and broken or endless framings from a server that
 * sends raw bytes. Size caps are checked from three sides: the error, the bytes held and the bytes
 * the server got rid of.
 */
#include "HostileHttpServer.h"
#include "HttpBase.h"
#include "HttpManager.h"
#include "LocalHttpServer.h"
#include "LoopWatch.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QPointer>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// Headers stay in the order they arrived and keep their spelling, because the upload test compares
// the list of names as it stands.
struct Part
{
    LocalHttpServer::Headers headers;
    QByteArray body;
    QByteArray header(const QByteArray& name) const
    {
        // The first match wins and letter case is ignored. A missing header and one with an empty
        // value both come back as an empty array, so a caller cannot tell them apart here.
        for (const auto& h : headers) {
            if (h.first.compare(name, Qt::CaseInsensitive) == 0)
                return h.second;
        }
        return QByteArray();
    }
};

// Splits a multipart/form-data body; an empty list when the framing is broken.
QList<Part> parseMultipart(const QByteArray& body, const QByteArray& contentType)
{
    // The 9 added below is the length of "boundary=". Everything after it is taken as the
    // boundary, so the parser relies on that being the last parameter of the Content-Type.
    const int at = contentType.indexOf("boundary=");
    if (at < 0)
        return {};
    QByteArray boundary = contentType.mid(at + 9);
    // The boundary may be sent in quotes; they belong to the header's syntax and do not appear in
    // the body, so they come off before the delimiter is built.
    if (boundary.startsWith('"'))
        boundary = boundary.mid(1, boundary.size() - 2);
    const QByteArray delimiter = "--" + boundary;
    QList<Part> parts;
    // The first delimiter has to open the body. Text in front of it, or no delimiter at all (-1),
    // counts as broken framing.
    int pos = body.indexOf(delimiter);
    if (pos != 0)
        return {};
    // Each round starts with pos on the two dashes of a delimiter. What follows the delimiter
    // decides: two dashes end the body, a line break opens another part, anything else is broken.
    // The loop ends only through one of the returns.
    for (;;) {
        pos += delimiter.size();
        if (body.mid(pos, 2) == "--")
            return parts; // closing delimiter
        if (body.mid(pos, 2) != "\r\n")
            return {};
        pos += 2;
        const int headEnd = body.indexOf("\r\n\r\n", pos);
        // The line break in front of a delimiter belongs to the delimiter, not to the part.
        // Searching for both together also lets a part contain lines that merely start with
        // dashes. A blank line found beyond the next delimiter belongs to a later part, so this
        // one has no proper header block and the whole body is rejected.
        const int next = body.indexOf("\r\n" + delimiter, pos);
        if (headEnd < 0 || next < 0 || headEnd > next)
            return {};
        Part part;
        // Splitting at the line feed leaves a carriage return at the end of each line, which
        // trimmed() removes. Lines without a colon, or with nothing before it, are dropped without
        // failing the parse.
        for (const QByteArray& line : body.mid(pos, headEnd - pos).split('\n')) {
            const QByteArray l = line.trimmed();
            const int colon = l.indexOf(':');
            if (colon > 0)
                part.headers.append({ l.left(colon).trimmed(), l.mid(colon + 1).trimmed() });
        }
        // The 4 is the blank line after the headers. With headEnd at 50 and next at 64, the body
        // starts at 54 and is 10 bytes long.
        part.body = body.mid(headEnd + 4, next - headEnd - 4);
        parts.append(part);
        // Steps over the line break only, so that pos is on the delimiter's dashes again, as the
        // top of the loop expects.
        pos = next + 2;
    }
}

// What a caller sees of a reply; read in its handlers, because the reply is
// released on the next pass of the event loop after it finished.
struct Outcome
{
    // Stays false when the wait ran out. The other fields then keep their defaults, except that
    // body may already hold what was read so far, so callers check this one first.
    bool finished = false;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int status = 0;
    QByteArray body;
};

// drain: read as the answer arrives, else only once it finished.
Outcome waitFinished(QNetworkReply* reply, int timeoutMs = 5000, bool drain = true)
{
    // Shared with the handlers because they can outlive this call: after a timeout the reply may
    // still be running and will write to the outcome later, when a local variable would be gone.
    auto outcome = std::make_shared<Outcome>();
    // Reading empties the reply's buffer. Without draining, nothing is taken before the end, so
    // the reply itself has to hold the whole answer.
    if (drain) {
        QObject::connect(reply, &QNetworkReply::readyRead, reply,
                         [reply, outcome] { outcome->body += reply->readAll(); });
    }
    // Collects everything inside the handler, while the reply surely exists. The wait below may
    // run the event loop far enough to delete it, so callers use the returned copy and not the
    // reply. Bytes that came with the last read are appended here, and status stays 0 when no
    // status line was understood.
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, outcome] {
        outcome->body += reply->readAll();
        outcome->error = reply->error();
        outcome->status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        outcome->finished = true;
    });
    (void)QTest::qWaitFor([&] { return outcome->finished; }, timeoutMs);
    return *outcome;
}

// The most of an answer a reply ever held, as its handlers saw it, and
// whether the reply is still there.
struct Held
{
    // The largest value seen from either source: the bytes waiting in the reply or the running
    // total reported as progress. For a reply that is emptied as it arrives, the total makes this
    // larger than what was ever buffered at one time.
    qint64 most = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    bool finished = false;
    QPointer<QNetworkReply> reply;
};

// Returns at once and never reads from the reply; the caller runs the event loop and looks at the
// result. It must be called before control goes back to the loop, or early signals are missed. The
// handlers share ownership of the result, so it stays valid after the reply is gone.
std::shared_ptr<Held> watchHeld(QNetworkReply* reply)
{
    auto held = std::make_shared<Held>();
    // A guarded pointer: it turns null when the reply is deleted, which is how tests see that the
    // reply released itself.
    held->reply = reply;
    const auto note = [held](qint64 bytes) {
        held->most = qMax(held->most, bytes);
    };
    QObject::connect(reply, &QNetworkReply::readyRead, reply,
                     [reply, note] { note(reply->bytesAvailable()); });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [note](qint64 received, qint64) { note(received); });
    // Takes one more sample, since the last bytes may become available together with the end. The
    // error is copied here because the reply may be deleted before the test looks.
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, held, note] {
        note(reply->bytesAvailable());
        held->error = reply->error();
        held->finished = true;
    });
    return held;
}

// A server answering from a thread of its own, as a real one does: not paced
// by the client's event loop.
class ThreadedServer
{
public:
    // The server is created without a parent, as an object with one cannot be moved to another
    // thread. From here on it is used through blocking calls that run on its own thread. The
    // caller waits for each of them, so they must come from a different thread or they would wait
    // for themselves.
    ThreadedServer()
        : mServer(new LocalHttpServer)
    {
        mServer->moveToThread(&mThread);
        mThread.start();
    }
    ~ThreadedServer()
    {
        // The server has to be deleted on the thread its sockets live in, and while that thread's
        // loop still runs. If quit() came first, this blocking call would wait for a loop that no
        // longer takes calls. wait() then makes sure the thread has ended before its QThread
        // member is destroyed.
        QMetaObject::invokeMethod(
            mServer, [this] { delete mServer; }, Qt::BlockingQueuedConnection);
        mThread.quit();
        mThread.wait();
    }
    bool listen(const QByteArray& path, const LocalHttpServer::Response& response)
    {
        bool listening = false;
        QMetaObject::invokeMethod(
            mServer,
            [&] {
                // Capturing by reference is fine here, since the caller is blocked until this has
                // run. The route is set before listening, so no request can arrive ahead of it.
                mServer->setRoute(path, response);
                listening = mServer->listen();
            },
            Qt::BlockingQueuedConnection);
        // The client is redirected only once the server listens; on failure the variable keeps its
        // former value.
        if (listening)
            qputenv("SLIDEWAND_WEB_BASE", mServer->baseAddress().toUtf8());
        return listening;
    }
    int openConnections()
    {
        // The count is read on the server's thread, so it cannot change halfway through the
        // reading.
        int open = 0;
        QMetaObject::invokeMethod(
            mServer, [&] { open = mServer->openConnectionCount(); }, Qt::BlockingQueuedConnection);
        return open;
    }

private:
    QThread mThread;
    LocalHttpServer* mServer;
};

// Whether this process holds a descriptor open on the file.
bool isHeldOpen(const QString& path)
{
    // The links under /proc/self/fd name the resolved path, so a path that runs through a symbolic
    // link has to be resolved as well before the two are compared. The file must exist for that.
    const QString target = QFileInfo(path).canonicalFilePath();
    const QDir fds(QStringLiteral("/proc/self/fd"));
    // Each open descriptor shows up as a link. The System filter also lists links whose target is
    // not an ordinary path, such as sockets and pipes, which simply fail to match.
    for (const QString& fd : fds.entryList(QDir::NoDotAndDotDot | QDir::System | QDir::Files)) {
        if (QFileInfo(fds.filePath(fd)).symLinkTarget() == target)
            return true;
    }
    return false;
}

} // namespace

// Every test function, and every row of a data table, runs between its own init() and cleanup().
// The client instance, the proxy setting, the environment and the temporary directory outlive a
// single test, so a test that changes one of them either puts it back or relies on init().
class TestHttpManager : public QObject
{
    Q_OBJECT
private:
    // Replaced for each test, so request counts and routes start afresh.
    std::unique_ptr<LocalHttpServer> mServer;
    // Lives as long as the test object, so files written by one test are still there for the next
    // unless removed.
    QTemporaryDir mDir;

    // Gives back a default request when none arrived in time or when there is more than one, so
    // the caller's comparisons have nothing real to match. The count is taken as soon as the first
    // request is in; it does not wait for late extras.
    LocalHttpServer::Request onlyRequest()
    {
        if (!mServer->waitForRequests(1) || mServer->requestCount() != 1)
            return {};
        return mServer->requests().first();
    }

    // Routes the request that the operation names to the response and sends
    // it.
    QNetworkReply* answeredBy(const QString& operation, const LocalHttpServer::Response& response)
    {
        // The route is set before the request is sent, and its path must be the one the client
        // will build from the base address. Any name not matched above the end is treated as a
        // download, which takes a complete address instead of a path under the base.
        if (operation == "findById") {
            mServer->setRoute("/Tavik/ver/findById/3", response);
            return HttpManager::instance()->findById(3);
        }
        if (operation == "uploadFile") {
            mServer->setRoute("/Tavik/f/upload", response);
            return HttpManager::instance()->uploadFile("a.txt", "a", { { "md5", "x" } });
        }
        if (operation == "downloadQrCode") {
            mServer->setRoute("/Tavik/f/dqrc/q", response);
            return HttpManager::instance()->downloadQrCode("q");
        }
        mServer->setRoute("/setup.bin", response);
        return HttpManager::instance()->download(mServer->url("/setup.bin").toString());
    }

private slots:
    // Each server listens at an address of its own, so the variable is set anew every time. This
    // also undoes whatever the previous test left in it.
    void init()
    {
        mServer = std::make_unique<LocalHttpServer>();
        QVERIFY(mServer->listen());
        qputenv("SLIDEWAND_WEB_BASE", mServer->baseAddress().toUtf8());
    }
    void cleanup()
    {
        // The server goes first. The deletions that replies have asked for are then delivered by
        // hand, because they would otherwise wait for an event loop and carry over into the next
        // test.
        mServer.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Covers overrides that are taken over, with the closing slash added when it is missing, and
    // ones that must be ignored: another scheme, no host, text that is no address.
    void baseAddress_data()
    {
        QTest::addColumn<QString>("override");
        QTest::addColumn<QString>("expected"); // empty: the built-in address
        QTest::newRow("whole base") << "http://127.0.0.1:8080/Tavik/"
                                    << "http://127.0.0.1:8080/Tavik/";
        QTest::newRow("slash added") << "http://127.0.0.1:8080/Tavik"
                                     << "http://127.0.0.1:8080/Tavik/";
        QTest::newRow("https") << "https://example.org/Tavik/"
                               << "https://example.org/Tavik/";
        QTest::newRow("not http") << "file:///etc/" << QString();
        QTest::newRow("no host") << "http:///Tavik/" << QString();
        QTest::newRow("garbage") << "::not a url::" << QString();
        QTest::newRow("unset") << QString() << QString();
    }
    void baseAddress()
    {
        QFETCH(QString, override);
        QFETCH(QString, expected);
        // An empty override means that the variable is absent, not present with an empty value.
        if (override.isEmpty())
            qunsetenv("SLIDEWAND_WEB_BASE");
        else
            qputenv("SLIDEWAND_WEB_BASE", override.toUtf8());
        const QUrl base = HttpManager::baseUrl();
        if (!expected.isEmpty()) {
            QCOMPARE(base.toString(), expected);
            return;
        }
        // The built-in address is checked by its shape only: plain http, some host that is not the
        // loopback address used by the override rows, and the service's path. Changing the host
        // therefore does not break this test.
        QCOMPARE(base.scheme(), QString("http"));
        QVERIFY(!base.host().isEmpty());
        QVERIFY(base.host() != QLatin1String("127.0.0.1"));
        QCOMPARE(base.path(), QString("/Tavik/"));
    }

    // Arguments are kept as text and turned into numbers where the operation needs one. The rows
    // fix the exact request target: -1 is passed on unchanged, a space becomes %20, and a full
    // address ends up outside the service's path.
    void getRequests_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QByteArray>("target");
        QTest::newRow("findById 7") << "findById"
                                    << "7" << QByteArray("/Tavik/ver/findById/7");
        QTest::newRow("findById -1") << "findById"
                                     << "-1" << QByteArray("/Tavik/ver/findById/-1");
        QTest::newRow("findByNumber") << "findByNumber"
                                      << "2.0.4" << QByteArray("/Tavik/ver/findByNumber/2.0.4");
        QTest::newRow("downloadById") << "downloadById"
                                      << "12" << QByteArray("/Tavik/ver/downloadById/12");
        QTest::newRow("qr code") << "downloadQrCode"
                                 << "f-9" << QByteArray("/Tavik/f/dqrc/f-9");
        QTest::newRow("qr code with space") << "downloadQrCode"
                                            << "a b" << QByteArray("/Tavik/f/dqrc/a%20b");
        QTest::newRow("absolute download") << "download"
                                           << "/files/setup.exe" << QByteArray("/files/setup.exe");
    }
    void getRequests()
    {
        QFETCH(QString, operation);
        QFETCH(QString, argument);
        QFETCH(QByteArray, target);
        HttpManager* http = HttpManager::instance();
        QVERIFY(http);
        QNetworkReply* reply = nullptr;
        if (operation == "findById")
            reply = http->findById(argument.toInt());
        else if (operation == "findByNumber")
            reply = http->findByNumber(argument);
        else if (operation == "downloadById")
            reply = http->downloadById(argument.toInt());
        else if (operation == "downloadQrCode")
            reply = http->downloadQrCode(argument);
        else
            reply = http->download(mServer->url(argument).toString());
        QVERIFY(reply);
        // No route is set, because only the request matters here. An answer with an error status
        // satisfies this wait as well as a good one.
        QVERIFY(waitFinished(reply).finished);

        const LocalHttpServer::Request request = onlyRequest();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.target, target);
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        // What arrives is what is counted against the cap: nothing compressed.
        QCOMPARE(request.header("Accept-Encoding"), QByteArray("identity"));
        QVERIFY(request.body.isEmpty());
        QVERIFY(!request.hasHeader("Cookie"));
    }

    void uploadMultipart()
    {
        // The subdirectory shows that only the last part of the path is sent: the expected file
        // name below is "notes.txt", without "sub/".
        QVERIFY(QDir(mDir.path()).mkpath("sub"));
        const QString path = mDir.filePath("sub/notes.txt");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("changed on disk since it was read");
        file.close();
        mServer->setRoute("/Tavik/f/upload", LocalHttpServer::Response::json(R"({"errCode":0})"));

        // A QMap runs through its keys in sorted order whatever order they are written in, so the
        // parts to expect are count, md5, name. The number 12 has to arrive as the text "12" and
        // the non-ASCII name as UTF-8.
        const QMap<QString, QVariant> fields { { "md5", QStringLiteral("9a0364b9e99bb480dd25e1f0284c8555") },
                                               { "count", 12 },
                                               { "name", QStringLiteral("名字 ü") } };
        // The bytes given are sent, not what the file holds by then.
        const Outcome outcome = waitFinished(
            HttpManager::instance()->uploadFile(path, "hello\r\n--not a boundary\r\n", fields));
        QVERIFY(outcome.finished);
        QCOMPARE(outcome.error, QNetworkReply::NoError);

        const LocalHttpServer::Request request = onlyRequest();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.target, QByteArray("/Tavik/f/upload"));
        QCOMPARE(request.header("Accept-Encoding"), QByteArray("identity"));
        const QByteArray contentType = request.header("Content-Type");
        QVERIFY2(contentType.startsWith("multipart/form-data; boundary="), contentType.constData());

        const QList<Part> parts = parseMultipart(request.body, contentType);
        // One file and three fields. Broken framing would give 0 here, which also keeps the
        // indexing below within the list.
        QCOMPARE(parts.size(), 4);
        // The file first, then the texts in key order.
        const QList<QByteArray> expectedHeaders { "Content-Type", "Content-Disposition" };
        // Compares names, their order and their spelling in one go, so an extra header in any part
        // fails too.
        for (const Part& part : parts) {
            QList<QByteArray> names;
            for (const auto& h : part.headers)
                names.append(h.first);
            QCOMPARE(names, expectedHeaders);
        }
        QCOMPARE(parts[0].header("Content-Type"), QByteArray("text/plain"));
        QCOMPARE(parts[0].header("Content-Disposition"),
                 QByteArray(R"(form-data; name="file"; filename="notes.txt")"));
        // The content has a line break followed by dashes, as a delimiter does, and ends in a line
        // break of its own. Both must survive, since only the full boundary separates parts.
        QCOMPARE(parts[0].body, QByteArray("hello\r\n--not a boundary\r\n"));
        QCOMPARE(parts[1].header("Content-Disposition"), QByteArray(R"(form-data; name="count")"));
        QCOMPARE(parts[1].header("Content-Type"), QByteArray("text/plain"));
        QCOMPARE(parts[1].body, QByteArray("12"));
        QCOMPARE(parts[2].header("Content-Disposition"), QByteArray(R"(form-data; name="md5")"));
        QCOMPARE(parts[2].body, QByteArray("9a0364b9e99bb480dd25e1f0284c8555"));
        QCOMPARE(parts[3].header("Content-Disposition"), QByteArray(R"(form-data; name="name")"));
        QCOMPARE(parts[3].body, QStringLiteral("名字 ü").toUtf8());
    }

    // File names come from the local disk; a quote or a line break in one
    // must not end the parameter or the header.
    void uploadFileNames_data()
    {
        // The create column says whether a file of that name is put on disk first. The row without
        // one shows that the upload needs only the name and the bytes it is handed. In the last
        // row the quote turns into %22 and the line feed into %0A, so the header stays on one
        // line.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("create");
        QTest::addColumn<QByteArray>("disposition");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("no file, no bytes")
            << "gone.bin" << false << QByteArray(R"(form-data; name="file"; filename="gone.bin")")
            << QByteArray();
        QTest::newRow("utf-8 name") << QString::fromUtf8("报告.txt") << true
                                    << QByteArray("form-data; name=\"file\"; filename=\"")
                + QString::fromUtf8("报告.txt").toUtf8() + "\""
                                    << QByteArray("x");
        QTest::newRow("quote and newline")
            << "a\"b\nc.txt" << true << QByteArray(R"(form-data; name="file"; filename="a%22b%0Ac.txt")")
            << QByteArray("x");
    }
    void uploadFileNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, create);
        QFETCH(QByteArray, disposition);
        QFETCH(QByteArray, body);
        const QString path = mDir.filePath(name);
        if (create) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(body);
        }
        QVERIFY(waitFinished(HttpManager::instance()->uploadFile(path, body, { { "md5", "0" } })).finished);
        const LocalHttpServer::Request request = onlyRequest();
        const QList<Part> parts = parseMultipart(request.body, request.header("Content-Type"));
        QCOMPARE(parts.size(), 2);
        QCOMPARE(parts[0].header("Content-Disposition"), disposition);
        QCOMPARE(parts[0].body, body);
        QCOMPARE(parts[1].header("Content-Disposition"), QByteArray(R"(form-data; name="md5")"));
        // The directory is shared by all rows, so the file is taken away again. Where none was
        // created this does nothing.
        QFile::remove(path);
    }

    // The client hands every 2xx answer to the caller as it came; any other
    // status is a failure whose body is never data.
    void answers_data()
    {
        using R = LocalHttpServer::Response;
        QTest::addColumn<R>("response");
        QTest::addColumn<bool>("networkError");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // Sent without a length, so the client learns the size only by counting. Exactly the limit
        // must still pass, which makes the limit inclusive.
        const QByteArray big(int(HttpManager::MaxRecordReplySize), 'z'); // the most a record may have
        QTest::newRow("json") << R::json(R"({"errCode":0})") << false << 200
                              << QByteArray(R"({"errCode":0})");
        QTest::newRow("html with 200")
            << R::html("<html>hi</html>") << false << 200 << QByteArray("<html>hi</html>");
        // The server does send "boom", yet the caller is to see an empty body. The status is still
        // readable next to the error.
        QTest::newRow("500") << R::withStatus(500, "boom") << true << 500 << QByteArray();
        QTest::newRow("404") << R::withStatus(404) << true << 404 << QByteArray();
        QTest::newRow("no length") << R::noLength(big) << false << 200 << big;
        QTest::newRow("slow drip") << R::drip("abcdefghij", 3, 20) << false << 200
                                   << QByteArray("abcdefghij");
        QTest::newRow("drip, no length")
            << R::drip("abcdefghij", 4, 20, false) << false << 200 << QByteArray("abcdefghij");
    }
    void answers()
    {
        QFETCH(LocalHttpServer::Response, response);
        QFETCH(bool, networkError);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        mServer->setRoute("/Tavik/ver/findById/3", response);
        const Outcome outcome = waitFinished(HttpManager::instance()->findById(3));
        QVERIFY(outcome.finished);
        // Only whether there was an error is compared, not which one.
        QCOMPARE(outcome.error != QNetworkReply::NoError, networkError);
        QCOMPARE(outcome.status, status);
        QCOMPARE(outcome.body, body);
    }

    // Each kind of answer has its limit; past it the request is aborted and
    // ends as a failed one, and the client stops taking the server's bytes.
    void answerLimits_data()
    {
        using R = LocalHttpServer::Response;
        QTest::addColumn<QString>("operation");
        QTest::addColumn<R>("response");
        QTest::addColumn<bool>("refused");
        const qint64 record = HttpManager::MaxRecordReplySize;
        const qint64 picture = HttpManager::MaxQrCodeReplySize;
        // A two-byte body with a length written in by hand that is one over the limit. The
        // expected error is the one for a request the client gave up itself; an answer that merely
        // ended too soon reports a closed connection instead, as the framing rows show.
        R announced = R::noLength("{}");
        announced.header("Content-Length", QByteArray::number(record + 1));

        // Content does not matter at this level, only size, so blanks will do. These rows sit on
        // both sides of the limit: record bytes pass, record + 1 bytes are refused.
        QTest::newRow("record at its limit") << "findById" << R::json(QByteArray(int(record), ' ')) << false;
        QTest::newRow("record a byte over")
            << "findById" << R::json(QByteArray(int(record) + 1, ' ')) << true;
        QTest::newRow("record over, no length")
            << "findById" << R::noLength(QByteArray(int(record) + 1, ' ')) << true;
        QTest::newRow("record announced over") << "findById" << announced << true;
        QTest::newRow("endless record") << "findById" << R::endless(QByteArray(4096, '[')) << true;
        QTest::newRow("upload answer endless") << "uploadFile" << R::endless(QByteArray(4096, '[')) << true;
        QTest::newRow("picture at its limit")
            << "downloadQrCode" << R::bytes(QByteArray(int(picture), 'p'), "image/png") << false;
        QTest::newRow("endless picture")
            << "downloadQrCode" << R::endless(QByteArray(4096, 'p'), "image/svg+xml") << true;
    }
    void answerLimits()
    {
        QFETCH(QString, operation);
        QFETCH(LocalHttpServer::Response, response);
        QFETCH(bool, refused);
        QNetworkReply* reply = answeredBy(operation, response);
        // Read at the end, as the callers of these answers do.
        const Outcome outcome = waitFinished(reply, 30000, false);
        QVERIFY(outcome.finished);
        // For answers within the limit the body must be complete, byte for byte, although nothing
        // was read before the end.
        if (!refused) {
            QCOMPARE(outcome.error, QNetworkReply::NoError);
            QCOMPARE(outcome.body, response.body);
            return;
        }
        QCOMPARE(outcome.error, QNetworkReply::OperationCanceledError);
        // One loose bound serves every operation in the table: twice the picture limit.
        QVERIFY(outcome.body.size() <= 2 * HttpManager::MaxQrCodeReplySize);
        // The connection is given up, so an endless server stops too.
        QTRY_COMPARE_WITH_TIMEOUT(mServer->openConnectionCount(), 0, 30000);
        // Counts what the server handed over, including bytes that stopped in socket buffers,
        // hence the wide margin of 64 MiB. An endless answer that was still being taken would pass
        // it sooner or later.
        QVERIFY2(mServer->bodyBytesSent() < 64 * 1024 * 1024,
                 qPrintable(QString::number(mServer->bodyBytesSent())));
    }

    // The client asks for the answer as it is and takes nothing else: a
    // compressed answer counts as failed, small or large, and what it held is
    // never more than the cap, however far the bytes would inflate. The reply
    // goes at once.
    void compressedAnswers_data()
    {
        using R = LocalHttpServer::Response;
        QTest::addColumn<QString>("operation");
        QTest::addColumn<R>("response");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<qint64>("cap");
        const qint64 record = HttpManager::MaxRecordReplySize;
        const QByteArray small = R"({"errCode":0,"data":{"id":3}})";
        // 32 MiB of blanks, which shrink to very little on the wire. Unpacking them would go far
        // beyond what the rows allow to be held.
        const QByteArray bomb(32 * 1024 * 1024, ' '); // a few dozen kilobytes compressed
        R identity = R::json(small);
        // "identity" means no encoding at all, so naming it openly must not lead to a refusal.
        identity.header("Content-Encoding", "identity");

        QTest::newRow("small gzip record") << "findById" << R::compressed(small, "gzip") << true << record;
        QTest::newRow("small deflate record")
            << "findById" << R::compressed(small, "deflate") << true << record;
        QTest::newRow("gzip record bomb") << "findById" << R::compressed(bomb, "gzip") << true << record;
        QTest::newRow("gzip upload answer") << "uploadFile" << R::compressed(bomb, "gzip") << true << record;
        QTest::newRow("gzip picture bomb") << "downloadQrCode" << R::compressed(bomb, "gzip", "image/png")
                                           << true << HttpManager::MaxQrCodeReplySize;
        QTest::newRow("gzip installer bomb")
            << "download" << R::compressed(bomb, "gzip", "application/octet-stream") << true
            << HttpManager::InstallerReadBufferSize;
        QTest::newRow("identity said aloud") << "findById" << identity << false << record;
    }
    void compressedAnswers()
    {
        QFETCH(QString, operation);
        QFETCH(LocalHttpServer::Response, response);
        QFETCH(bool, refused);
        QFETCH(qint64, cap);
        QNetworkReply* reply = answeredBy(operation, response);
        // Watches without reading, so that the reply keeps whatever it takes in and the highest
        // figure is a true measure of what it let through.
        const auto held = watchHeld(reply);
        QTRY_VERIFY_WITH_TIMEOUT(held->finished, 30000);
        // One byte beyond the limit is allowed for, in line with the other checks of held bytes.
        QVERIFY2(held->most <= cap + 1, qPrintable(QString::number(held->most)));
        if (!refused) {
            QCOMPARE(held->error, QNetworkReply::NoError);
            return;
        }
        QCOMPARE(held->error, QNetworkReply::OperationCanceledError);
        QTRY_VERIFY(held->reply.isNull());
    }

    // The cap holds from the first byte for every request, the upload's POST
    // as much as a GET, even when the server sends faster than the client's
    // event loop takes the bytes.
    void endlessAnswerFromAFastServer_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::newRow("version record") << "findById";
        QTest::newRow("upload answer") << "uploadFile";
    }
    void endlessAnswerFromAFastServer()
    {
        QFETCH(QString, operation);
        // Replaces the server from init() for this test by overwriting the base address. The
        // server on the test's own thread stays idle.
        ThreadedServer server;
        const bool upload = operation == "uploadFile";
        QVERIFY(server.listen(upload ? "/Tavik/f/upload" : "/Tavik/ver/findById/3",
                              LocalHttpServer::Response::endless(QByteArray(64 * 1024, '['))));
        QNetworkReply* reply = upload ? HttpManager::instance()->uploadFile("a.txt", "a", { { "md5", "x" } })
                                      : HttpManager::instance()->findById(3);
        const auto held = watchHeld(reply);
        QTRY_VERIFY_WITH_TIMEOUT(held->finished, 60000);
        QCOMPARE(held->error, QNetworkReply::OperationCanceledError);
        QVERIFY2(held->most <= HttpManager::MaxRecordReplySize + 1, qPrintable(QString::number(held->most)));
        // Nobody here deletes the reply. It has to go by itself after the failure, and its
        // connection has to close as well, which the next check asks of the server's thread.
        QTRY_VERIFY(held->reply.isNull());
        QTRY_COMPARE_WITH_TIMEOUT(server.openConnections(), 0, 30000);
    }

    // Framings a server may use, read to the very body they frame; broken
    // ones fail, and a body past the cap fails however it is framed.
    void framings_data()
    {
        // Each raw value is the entire answer as it goes over the wire, so a row controls every
        // line break and length. The body column is what must be readable at the end, even for
        // some failures.
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<int>("error");
        QTest::addColumn<QByteArray>("body");
        const QByteArray ok = "HTTP/1.1 200 OK\r\n";
        const QByteArray chunked = ok + "Transfer-Encoding: chunked\r\n\r\n";
        // Two of these make up exactly the limit as long as the limit is an even number; with an
        // odd one the "up to the cap" row would be a byte short and the next row would no longer
        // go past it.
        const QByteArray half(int(HttpManager::MaxRecordReplySize / 2), 'h');
        // Chunk sizes are written in hexadecimal: ten bytes would be "a", a line break, the bytes
        // and another line break.
        const QByteArray halfChunk = QByteArray::number(half.size(), 16) + "\r\n" + half + "\r\n";
        const int none = QNetworkReply::NoError;
        const int canceled = QNetworkReply::OperationCanceledError;

        // The chunk sizes 5 and 6 cover "hello" and " world" with its leading blank. The note
        // after the semicolon and the line behind the final zero chunk must not leak into the
        // body.
        QTest::newRow("chunks, an extension, a trailer")
            << chunked + "5\r\nhello\r\n6;note=1\r\n world\r\n0\r\nX-Trailer: t\r\n\r\n"
            << none << QByteArray("hello world");
        QTest::newRow("upper-case chunk size") << chunked + "A\r\n0123456789\r\n0\r\n\r\n"
                                               << none << QByteArray("0123456789");
        QTest::newRow("chunks up to the cap") << chunked + halfChunk + halfChunk + "0\r\n\r\n"
                                              << none << half + half;
        QTest::newRow("chunks a byte past the cap") << chunked + halfChunk + halfChunk + "1\r\nx\r\n0\r\n\r\n"
                                                    << canceled << QByteArray();
        QTest::newRow("an interim answer first")
            << "HTTP/1.1 100 Continue\r\n\r\n" + ok + "Content-Length: 2\r\n\r\nok" << none
            << QByteArray("ok");
        QTest::newRow("HTTP/1.0 up to the close")
            << QByteArray("HTTP/1.0 200 OK\r\n\r\nclosed") << none << QByteArray("closed");
        QTest::newRow("bare line feeds")
            << QByteArray("HTTP/1.1 200 OK\nContent-Length: 3\n\nabc") << none << QByteArray("abc");
        QTest::newRow("broken chunk size") << chunked + "zz\r\nhello\r\n0\r\n\r\n"
                                           << int(QNetworkReply::ProtocolFailure) << QByteArray();
        // Ten bytes are promised and five come. The request fails, but the five that arrived
        // remain readable, and the same holds for the chunk below, whose size "a" also means ten.
        QTest::newRow("cut short") << ok + "Content-Length: 10\r\n\r\nabcde"
                                   << int(QNetworkReply::RemoteHostClosedError) << QByteArray("abcde");
        QTest::newRow("chunk cut short")
            << chunked + "a\r\nabcde" << int(QNetworkReply::RemoteHostClosedError) << QByteArray("abcde");
        // The framing is well formed here; it is the coding that the client does not take. That is
        // why the error is a cancelled request and not a protocol failure.
        QTest::newRow("another transfer coding")
            << ok + "Transfer-Encoding: gzip, chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n"
            << canceled << QByteArray();
        QTest::newRow("no status line")
            << QByteArray("hello\r\n\r\n") << int(QNetworkReply::ProtocolFailure) << QByteArray();
        // Folded lines are taken as one value; an HTTP/1.0 answer has no
        // transfer codings, so one that names them is broken, not chunked.
        QTest::newRow("a folded header line")
            << ok + "X-Note: a\r\n  b\r\nContent-Length: 2\r\n\r\nok" << none << QByteArray("ok");
        QTest::newRow("HTTP/1.0 with Transfer-Encoding")
            << QByteArray("HTTP/1.0 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n")
            << int(QNetworkReply::ProtocolFailure) << QByteArray();
    }
    void framings()
    {
        QFETCH(QByteArray, raw);
        QFETCH(int, error);
        QFETCH(QByteArray, body);
        HostileHttpServer server(raw);
        QVERIFY(server.start());
        qputenv("SLIDEWAND_WEB_BASE", server.baseAddress().toUtf8());
        // Read only at the end, so the comparison of the body also shows what the reply keeps
        // after a failure.
        const Outcome outcome = waitFinished(HttpManager::instance()->findById(3), 15000, false);
        QVERIFY(outcome.finished);
        QCOMPARE(int(outcome.error), error);
        QCOMPARE(outcome.body, body);
    }

    // Hostile answers in every framing, on every request: each request ends
    // with an error, however the answer is framed or stalls, holding no more
    // than its cap (the installer, read as it arrives, no more than its read
    // buffer), the server's bytes stop soon after the cap, and the event loop
    // keeps turning throughout.
    void hostileAnswers_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("answer");
        const QList<QPair<const char*, QString>> operations { { "version record", "findById" },
                                                              { "upload answer", "uploadFile" },
                                                              { "QR picture", "downloadQrCode" },
                                                              { "installer", "download" } };
        // Every operation is crossed with every answer the server can give, so a new kind of
        // answer is tested on all four requests without a change here. The enum value travels
        // through the table as an int.
        const auto answers = HostileHttpServer::everyHostileAnswer();
        for (const auto& operation : operations) {
            for (const auto& answer : answers) {
                QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(operation.first, answer.first)))
                    << operation.second << int(answer.second);
            }
        }
    }
    void hostileAnswers()
    {
        QFETCH(QString, operation);
        QFETCH(int, answer);
        // A stalled answer would otherwise hold each row for the usual 30 seconds. The setting is
        // not tied to one request, so the guard puts it back even when a failed check leaves the
        // function early.
        HttpBase::setStallTimeoutMs(1000);
        const auto restore = qScopeGuard([] { HttpBase::setStallTimeoutMs(30000); });
        HostileHttpServer server { HostileHttpServer::Answer(answer) };
        QVERIFY(server.start());
        qputenv("SLIDEWAND_WEB_BASE", server.baseAddress().toUtf8());
        const bool installer = operation == "download";
        // Two limits matter from here on: cap is for the whole answer, heldCap for what may wait
        // unread at one moment. They differ only for the installer, which is read as it arrives.
        const qint64 cap = operation == "downloadQrCode" ? HttpManager::MaxQrCodeReplySize
            : installer                                  ? HttpManager::MaxInstallerReplySize
                                                         : HttpManager::MaxRecordReplySize;
        const qint64 heldCap = installer ? HttpManager::InstallerReadBufferSize : cap;

        // Taken before the request exists, so that the difference further down covers building it
        // as well as receiving the answer.
        const qint64 peakBefore = peakResidentKiB();
        LoopWatch loop;
        QElapsedTimer clock;
        clock.start();
        QNetworkReply* reply = operation == "findById" ? HttpManager::instance()->findById(3)
            : operation == "uploadFile"
            ? HttpManager::instance()->uploadFile("a.txt", "a", { { "md5", "x" } })
            : operation == "downloadQrCode"
            ? HttpManager::instance()->downloadQrCode("q")
            : HttpManager::instance()->download(server.url("/setup.bin").toString());
        // Connected ahead of the handlers below. Handlers on the same signal run in the order they
        // were connected, so this one sees the bytes before the installer's are taken out.
        const auto held = watchHeld(reply);
        // What waits unread in the reply; the installer's caller takes the
        // bytes as they come, the others read at the end.
        auto buffered = std::make_shared<qint64>(0);
        auto drained = std::make_shared<qint64>(0);
        connect(reply, &QNetworkReply::readyRead, reply, [=] {
            *buffered = qMax(*buffered, reply->bytesAvailable());
            // The buffer is measured first and emptied afterwards; the other way round it would
            // always look empty.
            if (installer)
                *drained += reply->readAll().size();
        });
        connect(reply, &QNetworkReply::finished, reply,
                [=] { *buffered = qMax(*buffered, reply->bytesAvailable()); });
        // Figures first, so that a request that never ends shows how far it got.
        // A loop of its own: QTest's waits nap between passes, which would
        // pace the transfer rather than the client.
        QEventLoop wait;
        // A ceiling for requests that never end. The loop then returns anyway and the figures are
        // still printed before the check on ended fails.
        QTimer::singleShot(120000, &wait, &QEventLoop::quit);
        // Queued, so that the loop stops only after the direct handlers of the same signal have
        // run and held->finished has been set.
        connect(reply, &QNetworkReply::finished, &wait, &QEventLoop::quit, Qt::QueuedConnection);
        wait.exec();
        const bool ended = held->finished;
        const qint64 elapsed = clock.elapsed();
        // The connection may close a little after the request has ended, and the server needs a
        // running event loop to notice.
        const bool closed = QTest::qWaitFor([&] { return server.openConnectionCount() == 0; }, 30000);
        const qint64 peakGrowthKiB = peakResidentKiB() - peakBefore;
        qInfo().noquote() << QStringLiteral(
                                 "%1 after %2 ms (error %3), sent %4 B, read %5 B, held at most %6 B, "
                                 "peak +%7 KiB, longest loop gap %8 ms")
                                 .arg(ended ? "ended" : "still open")
                                 .arg(elapsed)
                                 .arg(int(held->error))
                                 .arg(server.bytesSent())
                                 .arg(held->most)
                                 .arg(*buffered)
                                 .arg(peakGrowthKiB)
                                 .arg(loop.longestGapMs());
        QVERIFY(ended);
        QVERIFY(closed);
        QVERIFY(held->error != QNetworkReply::NoError);
        // What waited at one moment is held against heldCap, while the next two checks are about
        // totals over the whole request. held->most includes the progress figures, so it also
        // counts bytes already read.
        QVERIFY2(*buffered <= heldCap + 1, qPrintable(QString::number(*buffered)));
        QVERIFY(held->most <= cap + 1); // in all
        QVERIFY(*drained <= cap + 1);
        // What the server got out before the client gave up: the cap and what
        // the sockets on both sides hold.
        QVERIFY2(server.bytesSent() <= cap + 16 * 1024 * 1024,
                 qPrintable(QString::number(server.bytesSent())));
        // Both sides are in KiB, so the bound is 64 MiB.
        if (!installer)
            QVERIFY2(peakGrowthKiB < 64 * 1024, qPrintable(QString::number(peakGrowthKiB)));
        // Far above any scheduling noise, far below a stalled window.
        QVERIFY2(loop.longestGapMs() < 2000, qPrintable(QString::number(loop.longestGapMs())));
        QTRY_VERIFY(held->reply.isNull());
    }

    void redirectNotFollowed()
    {
        // The second route exists and would answer properly, so a followed redirect would show as
        // status 200, a body and a second request.
        mServer->setRoute("/Tavik/ver/findById/1",
                          LocalHttpServer::Response::redirect("/Tavik/ver/findById/2"));
        mServer->setRoute("/Tavik/ver/findById/2", LocalHttpServer::Response::json(R"({"errCode":0})"));
        const Outcome outcome = waitFinished(HttpManager::instance()->findById(1));
        QVERIFY(outcome.finished);
        QCOMPARE(outcome.status, 302);
        QVERIFY(outcome.body.isEmpty());
        // Gives a second request time to arrive; without the pause the count could be 1 merely
        // because it was read too early.
        QTest::qWait(100);
        QCOMPARE(mServer->requestCount(), 1);
    }

    void neverAnsweredStaysOpenUntilAborted()
    {
        mServer->setRoute("/Tavik/ver/findById/4", LocalHttpServer::Response::never());
        QPointer<QNetworkReply> reply = HttpManager::instance()->findById(4);
        QVERIFY(mServer->waitForRequests(1));
        // Long enough to show that silence alone does not end a request at once, and far below the
        // stall timeout of 30 seconds that the hostile-answer test restores.
        QTest::qWait(300);
        QVERIFY(reply);
        QVERIFY(!reply->isFinished());
        // Created before the abort, because finished is expected during the call to abort()
        // itself: the count is read directly afterwards, with no event loop in between. The reply
        // is still there for the error to be read, since its deletion waits for the loop.
        QSignalSpy finished(reply.data(), &QNetworkReply::finished);
        reply->abort();
        QCOMPARE(finished.count(), 1);
        QCOMPARE(reply->error(), QNetworkReply::OperationCanceledError);
        QTRY_VERIFY(reply.isNull()); // the reply releases itself
    }

    void requestsShareNothing()
    {
        // The first answer sets a cookie valid for every path on this host, so a shared cookie
        // store would send it along with the second request.
        mServer->setRoute("/Tavik/ver/findById/1",
                          LocalHttpServer::Response::json("{}").header("Set-Cookie", "session=abc; Path=/"));
        mServer->setRoute("/Tavik/ver/findById/2", LocalHttpServer::Response::never());
        QPointer<QNetworkReply> first = HttpManager::instance()->findById(1);
        QVERIFY(waitFinished(first).finished);
        QPointer<QNetworkReply> second = HttpManager::instance()->findById(2);
        QVERIFY(mServer->waitForRequests(2));
        // The first reply disappears while the second is still waiting, which must not touch the
        // second one.
        QTRY_VERIFY(first.isNull());
        QVERIFY(second);
        QVERIFY(!second->isFinished());

        const auto requests = mServer->requests();
        QVERIFY(!requests[1].hasHeader("Cookie"));
        // The two requests came in on different connections, so no connection is kept and used
        // again.
        QVERIFY(requests[0].connection != requests[1].connection);
        second->abort();
    }

    // The upload carries the bytes it was given: the file is not opened, so
    // nothing it becomes on disk meanwhile reaches the service.
    void uploadHoldsNoFile()
    {
        const QString path = mDir.filePath("upload.bin");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'u'));
        QVERIFY(isHeldOpen(path)); // shows the probe works
        file.close();
        // An answer that never comes keeps the upload in progress, so the probe below looks while
        // the request is still alive and not after everything has been released.
        mServer->setRoute("/Tavik/f/upload", LocalHttpServer::Response::never());
        QPointer<QNetworkReply> reply
            = HttpManager::instance()->uploadFile(path, QByteArray(4096, 'u'), { { "md5", "x" } });
        QVERIFY(mServer->waitForRequests(1));
        QVERIFY(!isHeldOpen(path));
        reply->abort();
        QTRY_VERIFY(reply.isNull());
    }

    // The program-wide proxy carries requests for other hosts: a plain one
    // goes to it whole, named by its full address.
    void proxyCarriesOtherHosts()
    {
        // The test's own server plays the proxy. The host in the base address ends in .invalid, a
        // reserved name that never resolves, so an answer can only have come by way of the proxy.
        QNetworkProxy::setApplicationProxy(
            QNetworkProxy(QNetworkProxy::HttpProxy, "127.0.0.1", mServer->port()));
        const auto restore = qScopeGuard([] { QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy); });
        qputenv("SLIDEWAND_WEB_BASE", "http://web.invalid/Tavik/");
        // A request to a proxy names the full address in its first line, so the route is keyed by
        // that instead of by the path.
        mServer->setRoute("http://web.invalid/Tavik/ver/findById/6", LocalHttpServer::Response::json("{}"));
        const Outcome outcome = waitFinished(HttpManager::instance()->findById(6));
        QVERIFY(outcome.finished);
        QCOMPARE(outcome.error, QNetworkReply::NoError);
        QCOMPARE(outcome.body, QByteArray("{}"));
        const LocalHttpServer::Request request = onlyRequest();
        QCOMPARE(request.target, QByteArray("http://web.invalid/Tavik/ver/findById/6"));
        QCOMPARE(request.header("Host"), QByteArray("web.invalid"));
    }

    // A configured proxy must not carry requests meant for this machine.
    void loopbackBypassesProxy()
    {
        // Finds a port that nothing listens on: the system picks a free one, and closing the
        // socket leaves it unused. A request sent to this proxy would be refused, so success means
        // that the proxy was passed by.
        QTcpServer deadProxy;
        QVERIFY(deadProxy.listen(QHostAddress::LocalHost, 0));
        const quint16 proxyPort = deadProxy.serverPort();
        deadProxy.close();
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, "127.0.0.1", proxyPort));

        mServer->setRoute("/Tavik/ver/findById/5", LocalHttpServer::Response::json("{}"));
        const Outcome outcome = waitFinished(HttpManager::instance()->findById(5));
        // Reset before the checks, since a failing one returns from the function and would leave
        // the dead proxy in place for later tests.
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        QVERIFY(outcome.finished);
        QCOMPARE(outcome.error, QNetworkReply::NoError);
        QCOMPARE(mServer->requestCount(), 1);
    }
};

// Starts a core application without a GUI, which is enough for the event loop and the network. The
// include after it is needed because the class with Q_OBJECT is defined in a source file and not
// in a header.
QTEST_GUILESS_MAIN(TestHttpManager)
#include "tst_httpmanager.moc"
