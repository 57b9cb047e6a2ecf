#include "HttpBase.h"

#include <QDebug>
#include <QHostAddress>
#include <QHttpMultiPart>
#include <QMimeDatabase>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>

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
    // Left alone, Qt asks for gzip and inflates whole chunks before any cap
    // here sees them; asked for as it is, what arrives is what counts.
    request.setRawHeader("Accept-Encoding", "identity");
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

// Aborts the reply as soon as its answer is known to exceed maxSize: by the
// length it announces, by what waits to be read, or by what has arrived in
// all (reported late, in batches). The read buffer holds the whole allowed
// answer for callers that read at the end, a smaller window for callers that
// read as it arrives. An answer compressed all the same is refused: its
// length says nothing of what it inflates to.
QNetworkReply* limited(QNetworkReply* reply, qint64 maxSize, qint64 readBufferSize)
{
    const qint64 bufferSize = readBufferSize > 0 ? qMin(readBufferSize, maxSize + 1) : maxSize + 1;
    reply->setReadBufferSize(bufferSize);
    // A request with a body is started on a later pass of the event loop,
    // and a buffer size given before that never reaches the connection,
    // which would then read without bound: it is given again once started.
    const auto applyBufferSize = [reply, bufferSize] {
        if (!reply->isFinished())
            reply->setReadBufferSize(bufferSize);
    };
    if (reply->operation() != QNetworkAccessManager::GetOperation) {
        QMetaObject::invokeMethod(reply, applyBufferSize, Qt::QueuedConnection);
        // Should the start wait longer (for a network session), the first
        // piece of the body sent is a sure sign it has happened.
        auto applied = std::make_shared<bool>(false);
        QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [applied, applyBufferSize] {
            if (*applied)
                return;
            *applied = true;
            applyBufferSize();
        });
    }
    const auto abortPast = [reply, maxSize](qint64 bytes) {
        if (bytes <= maxSize || reply->isFinished())
            return;
        qWarning().noquote() << QStringLiteral("web answer longer than %1 bytes: aborted").arg(maxSize);
        reply->abort();
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, abortPast] {
        const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed().toLower();
        if (!encoding.isEmpty() && encoding != "identity" && !reply->isFinished()) {
            qWarning().noquote() << QStringLiteral("web answer with Content-Encoding %1: aborted")
                                        .arg(QString::fromLatin1(encoding.left(32)));
            reply->abort();
            return;
        }
        abortPast(reply->header(QNetworkRequest::ContentLengthHeader).toLongLong());
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply,
                     [reply, abortPast] { abortPast(reply->bytesAvailable()); });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [abortPast](qint64 received, qint64 total) { abortPast(qMax(received, total)); });
    return reply;
}

} // namespace

HttpBase::HttpBase(QObject* parent)
    : QObject(parent)
{ }

QNetworkReply* HttpBase::get(const QString& url, qint64 maxReplySize, qint64 readBufferSize)
{
    return get(QUrl(url, QUrl::TolerantMode), maxReplySize, readBufferSize);
}

QNetworkReply* HttpBase::get(const QUrl& url, qint64 maxReplySize, qint64 readBufferSize)
{
    QNetworkAccessManager* manager = newManager(url);
    QNetworkRequest request = newRequest(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    return limited(manager->get(request), maxReplySize, readBufferSize);
}

QNetworkReply* HttpBase::post(const QString& url, const QByteArray& body, qint64 maxReplySize)
{
    const QUrl address(url, QUrl::TolerantMode);
    QNetworkAccessManager* manager = newManager(address);
    QNetworkRequest request = newRequest(address);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    return limited(manager->post(request, body), maxReplySize, 0);
}

QNetworkReply* HttpBase::postMultipart(const QUrl& url, QMap<QString, FilePart> files,
                                       QMap<QString, QVariant> texts, qint64 maxReplySize)
{
    QNetworkAccessManager* manager = newManager(url);
    auto* multiPart = new QHttpMultiPart(QHttpMultiPart::FormDataType);

    const QMimeDatabase mimeDatabase;
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        // The bytes themselves, not the file: a file changing on disk must
        // not change what is sent.
        QHttpPart part;
        part.setBody(it.value().content);
        part.setRawHeader(
            "Content-Type",
            mimeDatabase.mimeTypeForFileNameAndData(it.value().fileName, it.value().content).name().toUtf8());
        part.setRawHeader("Content-Disposition",
                          "form-data; name=" + quotedParameter(it.key())
                              + "; filename=" + quotedParameter(it.value().fileName));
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
    return limited(reply, maxReplySize, 0);
}
