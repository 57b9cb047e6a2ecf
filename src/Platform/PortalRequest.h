#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantMap>

class QDBusPendingCallWatcher;

// One call of an xdg-desktop-portal method that answers later through a
// Request object (org.freedesktop.portal.Request). The call carries its own
// handle_token, so the request's object path is known before the call goes
// out and the Response signal is listened to from the start: an answer that
// comes at once is not missed. Only the portal that took the call may answer
// it. Nothing here waits: the outcome comes as one signal, after which the
// request is done.
class PortalRequest : public QObject
{
    Q_OBJECT
public:
    static constexpr const char* kService = "org.freedesktop.portal.Desktop";
    static constexpr const char* kPath = "/org/freedesktop/portal/desktop";

    explicit PortalRequest(const QDBusConnection& bus, QObject* parent = nullptr);
    ~PortalRequest() override;

    // Calls interface.method(arguments..., options) on the portal, with a
    // handle_token added to the options; the portal has timeoutMs to answer
    // (the user may be asked first). With timeoutMs 0 or less the answer is
    // awaited for as long as it takes, since a consent dialog may stay up;
    // the call itself then has the bus's usual time. False, with a log line,
    // where the bus is not connected; no signal follows then.
    bool start(const QString& interface, const QString& method, const QVariantList& arguments,
               QVariantMap options, int timeoutMs);
    // Asks the portal to end the request; no signal follows.
    void close();

    // The object path the answer comes on (known from start() on).
    QString requestPath() const { return mPath; }

    // The request path a portal gives a caller for a token: the caller's
    // unique bus name without its ':' and with '_' for '.'.
    static QString pathFor(const QString& uniqueName, const QString& token);

signals:
    // The portal's answer: 0 done, 1 the user cancelled, 2 ended otherwise.
    void responded(uint response, const QVariantMap& results);
    // No answer: no portal on the bus, the call failed, or no Response came
    // before the timeout.
    void failed(const QString& why);

private slots:
    void onResponse(const QDBusMessage& message);

private:
    void onCallFinished(QDBusPendingCallWatcher* watcher);
    void listen(const QString& path);
    void stopListening();
    void finish();
    void fail(const QString& why);
    void answer(const QDBusMessage& message);

    QDBusConnection mBus;
    QString mPath;
    QString mPortal; // the unique name that took the call
    QDBusMessage mEarlyResponse; // a Response seen before the call's reply
    QTimer mTimeout;
    bool mListening = false;
    bool mDone = false;
};
