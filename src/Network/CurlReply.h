#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPair>
#include <QStringList>

class CurlMulti;
class QTimer;

// One HTTP exchange carried by libcurl on a connection of its own, driven by
// this thread's event loop through curl's multi-socket interface: no call
// blocks, no thread of its own. What stays ours are the limits, held
// whatever the answer's framing:
//
// - the body: at most maxReplySize bytes in all (an announced longer length
//   is refused before the body, any other framing as the cap is passed), and
//   at most bufferSize of them held unread; the transfer pauses while the
//   caller has not read them;
// - the headers: 64 KiB and 256 lines in all, a proxy's answer to CONNECT
//   counted with the service's;
// - time: no byte in either direction for 30 s ends any request; transfers
//   (an upload, an installer) end below 1 KiB/s over 60 s; a small answer
//   (version record, QR picture) must be complete within 60 s, an upload's
//   answer within 60 s of its body being sent. Tests may shorten each.
//
// Only a 2xx answer is an answer: any other status finishes the reply with
// an error and nothing to read. Redirects are never followed. A content
// coding other than identity, or a transfer coding other than chunked, is
// refused. Certificates are checked against the system's store; proxies are
// those of the environment as curl reads them (or the application-wide
// QNetworkProxy when the environment names none), never for this machine.
// The reply deletes itself on a later pass of the event loop once finished.
class CurlReply : public QNetworkReply
{
    Q_OBJECT
public:
    static constexpr int MaxHeaderBytes = 64 * 1024;
    static constexpr int MaxHeaderLines = 256;

    enum class Pace {
        Answer, // a small answer: limited in total time
        Upload, // a body to send: a low-speed floor, then the answer's time limit
        Transfer, // a large answer read as it comes: a low-speed floor
    };

    CurlReply(QNetworkAccessManager::Operation operation, const QNetworkRequest& request,
              const QByteArray& body, qint64 maxReplySize, qint64 bufferSize, Pace pace);
    ~CurlReply() override;

    void abort() override;
    qint64 bytesAvailable() const override;
    bool isSequential() const override { return true; }
    // The buffer is fixed when the request is made.
    void setReadBufferSize(qint64) override { }

    struct Settings
    {
        int stallTimeoutMs = 30000;
        int lowSpeedBytesPerSecond = 1024;
        int lowSpeedSeconds = 60;
        int answerTimeLimitMs = 60000;
        QStringList resolveOverrides;
        QString caFile;
    };
    // Read when a request starts.
    static Settings& settings();
    static int transfersInFlight();

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    friend class CurlMulti;
    enum class Refusal { None, TooLong, Headers, Coding, Framing };

    void start();
    bool configure();
    size_t takeHeader(const char* data, size_t size);
    size_t takeBody(const char* data, size_t size);
    void takeProgress(qint64 uploaded, qint64 uploadTotal);
    bool checkHeaderBlock();
    void afterPass();
    void onDone(int result);
    void publishHeaders(int status);
    void resume();
    void fail(NetworkError code, const QString& text);
    void finishAnswer();
    void release();

    QByteArray mRequestBody;
    const qint64 mMaxSize;
    const qint64 mBufferSize;
    const Pace mPace;
    CurlMulti* mMulti = nullptr; // while curl carries the transfer
    void* mEasy = nullptr; // CURL*
    void* mHeaderList = nullptr; // curl_slist*
    void* mResolveList = nullptr; // curl_slist*
    QByteArray mUrl;
    QByteArray mProxy;
    QByteArray mNoProxy;
    QByteArray mProxyUser;
    QByteArray mProxyPassword;
    QByteArray mCaFile;
    char* mErrorText = nullptr; // CURL_ERROR_SIZE bytes
    QTimer* mStallTimer = nullptr;
    QTimer* mAnswerTimer = nullptr;
    int mStallTimeoutMs = 30000;
    int mAnswerTimeLimitMs = 60000;

    // What the callbacks found, handled once curl has returned.
    int mHeaderBytes = 0;
    int mHeaderLines = 0;
    int mBlockStatus = 0;
    bool mBlockIsHttp10 = false;
    QByteArray mReason;
    QList<QPair<QByteArray, QByteArray>> mHeaders; // of the latest block
    Refusal mRefusal = Refusal::None;
    QString mRefusalText;
    bool mNotAnAnswer = false; // a body of a status other than 2xx began
    bool mTouched = false;
    bool mPaused = false;
    bool mResumeQueued = false;
    bool mFresh = false; // body bytes not yet announced
    bool mUploadChanged = false;
    bool mHeadersPublished = false;
    qint64 mLength = -1;
    qint64 mReceived = 0;
    qint64 mUploaded = 0;
    qint64 mUploadTotal = 0;
    QByteArray mBody; // taken, not yet read by the caller
};
