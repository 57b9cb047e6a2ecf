/*
 * Turns a get, a post or a multipart upload into a QNetworkRequest and hands it to a new
 * CurlReply, which carries it out. The request comes from newRequest(), is then given a content
 * type, and goes on with its size cap and a pace: Answer for replies buffered whole, Transfer for
 * downloads read as they arrive, Upload for multipart bodies. HttpBase keeps no state between
 * calls. The limits live behind the static CurlReply::settings(), so the setters here are not tied
 * to one HttpBase object.
 */
#include "HttpBase.h"

#include "CurlReply.h"

#include <QMimeDatabase>
#include <QNetworkRequest>
#include <QRandomGenerator>

namespace {

QNetworkRequest newRequest(const QUrl& url)
{
    QNetworkRequest request(url);
    // Asked for as it is, what arrives is what counts against the cap; an
    // answer compressed all the same is refused.
    request.setRawHeader("Accept-Encoding", "identity");
    return request;
}

// A name inside a quoted header parameter: quotes and line breaks would end
// the parameter or the header, so they are percent-encoded as browsers do.
QByteArray quotedParameter(const QString& value)
{
    // Escaping works on the UTF-8 bytes, so letters outside ASCII go out as they are. The name a"b
    // becomes "a%22b"; the outer quotes are added last so that they are not escaped themselves.
    QByteArray out = value.toUtf8();
    out.replace('"', "%22");
    out.replace('\r', "%0D");
    out.replace('\n', "%0A");
    return '"' + out + '"';
}

QByteArray newBoundary()
{
    // The 24 bytes are filled as six 32-bit words, so the size must stay a multiple of 4 or the
    // last bytes would remain uninitialized. Being a multiple of 3 too, it gives exactly 32 base64
    // characters.
    QByteArray random(24, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(random.data()), random.size() / 4);
    return "boundary_.oOo._"
        + random.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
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
    QNetworkRequest request = newRequest(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    return new CurlReply(QNetworkAccessManager::GetOperation, request, QByteArray(), maxReplySize,
                         readBufferSize,
                         readBufferSize > 0 ? CurlReply::Pace::Transfer : CurlReply::Pace::Answer);
}

QNetworkReply* HttpBase::post(const QString& url, const QByteArray& body, qint64 maxReplySize)
{
    QNetworkRequest request = newRequest(QUrl(url, QUrl::TolerantMode));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    return new CurlReply(QNetworkAccessManager::PostOperation, request, body, maxReplySize, 0,
                         CurlReply::Pace::Answer);
}

QNetworkReply* HttpBase::postMultipart(const QUrl& url, QMap<QString, FilePart> files,
                                       QMap<QString, QVariant> texts, qint64 maxReplySize)
{
    const QByteArray boundary = newBoundary();
    QByteArray body;
    // The CR LF after the content belongs to the next delimiter, not to the content, so a file's
    // bytes arrive without anything added.
    const auto addPart
        = [&](const QByteArray& contentType, const QByteArray& disposition, const QByteArray& content) {
              body += "--" + boundary + "\r\nContent-Type: " + contentType
                  + "\r\nContent-Disposition: " + disposition + "\r\n\r\n" + content + "\r\n";
          };
    const QMimeDatabase mimeDatabase;
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        // The bytes themselves, not the file: a file changing on disk must
        // not change what is sent.
        const QByteArray type
            = mimeDatabase.mimeTypeForFileNameAndData(it.value().fileName, it.value().content)
                  .name()
                  .toUtf8();
        addPart(type,
                "form-data; name=" + quotedParameter(it.key())
                    + "; filename=" + quotedParameter(it.value().fileName),
                it.value().content);
    }
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        addPart("text/plain", "form-data; name=" + quotedParameter(it.key()), it.value().toString().toUtf8());
    // The delimiter with two more dashes closes the body. With no files and no texts, this line is
    // the whole body.
    body += "--" + boundary + "--\r\n";

    QNetworkRequest request = newRequest(url);
    request.setRawHeader("Content-Type", "multipart/form-data; boundary=\"" + boundary + '"');
    return new CurlReply(QNetworkAccessManager::PostOperation, request, body, maxReplySize, 0,
                         CurlReply::Pace::Upload);
}

void HttpBase::setStallTimeoutMs(int ms)
{
    // Values below 1 are raised to 1, here and in the next two setters, so a zero or negative
    // limit never reaches the settings.
    CurlReply::settings().stallTimeoutMs = qMax(1, ms);
}

void HttpBase::setLowSpeedLimit(int bytesPerSecond, int seconds)
{
    CurlReply::settings().lowSpeedBytesPerSecond = qMax(1, bytesPerSecond);
    CurlReply::settings().lowSpeedSeconds = qMax(1, seconds);
}

void HttpBase::setAnswerTimeLimitMs(int ms)
{
    CurlReply::settings().answerTimeLimitMs = qMax(1, ms);
}

void HttpBase::setResolveOverrides(const QStringList& entries)
{
    CurlReply::settings().resolveOverrides = entries;
}

void HttpBase::setCaFile(const QString& path)
{
    CurlReply::settings().caFile = path;
}

int HttpBase::transfersInFlight()
{
    return CurlReply::transfersInFlight();
}
