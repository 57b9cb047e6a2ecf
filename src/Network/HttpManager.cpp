/*
 * Builds the address of each web service operation from a base URL and a path, and starts the
 * request through a short-lived HttpBase with the size cap that suits the answer. The base is
 * worked out anew on each call, so a changed environment variable takes effect with the next
 * request. One shared object serves the program until exit.
 */
#include "HttpManager.h"

#include "HttpBase.h"

#include <QFileInfo>
#include <QNetworkReply>

#ifndef SLIDEWAND_WEB_HOST
#error "SLIDEWAND_WEB_HOST (the web service's host) must be defined by the build"
#endif

namespace {

// A plain bool needs no destructor, so it can still be read after the manager is gone.
bool gDestroyed = false;

} // namespace

HttpManager* HttpManager::instance()
{
    static HttpManager manager;
    return gDestroyed ? nullptr : &manager;
}

HttpManager::~HttpManager()
{
    gDestroyed = true;
}

QUrl HttpManager::baseUrl()
{
    const QString override = qEnvironmentVariable("SLIDEWAND_WEB_BASE").trimmed();
    if (!override.isEmpty()) {
        QUrl url(override, QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        if (url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
            && !url.host().isEmpty()) {
            if (!url.path().endsWith(QLatin1Char('/')))
                url.setPath(url.path() + QLatin1Char('/'));
            return url;
        }
    }
    return QUrl(QStringLiteral("http://" SLIDEWAND_WEB_HOST "/Tavik/"));
}

QString HttpManager::endpoint(const QString& path)
{
    return baseUrl().toString() + path;
}

QNetworkReply* HttpManager::findByNumber(const QString& number)
{
    // The reply is created without a parent, so it outlives this local object.
    HttpBase base;
    return base.get(endpoint(QStringLiteral("ver/findByNumber/%1").arg(number)), MaxRecordReplySize);
}

QNetworkReply* HttpManager::findById(int id)
{
    HttpBase base;
    return base.get(endpoint(QStringLiteral("ver/findById/%1").arg(id)), MaxRecordReplySize);
}

QNetworkReply* HttpManager::downloadById(int id)
{
    HttpBase base;
    return base.get(endpoint(QStringLiteral("ver/downloadById/%1").arg(id)), MaxInstallerReplySize,
                    InstallerReadBufferSize);
}

QNetworkReply* HttpManager::download(const QString& url)
{
    HttpBase base;
    return base.get(url, MaxInstallerReplySize, InstallerReadBufferSize);
}

QNetworkReply* HttpManager::downloadQrCode(const QString& fileId)
{
    HttpBase base;
    return base.get(endpoint(QStringLiteral("f/dqrc/%1").arg(fileId)), MaxQrCodeReplySize);
}

QNetworkReply* HttpManager::uploadFile(const QString& filePath, const QByteArray& content,
                                       const QMap<QString, QVariant>& fields)
{
    HttpBase base;
    QMap<QString, HttpBase::FilePart> files;
    // Just the last part of the path is sent: "/home/user/a.png" gives "a.png".
    files.insert(QStringLiteral("file"), { QFileInfo(filePath).fileName(), content });
    return base.postMultipart(QUrl(endpoint(QStringLiteral("f/upload")), QUrl::TolerantMode), files, fields,
                              MaxRecordReplySize);
}
