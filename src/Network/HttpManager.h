#pragma once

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

    QNetworkReply* findByNumber(const QString& number);
    QNetworkReply* findById(int id);
    QNetworkReply* downloadById(int id);
    QNetworkReply* download(const QString& url);
    QNetworkReply* downloadQrCode(const QString& fileId);
    QNetworkReply* uploadFile(const QString& filePath, const QMap<QString, QVariant>& fields);

    ~HttpManager() override;

private:
    HttpManager() = default;
    static QString endpoint(const QString& path);
};
