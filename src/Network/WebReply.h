#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

class QTcpSocket;
class QTimer;

// One HTTP/1.1 exchange on a connection of its own, read by our own code so
// that every limit holds whatever the answer's framing: a length, chunks of
// any declared size, or no length until the connection closes. Qt's own HTTP
// stack reads a chunk's data without regard to the read buffer, and on a
// thread of its own, so a single huge chunk could pile up hundreds of
// megabytes before any cap saw it.
//
// The reply takes at most maxReplySize bytes of body in all and holds at
// most bufferSize of them unread; past either limit it stops reading, and
// past the cap it aborts. Headers are bounded in size and count, and a
// connection that brings no byte for stallTimeoutMs() ends in a timeout.
// Redirects are handed to the caller, never followed; an answer with a
// content or transfer coding other than identity (and chunked) is refused.
// The reply deletes itself on a later pass of the event loop once finished.
class WebReply : public QNetworkReply
{
    Q_OBJECT
public:
    static constexpr int MaxHeaderBytes = 64 * 1024;
    static constexpr int MaxHeaderLines = 256;
    static constexpr int MaxChunkLineBytes = 1024;

    WebReply(QNetworkAccessManager::Operation operation, const QNetworkRequest& request,
             const QByteArray& body, qint64 maxReplySize, qint64 bufferSize);
    ~WebReply() override;

    void abort() override;
    qint64 bytesAvailable() const override;
    bool isSequential() const override { return true; }
    // The buffer is fixed when the request is made.
    void setReadBufferSize(qint64) override { }

    // How long a request may go without a byte in either direction.
    static int stallTimeoutMs();
    static void setStallTimeoutMs(int ms);

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    enum class State {
        Connecting,
        StatusLine,
        Headers,
        Body, // Content-Length or up to the close
        ChunkSize,
        ChunkData,
        ChunkEnd,
        Trailers,
        Done
    };

    void start();
    void sendRequest();
    void pump();
    void schedulePump();
    bool takeLine(int limit, QByteArray& line, bool& tooLong);
    bool handleStatusLine(const QByteArray& line);
    bool handleHeaderLine(const QByteArray& line);
    bool handleHeadersEnd();
    bool handleChunkSize(const QByteArray& line);
    void takeBody(qint64 most);
    void onSocketError();
    void onPeerClosed();
    void finishAnswer();
    void fail(NetworkError code, const QString& text);
    void refuse(const QString& why);
    void closeConnection();
    void touch();

    QByteArray mRequestBody;
    const qint64 mMaxSize;
    const qint64 mBufferSize;
    QTcpSocket* mSocket = nullptr;
    QTimer* mStallTimer = nullptr;
    State mState = State::Connecting;
    QByteArray mLine; // a line as far as it has come
    int mHeaderBytes = 0;
    int mHeaderLines = 0;
    QList<QPair<QByteArray, QByteArray>> mHeaders;
    int mStatus = 0;
    qint64 mLength = -1; // the announced length; -1 none
    qint64 mChunkLeft = 0;
    qint64 mReceived = 0; // body bytes taken in all
    QByteArray mBody; // taken, not yet read by the caller
    bool mPumpQueued = false;
    bool mPeerClosed = false;
    bool mWaitingForCaller = false;
    bool mViaHttpProxy = false;
};
