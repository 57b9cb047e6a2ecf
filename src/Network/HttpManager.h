#pragma once

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>

class QNetworkReply;

// The client of the web service: one operation per endpoint, each starting its
// request at once and returning the running reply (never null). The caller
// connects to the reply before it returns to the event loop. Nothing here
// interprets answers, logs or retries.
class HttpManager : public QObject
{
    Q_OBJECT
public:
    // Null once the program-wide object has been destroyed at exit.
    static HttpManager* instance();

    // "http://<host>/Tavik/"; SLIDEWAND_WEB_BASE (a whole base address such as
    // "http://127.0.0.1:8080/Tavik/") replaces it when it is an http(s) address.
    static QUrl baseUrl();

    // The most an answer of each kind may have; a longer one is aborted and
    // finishes with an error. A version record or an upload record is a few
    // hundred bytes, a QR code picture a few kilobytes.
    static constexpr qint64 MaxRecordReplySize = 64 * 1024;
    static constexpr qint64 MaxQrCodeReplySize = 1024 * 1024;
    static constexpr qint64 MaxInstallerReplySize = qint64(512) * 1024 * 1024;
    // An installer is read as it arrives, at most this much at a time.
    static constexpr qint64 InstallerReadBufferSize = 1024 * 1024;
    // The most a file to share may have (the service's limit).
    static constexpr qint64 MaxUploadSize = 10485760;

    QNetworkReply* findByNumber(const QString& number);
    QNetworkReply* findById(int id);
    QNetworkReply* downloadById(int id);
    QNetworkReply* download(const QString& url);
    QNetworkReply* downloadQrCode(const QString& fileId);
    // Sends content under the name of filePath (its folder left out): the
    // bytes the caller read, never the file as it is on disk later.
    QNetworkReply* uploadFile(const QString& filePath, const QByteArray& content,
                              const QMap<QString, QVariant>& fields);

    ~HttpManager() override;

private:
    HttpManager() = default;
    static QString endpoint(const QString& path);
};
