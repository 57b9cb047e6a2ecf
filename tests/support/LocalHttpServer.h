#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>

class QTcpServer;

// A small HTTP/1.1 server for tests, in the test's own process, listening on
// 127.0.0.1 at a port the system picks. It records every request it receives
// (line, headers in arrival order, body, which connection it came on) and
// answers from canned routes, including deliberately bad answers. Large and
// endless bodies go out as the client takes them, so the server's own memory
// stays small.
//
//   LocalHttpServer server;
//   QVERIFY(server.listen());
//   qputenv("SLIDEWAND_WEB_BASE", server.baseAddress().toUtf8());
//   server.setRoute("/Tavik/ver/findById/7", LocalHttpServer::Response::json(R"({"errCode":0})"));
//   ... start a request ...
//   QVERIFY(server.waitForRequests(1));
//   QCOMPARE(server.requests().at(0).header("Content-Type"), QByteArray("application/json"));
//
// Requests are expected with a Content-Length body or none (what the web client
// sends); routes match the request path without its query, exactly. An
// unknown path gets 404.
class LocalHttpServer : public QObject
{
    Q_OBJECT
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    struct Request
    {
        QByteArray method; // "GET"
        QByteArray target; // as sent, e.g. "/Tavik/ver/findById/7?x=1"
        QByteArray version; // "HTTP/1.1"
        Headers headers; // names and values as sent, in order
        QByteArray body;
        int connection = 0; // 1 for the first accepted connection, 2 for the next...

        QByteArray path() const; // target without the query
        QByteArray header(const QByteArray& name) const; // first match, any case; empty if none
        bool hasHeader(const QByteArray& name) const;
        QList<QByteArray> headerNames() const;
    };

    struct Response
    {
        int status = 200;
        QByteArray reason = "OK";
        Headers headers;
        QByteArray body;
        bool sendLength = true; // false: no Content-Length, the end is the close
        int chunkSize = 0; // > 0: the body goes out this many bytes ...
        int intervalMs = 0; // ... every intervalMs
        bool neverAnswer = false;
        bool repeatBody = false; // body sent again and again until the client goes

        Response& header(const QByteArray& name, const QByteArray& value);

        // 200 with a JSON body.
        static Response json(const QByteArray& body);
        // 200 with an HTML page.
        static Response html(const QByteArray& body);
        // 200 with the given bytes and content type.
        static Response bytes(const QByteArray& body,
                              const QByteArray& contentType = "application/octet-stream");
        // Any status, with an optional plain-text body.
        static Response withStatus(int code, const QByteArray& body = QByteArray());
        // 302 (or another 3xx) pointing at location.
        static Response redirect(const QByteArray& location, int code = 302);
        // 200 without Content-Length; the connection closes after the body.
        static Response noLength(const QByteArray& body);
        // 200 with the body sent chunkSize bytes every intervalMs (with or
        // without Content-Length).
        static Response drip(const QByteArray& body, int chunkSize, int intervalMs, bool withLength = true);
        // The request is read and recorded, never answered; the connection stays open.
        static Response never();
        // 200 without Content-Length whose body is piece repeated for as long
        // as the client reads.
        static Response endless(const QByteArray& piece, const QByteArray& contentType = "application/json");
        // 200 with plain compressed as "gzip" or "deflate" and a
        // Content-Encoding saying so, whether the client asked for it or not.
        static Response compressed(const QByteArray& plain, const QByteArray& encoding,
                                   const QByteArray& contentType = "application/json");
    };
    using Handler = std::function<Response(const Request&)>;

    explicit LocalHttpServer(QObject* parent = nullptr);
    ~LocalHttpServer() override;

    bool listen();
    // https: every connection is TLS with this certificate and key (PEM
    // files), and the addresses below say https.
    bool listenTls(const QString& certificateFile, const QString& keyFile);
    quint16 port() const;
    // http://127.0.0.1:<port><path>
    QUrl url(const QString& path = QStringLiteral("/")) const;
    // http://127.0.0.1:<port>/Tavik/, the form SLIDEWAND_WEB_BASE takes.
    QString baseAddress() const;
    // Connections whose TLS handshake failed (the client refused the certificate).
    int tlsFailureCount() const { return mTlsFailures; }

    void setRoute(const QByteArray& path, const Response& response);
    void setRoute(const QByteArray& path, Handler handler);
    void setDefaultResponse(const Response& response);

    QList<Request> requests() const { return mRequests; }
    int requestCount() const { return mRequests.size(); }
    void clearRequests() { mRequests.clear(); }
    // Runs the event loop until at least count requests have arrived.
    bool waitForRequests(int count, int timeoutMs = 15000);

    int connectionCount() const { return mConnectionCount; } // accepted so far
    int openConnectionCount() const { return mOpenConnections; }
    // Body bytes handed to the sockets so far, over all connections.
    qint64 bodyBytesSent() const { return mBodyBytesSent; }

signals:
    // Emitted when a request has been read, before it is answered.
    void requestReceived(const LocalHttpServer::Request& request);

private:
    friend class LocalHttpConnection;
    Response responseFor(const Request& request);
    void record(const Request& request);
    void connectionClosed() { --mOpenConnections; }
    void onNewConnection();
    QString scheme() const { return mTls ? QStringLiteral("https") : QStringLiteral("http"); }

    QTcpServer* mServer;
    bool mTls = false;
    int mTlsFailures = 0;
    QMap<QByteArray, Handler> mRoutes;
    Response mDefault;
    QList<Request> mRequests;
    QList<QPointer<QObject>> mConnections;
    int mConnectionCount = 0;
    int mOpenConnections = 0;
    qint64 mBodyBytesSent = 0;
};

Q_DECLARE_METATYPE(LocalHttpServer::Request)
Q_DECLARE_METATYPE(LocalHttpServer::Response)
