#include "HttpBase.h"

#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QHttpMultiPart>
#include <QMimeDatabase>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

bool isLoopback(const QUrl& url)
{
    const QString host = url.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    QHostAddress address;
    return address.setAddress(host) && address.isLoopback();
}

QNetworkAccessManager* newManager(const QUrl& url)
{
    auto* manager = new QNetworkAccessManager;
    // A proxy from the environment must not see requests meant for this machine.
    if (isLoopback(url))
        manager->setProxy(QNetworkProxy::NoProxy);
    QObject::connect(manager, &QNetworkAccessManager::finished, manager, &QObject::deleteLater);
    return manager;
}

QNetworkRequest newRequest(const QUrl& url)
{
    QNetworkRequest request(url);
    // Redirects are handed to the caller, never followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    return request;
}

// A name inside a quoted header parameter: quotes and line breaks would end
// the parameter or the header, so they are percent-encoded as browsers do.
QByteArray quotedParameter(const QString& value)
{
    QByteArray out = value.toUtf8();
    out.replace('"', "%22");
    out.replace('\r', "%0D");
    out.replace('\n', "%0A");
    return '"' + out + '"';
}

} // namespace

HttpBase::HttpBase(QObject* parent)
    : QObject(parent)
{ }

QNetworkReply* HttpBase::get(const QString& url)
{
    return get(QUrl(url, QUrl::TolerantMode));
}

QNetworkReply* HttpBase::get(const QUrl& url)
{
    QNetworkAccessManager* manager = newManager(url);
    QNetworkRequest request = newRequest(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    return manager->get(request);
}

QNetworkReply* HttpBase::post(const QString& url, const QByteArray& body)
{
    const QUrl address(url, QUrl::TolerantMode);
    QNetworkAccessManager* manager = newManager(address);
    QNetworkRequest request = newRequest(address);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    return manager->post(request, body);
}

QNetworkReply* HttpBase::postMultipart(const QUrl& url, QMap<QString, QString> files,
                                       QMap<QString, QVariant> texts)
{
    QNetworkAccessManager* manager = newManager(url);
    auto* multiPart = new QHttpMultiPart(QHttpMultiPart::FormDataType);

    const QMimeDatabase mimeDatabase;
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        QHttpPart part;
        auto* file = new QFile(it.value(), multiPart);
        if (file->exists() && file->open(QIODevice::ReadOnly))
            part.setBodyDevice(file);
        part.setRawHeader("Content-Type", mimeDatabase.mimeTypeForFile(it.value()).name().toUtf8());
        part.setRawHeader("Content-Disposition",
                          "form-data; name=" + quotedParameter(it.key())
                              + "; filename=" + quotedParameter(QFileInfo(it.value()).fileName()));
        multiPart->append(part);
    }
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
        QHttpPart part;
        part.setRawHeader("Content-Type", "text/plain");
        part.setRawHeader("Content-Disposition", "form-data; name=" + quotedParameter(it.key()));
        part.setBody(it.value().toString().toUtf8());
        multiPart->append(part);
    }

    QNetworkReply* reply = manager->post(newRequest(url), multiPart);
    multiPart->setParent(reply);
    return reply;
}
