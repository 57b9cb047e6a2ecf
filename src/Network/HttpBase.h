#pragma once

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

class QNetworkReply;

// Builds and starts one request (carried by CurlReply). Each request gets a
// connection of its own, so no connection, cookie or cache state is shared;
// the reply deletes itself once the request has finished.
//
// Every request names the most bytes its answer may have: an answer that
// announces or delivers more is aborted, so it finishes with an error like any
// failed request. The reply buffers at most that much, or readBufferSize when
// the caller reads the answer as it arrives. Only a 2xx answer is one: any
// other status finishes with an error and nothing to read.
//
// Time limits, each ending the request with a timeout error:
// - any request: no byte in either direction for 30 s;
// - a download read as it arrives (readBufferSize > 0) and a multipart
//   upload: under 1 KiB/s over 60 s;
// - any other answer: 60 s for the whole request; an upload's answer: 60 s
//   from the moment its body has been sent.
class HttpBase : public QObject
{
    Q_OBJECT
public:
    // A file to send: its name (without a folder) and the very bytes.
    struct FilePart
    {
        QString fileName;
        QByteArray content;
    };

    explicit HttpBase(QObject* parent = nullptr);

    QNetworkReply* get(const QString& url, qint64 maxReplySize, qint64 readBufferSize = 0);
    QNetworkReply* get(const QUrl& url, qint64 maxReplySize, qint64 readBufferSize = 0);
    QNetworkReply* post(const QString& url, const QByteArray& body, qint64 maxReplySize);
    // multipart/form-data: one part per file (in key order), then one text
    // part per value (in key order).
    QNetworkReply* postMultipart(const QUrl& url, QMap<QString, FilePart> files,
                                 QMap<QString, QVariant> texts, qint64 maxReplySize);

    // For tests, which must not wait for the limits above; read when a
    // request starts.
    static void setStallTimeoutMs(int ms);
    static void setLowSpeedLimit(int bytesPerSecond, int seconds);
    static void setAnswerTimeLimitMs(int ms);
    // curl's resolve entries ("name:port:[::1],127.0.0.1"), in place of the
    // system's resolver for those names.
    static void setResolveOverrides(const QStringList& entries);
    // Certificates trusted in place of the system's store; empty for the store.
    static void setCaFile(const QString& path);
    // Requests under way in this process, each on a connection of its own.
    static int transfersInFlight();
};
