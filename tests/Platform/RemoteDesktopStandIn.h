#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMetaType>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

#include <functional>

#include "../support/PrivateSessionBus.h"

// The desktop portal's remote-desktop service as a test writes it, on its
// own connection to a private bus: it records the calls it gets and answers
// each request as told, through the Request object's Response signal as the
// portal does.
//   RemoteDesktopStandIn portal(bus.address());
//   portal.startAnswer = 1;             // the user says no
//   ... portal.calls == { "CreateSession", "SelectDevices types=1 persist=2", "Start dialog" }
class RemoteDesktopStandIn : public QDBusVirtualObject
{
public:
    // Runs for each call before it is answered, to hand it on to a real
    // desktop: "CreateSession", "Start" (granted ones only), the Notify
    // calls and "Close", with the portal session's path and the call's
    // arguments. False ends the request unanswered (Response 2) or the call
    // with an error.
    std::function<bool(const QString& method, const QString& session, const QVariantList& args)> forward;

    explicit RemoteDesktopStandIn(const QString& address)
        : mBus(QDBusConnection::connectToBus(address, QStringLiteral("remote-desktop-stand-in")))
    {
        mRegistered = mBus.registerVirtualObject(kObject, this, QDBusConnection::SubPath)
            && mBus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
    }

    ~RemoteDesktopStandIn() override
    {
        mBus.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
        mBus.unregisterObject(kObject, QDBusConnection::UnregisterTree);
        QDBusConnection::disconnectFromBus(QStringLiteral("remote-desktop-stand-in"));
    }

    bool registered() const { return mRegistered; }

    // How each request is answered: 0 granted, 1 refused by the user, 2
    // ended otherwise; -1 answers the call with an error and no request.
    int createAnswer = 0;
    int selectAnswer = 0;
    int startAnswer = 0;
    // What a granted Start gives: the devices, and a restore token (none
    // when empty). startResults, when set, replaces both.
    uint grantedDevices = 1;
    QString nextToken = QStringLiteral("token-1");
    QVariantMap startResults;
    // CreateSession's session_handle; empty: a path of the session's own.
    QVariant sessionHandle;
    // Requests answered only when the test calls answerHeld().
    bool holdStart = false;

    // "CreateSession", "SelectDevices types=1 persist=2 token=token-1",
    // "Start dialog" (the user was asked) or "Start restored",
    // "NotifyKeyboardKeycode 29 1", "NotifyKeyboardKeysym 65 0", "Close".
    QStringList calls;
    // The tokens this portal handed out; a SelectDevices that brings one
    // back skips the dialog.
    QStringList issuedTokens;

    QString sessionPath() const { return mSessionPath; }

    void answerHeld()
    {
        for (const auto& held : qAsConst(mHeld))
            respond(held.first, held.second.first, held.second.second);
        mHeld.clear();
    }

    // The desktop ends the session (the user revoked it, say).
    void closeSession()
    {
        QDBusMessage closed = QDBusMessage::createSignal(mSessionPath, QStringLiteral("org.freedesktop.portal.Session"),
                                                         QStringLiteral("Closed"));
        closed.setArguments({ QVariantMap() });
        mBus.send(closed);
    }

    QString introspect(const QString&) const override { return QString(); }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        Q_UNUSED(connection)
        const QString method = message.member();
        const QVariantList args = message.arguments();
        if (message.interface() == QLatin1String("org.freedesktop.portal.Session") && method == QLatin1String("Close")) {
            calls << QStringLiteral("Close");
            if (forward)
                forward(method, message.path(), args);
            mBus.send(message.createReply());
            return true;
        }
        if (message.interface() == QLatin1String("org.freedesktop.DBus.Properties") && method == QLatin1String("Get")
            && args.value(0).toString() == QLatin1String("org.freedesktop.portal.RemoteDesktop")) {
            if (args.value(1).toString() == QLatin1String("version"))
                mBus.send(message.createReply(QVariant::fromValue(QDBusVariant(2u))));
            else
                mBus.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"),
                                                   QStringLiteral("no such property")));
            return true;
        }
        if (message.interface() != QLatin1String("org.freedesktop.portal.RemoteDesktop"))
            return false;

        if (method == QLatin1String("NotifyKeyboardKeycode") || method == QLatin1String("NotifyKeyboardKeysym")) {
            const bool rightSession = args.size() == 4
                && args.at(0).value<QDBusObjectPath>().path() == mSessionPath;
            calls << QStringLiteral("%1 %2 %3%4")
                         .arg(method)
                         .arg(args.value(2).toInt())
                         .arg(args.value(3).toUInt())
                         .arg(rightSession ? QString() : QStringLiteral(" (other session)"));
            if (forward && !forward(method, args.value(0).value<QDBusObjectPath>().path(), args)) {
                mBus.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.Failed"),
                                                   QStringLiteral("not handed on")));
                return true;
            }
            mBus.send(message.createReply());
            return true;
        }

        const QVariantMap options = args.isEmpty() ? QVariantMap() : qdbus_cast<QVariantMap>(args.last());
        const QString handleToken = options.value(QStringLiteral("handle_token")).toString();
        const QString request = QStringLiteral("%1/request/%2/%3").arg(kObject, senderPart(message.service()), handleToken);
        int answer = 0;
        QVariantMap results;
        bool hold = false;
        if (method == QLatin1String("CreateSession")) {
            calls << method;
            mSessionPath = QStringLiteral("%1/session/%2/%3")
                               .arg(kObject, senderPart(message.service()),
                                    options.value(QStringLiteral("session_handle_token")).toString());
            results.insert(QStringLiteral("session_handle"),
                           sessionHandle.isValid() ? sessionHandle : QVariant(mSessionPath));
            answer = createAnswer;
        } else if (method == QLatin1String("SelectDevices")) {
            mRestored = issuedTokens.contains(options.value(QStringLiteral("restore_token")).toString());
            QString line = QStringLiteral("SelectDevices types=%1 persist=%2")
                               .arg(options.value(QStringLiteral("types")).toUInt())
                               .arg(options.value(QStringLiteral("persist_mode")).toUInt());
            if (options.contains(QStringLiteral("restore_token")))
                line += QStringLiteral(" token=") + options.value(QStringLiteral("restore_token")).toString();
            calls << line;
            answer = selectAnswer;
        } else if (method == QLatin1String("Start")) {
            calls << (mRestored ? QStringLiteral("Start restored") : QStringLiteral("Start dialog"));
            answer = startAnswer;
            if (!startResults.isEmpty()) {
                results = startResults;
            } else {
                results.insert(QStringLiteral("devices"), grantedDevices);
                if (!nextToken.isEmpty()) {
                    results.insert(QStringLiteral("restore_token"), nextToken);
                    issuedTokens << nextToken;
                }
            }
            hold = holdStart;
        } else {
            return false;
        }

        const bool handOn = method != QLatin1String("SelectDevices") && answer == 0;
        const QString session = method == QLatin1String("CreateSession")
            ? mSessionPath
            : args.value(0).value<QDBusObjectPath>().path();
        if (forward && handOn && !forward(method, session, args))
            answer = 2;
        if (answer < 0) {
            mBus.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"),
                                               QStringLiteral("not for you")));
            return true;
        }
        mBus.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
        if (hold)
            mHeld.append({ request, { uint(answer), results } });
        else
            respond(request, uint(answer), results);
        return true;
    }

private:
    static constexpr const char* kObject = "/org/freedesktop/portal/desktop";

    static QString senderPart(QString sender)
    {
        sender.remove(0, 1);
        return sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    }

    void respond(const QString& request, uint answer, const QVariantMap& results)
    {
        QDBusMessage response = QDBusMessage::createSignal(request, QStringLiteral("org.freedesktop.portal.Request"),
                                                           QStringLiteral("Response"));
        response.setArguments({ answer, results });
        mBus.send(response);
    }

    QDBusConnection mBus;
    bool mRegistered = false;
    bool mRestored = false;
    QString mSessionPath;
    QList<QPair<QString, QPair<uint, QVariantMap>>> mHeld;
};
