#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>
#include <QVariant>

// The envelope every JSON answer of the web service comes in.
struct HttpReply
{
    int errCode = 0; // 0 success, anything else failure
    QString errMsg; // the text of "data" when errCode is not 0
    QJsonValue data; // "data" unchanged when errCode is 0
};

// One version of the program as the version endpoints describe it.
struct VersionInfo
{
    int id = 0;
    QString number;
    QString updateLog; // entries separated by '#'
    bool forceUpdate = false;
    int updateId = 0; // id of the newest version
    QString downloadUrl; // filled by no answer; wins over id when set
    QString filepath;
    bool enable = false;
    QString createDate;
    QString updateDate;
};

// The record of an uploaded file.
struct FileInfo
{
    QString id;
    QString filename;
    QString filepath;
    QString qrcPath;
    QString md5;
    QString pwd;
};

Q_DECLARE_METATYPE(VersionInfo)
Q_DECLARE_METATYPE(FileInfo)

HttpReply parseReply(const QByteArray& bytes);
// A "data" value that is not an object is read as an empty object by callers
// (QJsonValue::toObject), so the records keep their start values.
VersionInfo parseVersionInfo(const QJsonObject& object);
FileInfo parseFileInfo(const QJsonObject& object);

// A short version number as the service names its versions: "2.1.0", at most
// four numbers, an optional "-suffix" of letters, digits and dots. Nothing that
// could read as markup or fill a window.
bool isVersionNumber(const QString& text);

bool parseUploadReply(const QByteArray& bytes, FileInfo& info, HttpReply& reply);
QMap<QString, QVariant> parseDataMap(const QByteArray& bytes);
QList<QMap<QString, QVariant>> parseDataList(const QByteArray& bytes);
