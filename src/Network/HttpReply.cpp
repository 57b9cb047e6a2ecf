/*
 * Turns the JSON bytes of the web service's answers into plain records, maps and lists. Each parse
 * function first runs parseDocument(), then picks members out of the top-level object; the read
 * helpers fill one field each and tell a missing key from one of the wrong type. Nothing is
 * thrown: bad input shows up as an error code, a false result or an empty container. The functions
 * share no mutable state.
 */
#include "HttpReply.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace {

// Whole numbers within the 32-bit range only; strings of digits do not count.
void readInt(const QJsonObject& object, const char* key, int& member)
{
    // A missing key leaves the member as it was, so the record's start value stands; a key with an
    // unusable value sets it to 0.
    const auto it = object.constFind(QLatin1String(key));
    if (it == object.constEnd())
        return;
    member = 0;
    if (!it->isDouble())
        return;
    const double value = it->toDouble();
    // The range is checked before the cast, as converting a double outside int's range is
    // undefined. 7.0 gives 7, while 1.5 and 2147483648 both leave 0.
    if (std::isfinite(value) && std::trunc(value) == value && value >= double(std::numeric_limits<int>::min())
        && value <= double(std::numeric_limits<int>::max()))
        member = int(value);
}

// As with readInt(), a missing key changes nothing, while a null or a number under the key empties
// the text.
void readText(const QJsonObject& object, const char* key, QString& member)
{
    const auto it = object.constFind(QLatin1String(key));
    if (it != object.constEnd())
        member = it->isString() ? it->toString() : QString();
}

void readFlag(const QJsonObject& object, const char* key, bool& member)
{
    const auto it = object.constFind(QLatin1String(key));
    // A flag counts as set just for a JSON true; 1 or "true" under the key clears it.
    if (it != object.constEnd())
        member = it->isBool() && it->toBool();
}

// A document, or nothing when the bytes are not JSON.
bool parseDocument(const QByteArray& bytes, QJsonDocument& document, int* error = nullptr)
{
    QJsonParseError parseError;
    document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error == QJsonParseError::NoError && !document.isNull())
        return true;
    if (error) {
        // An empty body parses to a null document with some error set; never
        // let it pass as success.
        *error = parseError.error == QJsonParseError::NoError ? int(QJsonParseError::IllegalValue)
                                                              : int(parseError.error);
    }
    return false;
}

} // namespace

// Bytes that are not JSON put the parser's error number into errCode, so callers see a failure
// without a second check. That number shares the field with the service's own codes.
HttpReply parseReply(const QByteArray& bytes)
{
    HttpReply reply;
    QJsonDocument document;
    int error = 0;
    if (!parseDocument(bytes, document, &error)) {
        reply.errCode = error;
        return reply;
    }
    const QJsonObject object = document.object(); // empty for a top-level array
    readInt(object, "errCode", reply.errCode);
    if (reply.errCode != 0) {
        // On failure the service puts its message in "data"; it goes to errMsg, and reply.data
        // stays at its start value so that no caller takes the message for a result.
        const QJsonValue data = object.value(QLatin1String("data"));
        reply.errMsg = data.isString() ? data.toString() : QString();
        return reply;
    }
    reply.data = object.value(QLatin1String("data"));
    return reply;
}

VersionInfo parseVersionInfo(const QJsonObject& object)
{
    VersionInfo info;
    readInt(object, "id", info.id);
    readText(object, "number", info.number);
    readText(object, "updateLog", info.updateLog);
    readFlag(object, "forceUpdate", info.forceUpdate);
    readInt(object, "updateId", info.updateId);
    readText(object, "filepath", info.filepath);
    readFlag(object, "enable", info.enable);
    readText(object, "createDate", info.createDate);
    readText(object, "updateDate", info.updateDate);
    return info;
}

FileInfo parseFileInfo(const QJsonObject& object)
{
    FileInfo info;
    readText(object, "id", info.id);
    readText(object, "filename", info.filename);
    readText(object, "filepath", info.filepath);
    readText(object, "qrcPath", info.qrcPath);
    readText(object, "md5", info.md5);
    readText(object, "pwd", info.pwd);
    return info;
}

bool isVersionNumber(const QString& text)
{
    // Built once and kept. \A and \z tie the match to the whole text, so even a trailing line
    // break is refused. "2.1.0" and "2.1.0-rc.1" match; "1.2.3.4.5" has a number too many and
    // "123456" a digit too many.
    static const QRegularExpression pattern(
        QStringLiteral("\\A[0-9]{1,5}(\\.[0-9]{1,5}){0,3}(-[0-9A-Za-z.]{1,16})?\\z"));
    return pattern.match(text).hasMatch();
}

// Returns false for bytes that are not JSON and for an errCode other than 0. Unlike parseReply(),
// it takes the message from "errMsg" and not from "data".
bool parseUploadReply(const QByteArray& bytes, FileInfo& info, HttpReply& reply)
{
    QJsonDocument document;
    if (!parseDocument(bytes, document))
        return false;
    if (!document.isObject())
        return true;
    const QJsonObject object = document.object();
    readInt(object, "errCode", reply.errCode);
    readText(object, "errMsg", reply.errMsg);
    if (reply.errCode != 0)
        return false;
    const auto data = object.constFind(QLatin1String("data"));
    // When "data" is present info is replaced as a whole, so a "data" that is not an object leaves
    // a record of empty texts. Without "data" info is not touched.
    if (data != object.constEnd())
        info = parseFileInfo(data->toObject());
    return true;
}

// Looks at "data" alone and not at errCode, so an empty map can mean bad JSON, no "data", or a
// "data" that is empty or no object.
QMap<QString, QVariant> parseDataMap(const QByteArray& bytes)
{
    QJsonDocument document;
    if (!parseDocument(bytes, document))
        return {};
    const QJsonObject object = document.object();
    const auto data = object.constFind(QLatin1String("data"));
    if (data == object.constEnd())
        return {};
    return data->toObject().toVariantMap();
}

QList<QMap<QString, QVariant>> parseDataList(const QByteArray& bytes)
{
    QList<QMap<QString, QVariant>> list;
    QJsonDocument document;
    if (!parseDocument(bytes, document))
        return list;
    const QJsonObject object = document.object();
    const auto data = object.constFind(QLatin1String("data"));
    if (data == object.constEnd())
        return list;
    const QJsonArray array = data->toArray();
    // An element that is not an object still adds an empty map, so positions in the list match
    // those in the array.
    for (const QJsonValue& element : array)
        list.append(element.toObject().toVariantMap());
    return list;
}
