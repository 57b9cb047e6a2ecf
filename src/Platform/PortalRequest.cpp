/*
 * Runs one portal call as a small state machine driven by the event loop. start() subscribes to
 * the predicted path and sends the call, onCallFinished() learns from the reply who took it and
 * which path counts, and onResponse() lets a message through to answer() only if it matches both.
 * Every ending passes through finish(), which sets mDone, so later events are dropped and at most
 * one of responded and failed is emitted. Since mDone and mPortal are not reset, an object serves
 * a single start().
 */
#include "PortalRequest.h"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDebug>
#include <QRandomGenerator>

namespace {
const char* const kRequestInterface = "org.freedesktop.portal.Request";
} // namespace

PortalRequest::PortalRequest(const QDBusConnection& bus, QObject* parent)
    : QObject(parent)
    , mBus(bus)
{
    mTimeout.setSingleShot(true);
    // Stopping a timer keeps its interval, so the message can still quote it after close().
    connect(&mTimeout, &QTimer::timeout, this, [this] {
        close();
        emit failed(QStringLiteral("no answer within %1 ms").arg(mTimeout.interval()));
    });
}

PortalRequest::~PortalRequest()
{
    close();
}

// For example, ":1.42" with token "t1" gives a path ending in "request/1_42/t1".
QString PortalRequest::pathFor(const QString& uniqueName, const QString& token)
{
    QString sender = uniqueName;
    if (sender.startsWith(QLatin1Char(':')))
        sender.remove(0, 1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
}

bool PortalRequest::start(const QString& interface, const QString& method, const QVariantList& arguments,
                          QVariantMap options, int timeoutMs)
{
    if (!mBus.isConnected()) {
        qDebug() << "PortalRequest: no session bus for" << method << mBus.lastError().message();
        return false;
    }
    // The counter keeps tokens distinct within the process; the random part is padded to eight hex
    // digits. A first request that draws 0xab gets "slidewand1_000000ab".
    static quint32 sCount = 0;
    // Tokens are object path elements: letters, digits and '_' only.
    const QString token = QStringLiteral("slidewand%1_%2")
                              .arg(++sCount)
                              .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    options.insert(QStringLiteral("handle_token"), token);
    listen(pathFor(mBus.baseService(), token));

    QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(kService), QLatin1String(kPath),
                                                       interface, method);
    // The options go in as one map after the method's own arguments.
    call.setArguments(QVariantList(arguments) << options);
    const bool limited = timeoutMs > 0;
    auto* watcher = new QDBusPendingCallWatcher(mBus.asyncCall(call, limited ? timeoutMs : -1), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, &PortalRequest::onCallFinished);
    // The call's own limit ends with its reply; this timer also covers the wait for the Response
    // after it.
    if (limited)
        mTimeout.start(timeoutMs);
    return true;
}

void PortalRequest::onCallFinished(QDBusPendingCallWatcher* watcher)
{
    // Deferred, because this runs inside the watcher's own signal.
    watcher->deleteLater();
    const QDBusMessage reply = watcher->reply();
    if (mDone) {
        // Closed before the portal named the request: end it now.
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
            const QString path = qdbus_cast<QDBusObjectPath>(reply.arguments().at(0)).path();
            mBus.send(QDBusMessage::createMethodCall(reply.service(), path, QLatin1String(kRequestInterface),
                                                     QStringLiteral("Close")));
        }
        return;
    }
    if (reply.type() != QDBusMessage::ReplyMessage) {
        fail(QStringLiteral("%1: %2").arg(reply.errorName(), reply.errorMessage()));
        return;
    }
    const QString path = reply.arguments().isEmpty()
        ? QString()
        : qdbus_cast<QDBusObjectPath>(reply.arguments().at(0)).path();
    if (path.isEmpty()) {
        fail(QStringLiteral("the portal named no request"));
        return;
    }
    // The reply carries the unique name of whoever took the call, the same form a signal's sender
    // has, so onResponse() can compare the two. Setting it also lets close() address the request.
    mPortal = reply.service();
    // Portals older than handle tokens choose the path themselves.
    if (path != mPath) {
        // The order matters: stopListening() unsubscribes from mPath, which listen() overwrites.
        stopListening();
        listen(path);
    }
    // Taken out of the member first, then sent through onResponse() again, so that its path and
    // sender are now checked. One held for a path since replaced is dropped there.
    const QDBusMessage early = mEarlyResponse;
    mEarlyResponse = QDBusMessage();
    if (early.type() == QDBusMessage::SignalMessage)
        onResponse(early);
}

void PortalRequest::onResponse(const QDBusMessage& message)
{
    if (mDone || message.path() != mPath)
        return;
    if (mPortal.isEmpty()) {
        // The Response came before the call's reply; it counts once the
        // reply says who took the call.
        if (mEarlyResponse.type() != QDBusMessage::SignalMessage)
            mEarlyResponse = message;
        return;
    }
    if (message.service() != mPortal) {
        qDebug() << "PortalRequest: an answer from" << message.service() << "not from the portal, ignored";
        return;
    }
    answer(message);
}

void PortalRequest::answer(const QDBusMessage& message)
{
    const QVariantList arguments = message.arguments();
    // Checked before converting, since toUInt() turns an unsuitable value into 0, which would read
    // as success.
    if (message.signature() != QLatin1String("ua{sv}") || arguments.size() != 2) {
        fail(QStringLiteral("an answer of the wrong form (%1)").arg(message.signature()));
        return;
    }
    const uint response = arguments.at(0).toUInt();
    const QVariantMap results = qdbus_cast<QVariantMap>(arguments.at(1));
    // Uses finish() and not close(), as an answered request needs no Close. Being done before the
    // signal goes out, the object ignores a close() made from a slot.
    finish();
    emit responded(response, results);
}

void PortalRequest::close()
{
    if (mDone)
        return;
    // Until the reply has come there is no one to address; onCallFinished() then sends the Close
    // when it finds mDone set.
    if (!mPortal.isEmpty())
        mBus.send(QDBusMessage::createMethodCall(mPortal, mPath, QLatin1String(kRequestInterface),
                                                 QStringLiteral("Close")));
    finish();
}

void PortalRequest::listen(const QString& path)
{
    mPath = path;
    // Any sender here; onResponse takes only the portal's.
    mListening = mBus.connect(QString(), path, QLatin1String(kRequestInterface), QStringLiteral("Response"),
                              this, SLOT(onResponse(QDBusMessage)));
}

void PortalRequest::stopListening()
{
    if (!mListening)
        return;
    // These arguments must match those in listen(), or the subscription stays in place.
    mBus.disconnect(QString(), mPath, QLatin1String(kRequestInterface), QStringLiteral("Response"), this,
                    SLOT(onResponse(QDBusMessage)));
    mListening = false;
}

void PortalRequest::finish()
{
    mDone = true;
    mTimeout.stop();
    stopListening();
}

// Closes before emitting, so a portal already known is told to drop the request and the slots find
// it done. Callers have to check mDone first, because the signal goes out regardless.
void PortalRequest::fail(const QString& why)
{
    close();
    emit failed(why);
}
