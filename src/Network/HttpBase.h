#pragma once

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>

class QNetworkReply;

// Builds and starts one request. Each request gets a network access object of
// its own, so no connection, cookie or cache state is shared; that object
// deletes itself (and with it the reply) once the request has finished.
class HttpBase : public QObject
{
    Q_OBJECT
public:
    explicit HttpBase(QObject* parent = nullptr);

    QNetworkReply* get(const QString& url);
    QNetworkReply* get(const QUrl& url);
    QNetworkReply* post(const QString& url, const QByteArray& body);
    // multipart/form-data: one part per file (in key order), then one text
    // part per value (in key order). A file that cannot be opened is sent as
    // an empty part.
    QNetworkReply* postMultipart(const QUrl& url, QMap<QString, QString> files,
                                 QMap<QString, QVariant> texts);
};
