#pragma once

#include "PortalRequest.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

// One open request of the stand-in: the object a client may Close.
class StandInPortalRequest : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Request")
public:
    using QObject::QObject;
    bool closed = false;
public slots:
    Q_SCRIPTABLE void Close() { closed = true; }
};

// org.freedesktop.portal.Screenshot on a test's private bus, on a connection
// of its own, as a portal process would be. It answers each call as told:
// at once with a file's URI, with a refusal, before its own reply, or not
// until the test says so.
//
//   StandInScreenshotPortal portal(bus.connect("portal"));
//   portal.answerWith(0, "file:///tmp/x/out.png");
class StandInScreenshotPortal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Screenshot")
public:
    enum class Mode { Answer, AnswerBeforeReply, Hold };

    struct Call
    {
        QString sender;
        QString parentWindow;
        QVariantMap options;
        QString path;
        StandInPortalRequest* request;
    };

    explicit StandInScreenshotPortal(const QDBusConnection& bus, bool withScreenshot = true)
        : mBus(bus)
    {
        mRegistered = mBus.registerService(QLatin1String(PortalRequest::kService))
            && mBus.registerObject(QLatin1String(PortalRequest::kPath), this,
                                   withScreenshot ? QDBusConnection::ExportScriptableSlots
                                                  : QDBusConnection::ExportScriptableProperties);
    }
    ~StandInScreenshotPortal() override
    {
        for (const Call& call : calls)
            mBus.unregisterObject(call.path);
        mBus.unregisterObject(QLatin1String(PortalRequest::kPath));
        mBus.unregisterService(QLatin1String(PortalRequest::kService));
    }

    bool registered() const { return mRegistered; }

    // How the next calls are answered.
    void answerWith(uint response, const QString& uri, Mode mode = Mode::Answer)
    {
        mResponse = response;
        mUri = uri;
        mMode = mode;
    }
    void hold() { mMode = Mode::Hold; }

    // Answers a held call now.
    void respond(int call, uint response, const QString& uri)
    {
        emitResponse(calls.at(call).path, response, uri);
    }

    // A Response from this connection on any path (for a forged one, another
    // connection's stand-in).
    void emitResponse(const QString& path, uint response, const QString& uri)
    {
        QDBusMessage signal = QDBusMessage::createSignal(path, QStringLiteral("org.freedesktop.portal.Request"),
                                                         QStringLiteral("Response"));
        QVariantMap results;
        if (!uri.isNull())
            results.insert(QStringLiteral("uri"), uri);
        signal << response << results;
        mBus.send(signal);
    }

    QList<Call> calls;

public slots:
    Q_SCRIPTABLE QDBusObjectPath Screenshot(const QString& parentWindow, const QVariantMap& options,
                                            const QDBusMessage& message)
    {
        const QString token = options.value(QStringLiteral("handle_token")).toString();
        const QString path = PortalRequest::pathFor(message.service(), token);
        auto* request = new StandInPortalRequest(this);
        mBus.registerObject(path, request, QDBusConnection::ExportScriptableSlots);
        calls.append({ message.service(), parentWindow, options, path, request });
        const uint response = mResponse;
        const QString uri = mUri;
        switch (mMode) {
        case Mode::Answer:
            // After the reply, as a portal that asks its backend first.
            QTimer::singleShot(0, this, [this, path, response, uri] { emitResponse(path, response, uri); });
            break;
        case Mode::AnswerBeforeReply:
            emitResponse(path, response, uri);
            break;
        case Mode::Hold:
            break;
        }
        return QDBusObjectPath(path);
    }

private:
    QDBusConnection mBus;
    bool mRegistered = false;
    Mode mMode = Mode::Hold;
    uint mResponse = 0;
    QString mUri;
};
