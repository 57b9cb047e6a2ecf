#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <atomic>
#include <mutex>
#include <thread>

// A web server on 127.0.0.1 that gives every request the same hostile
// answer, from a thread of its own and as fast as the client takes it (a
// trickle aside), so the client's event loop paces nothing. Asked through it
// as a proxy, it gives the same answer to CONNECT. Connections are served one after
// the other. Each one ends by itself: when the client goes, when it has sent
// sendBudget bytes, or after lifetimeMs; the server stops with the object.
//
//   HostileHttpServer server(HostileHttpServer::HugeChunk);
//   QVERIFY(server.start());
//   qputenv("SLIDEWAND_WEB_BASE", server.baseAddress().toUtf8());
class HostileHttpServer
{
public:
    enum Answer {
        LengthPastCap, // Content-Length: 4 GiB, then bytes for ever
        HugeChunk, // chunked, one chunk of 0x7fffffffffffffff bytes, then bytes for ever
        SmallChunks, // chunked, 4 KiB chunks for ever
        NoLengthEndless, // no length, bytes until the connection closes
        EndlessHeaderLine, // one header line that never ends
        EndlessHeaderLines, // header lines for ever
        NoAnswer, // the request is read, nothing is sent
        StallAfterHeaders, // the headers promise 100 bytes, none come
        StallMidBody, // the headers promise 100 bytes, 40 come
        EndlessStatusLine, // a status line that never ends
        Trickle, // the headers, then the body one byte at a time, TrickleIntervalMs apart, for ever
        TrickleHead, // the same from the status line on
        AuthRequiredEndless, // 407, Content-Length: 4 GiB, then bytes for ever
        Canned, // the bytes given, then the connection closes
    };

    // Between two bytes of a trickle.
    static constexpr int TrickleIntervalMs = 100;

    // Every hostile answer (Canned aside), each with the name a test row
    // gives it.
    static QList<QPair<const char*, Answer>> everyHostileAnswer()
    {
        return { { "length past cap", LengthPastCap },
                 { "one huge chunk", HugeChunk },
                 { "small chunks past cap", SmallChunks },
                 { "no length, endless", NoLengthEndless },
                 { "endless header line", EndlessHeaderLine },
                 { "endless header lines", EndlessHeaderLines },
                 { "no answer", NoAnswer },
                 { "stall after headers", StallAfterHeaders },
                 { "stall mid-body", StallMidBody },
                 { "endless status line", EndlessStatusLine },
                 { "trickle", Trickle },
                 { "trickle from the status line on", TrickleHead } };
    }

    explicit HostileHttpServer(Answer answer, qint64 sendBudget = qint64(1) << 30, int lifetimeMs = 120000);
    // Answers every request with exactly these bytes, framed or not.
    explicit HostileHttpServer(const QByteArray& canned);
    ~HostileHttpServer();
    HostileHttpServer(const HostileHttpServer&) = delete;
    HostileHttpServer& operator=(const HostileHttpServer&) = delete;

    bool start();
    quint16 port() const { return mPort; }
    // http://127.0.0.1:<port>/Tavik/, the form SLIDEWAND_WEB_BASE takes.
    QString baseAddress() const;
    QUrl url(const QString& path) const;

    int connectionCount() const { return mConnections; }
    int openConnectionCount() const { return mOpen; }
    qint64 bytesSent() const { return mSent; } // over all connections, headers included
    int requestCount() const { return mRequests; }
    // Connections still open when their lifetime ran out: the client never
    // gave up on them.
    int connectionsOutlived() const { return mOutlived; }
    // The first line of the first request, e.g. "CONNECT web.test:443 HTTP/1.1"
    // when the server stands as a proxy.
    QByteArray firstRequestLine() const;

private:
    void run();
    void serve(class QTcpSocket* socket);

    const Answer mAnswer;
    const QByteArray mCanned;
    const qint64 mBudget;
    const int mLifetimeMs;
    std::thread mThread;
    std::atomic<bool> mStop { false };
    std::atomic<int> mReady { 0 }; // 1 listening, -1 failed
    std::atomic<quint16> mPort { 0 };
    std::atomic<int> mConnections { 0 };
    std::atomic<int> mOpen { 0 };
    std::atomic<int> mRequests { 0 };
    std::atomic<int> mOutlived { 0 };
    std::atomic<qint64> mSent { 0 };
    mutable std::mutex mLineMutex;
    QByteArray mFirstLine;
};
