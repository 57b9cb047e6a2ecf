#pragma once

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>

class QNetworkReply;

// Builds and starts one request. Each request gets a connection of its own,
// so no connection, cookie or cache state is shared; the reply deletes itself
// once the request has finished.
//
// Every request names the most bytes its answer may have: an answer that
// announces or delivers more is aborted, so it finishes with an error like any
// failed request. The reply buffers at most that much, or readBufferSize when
// the caller reads the answer as it arrives. A request that sees no byte for
// the stall timeout (30 s) ends in a timeout error.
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

    // For tests that must not wait half a minute for a stall to count.
    static void setStallTimeoutMs(int ms);
};
