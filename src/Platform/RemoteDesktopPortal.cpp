/*
 * Gets a keyboard session from the desktop portal over D-Bus and sends key events through it.
 * open() reads the portal's version, then three requests follow one another: CreateSession,
 * SelectDevices and Start, each issued from the positive answer to the one before. Setbacks on the
 * way meet in fail(), which drops the request, closes the session and sets the state before it
 * signals. The session path, the current request and the attempt number are shared by these steps.
 * Raising the attempt number is what makes late version replies and late Closed signals count for
 * nothing.
 */
#include "RemoteDesktopPortal.h"

#include "PortalRequest.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDebug>
#include <QRegularExpression>
#include <QVariantMap>

#include <functional>

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kObject = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kRemoteDesktop = QStringLiteral("org.freedesktop.portal.RemoteDesktop");
const QString kSession = QStringLiteral("org.freedesktop.portal.Session");

// A bit in a device mask: sent as the wanted types, and tested in the mask that Start returns.
constexpr uint kKeyboardDevice = 1;
// Kept until the user takes the permission back in the desktop's settings.
constexpr uint kPersistUntilRevoked = 2;
// The token goes into the settings file; a portal has no reason to send more.
constexpr int kTokenLimit = 1024;

// Accepts "/" and "/a/b", but not "", "a/b", "//" or "/a/": each name needs at least one letter,
// digit or underscore. The path comes from another process and later becomes the target of method
// calls.
bool isObjectPath(const QString& path)
{
    static const QRegularExpression valid(QStringLiteral("^/([A-Za-z0-9_]+(/[A-Za-z0-9_]+)*)?$"));
    return valid.match(path).hasMatch();
}

// A token of 1024 UTF-16 units passes and one of 1025 does not. Control characters, line breaks
// among them, are turned down, while characters beyond ASCII pass.
bool isKeepableToken(const QString& token)
{
    if (token.isEmpty() || token.size() > kTokenLimit)
        return false;
    for (const QChar c : token) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

// The end of a granted session, which the desktop signals on the session's
// object.
class PortalSessionWatch : public QObject
{
    Q_OBJECT

public:
    PortalSessionWatch(const QDBusConnection& bus, const QString& path, std::function<void()> onClosed,
                       QObject* parent)
        : QObject(parent)
        , mBus(bus)
        , mPath(path)
        , mOnClosed(std::move(onClosed))
    {
        // The slot is found by its name and signature as text, so renaming onClosed or changing
        // its argument breaks this at run time, not when compiling. The destructor has to name the
        // same five things to undo it.
        mBus.connect(kService, mPath, kSession, QStringLiteral("Closed"), this, SLOT(onClosed(QVariantMap)));
    }

    ~PortalSessionWatch() override
    {
        mBus.disconnect(kService, mPath, kSession, QStringLiteral("Closed"), this, SLOT(onClosed(QVariantMap)));
    }

public slots:
    void onClosed(const QVariantMap&)
    {
        if (mOnClosed)
            mOnClosed();
    }

private:
    QDBusConnection mBus;
    QString mPath;
    std::function<void()> mOnClosed;
};

class DBusRemoteDesktopPortal : public RemoteDesktopPortal
{
public:
    // An empty ownConnection means that the bus connection is shared with the rest of the process,
    // so the destructor leaves it connected.
    DBusRemoteDesktopPortal(const QDBusConnection& bus, const QString& ownConnection, QObject* parent)
        : RemoteDesktopPortal(parent)
        , mBus(bus)
        , mOwnConnection(ownConnection)
    { }

    ~DBusRemoteDesktopPortal() override
    {
        // Tells the desktop while the connection still stands; without a session this sends
        // nothing. No signal is emitted on this way out.
        closeSession();
        // The requests and the watch use the connection: they go first.
        qDeleteAll(children());
        if (!mOwnConnection.isEmpty())
            QDBusConnection::disconnectFromBus(mOwnConnection);
    }

    void open(const QString& restoreToken) override
    {
        if (state() == State::Opening || state() == State::Open)
            return;
        // Raised before anything can fail, so whatever an earlier attempt left behind no longer
        // matches.
        ++mAttempt;
        if (!mBus.isConnected()) {
            fail(State::Unavailable, "no session bus");
            return;
        }
        setState(State::Opening);
        mRestoreToken = restoreToken;
        // Asked first: a portal without a remote desktop (the wlroots one,
        // or none for this desktop) says so here, before any session.
        QDBusMessage version = QDBusMessage::createMethodCall(kService, kObject,
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        version.setArguments({ kRemoteDesktop, QStringLiteral("version") });
        // The callback keeps the number of its own attempt. If attempt 1 fails, fail() makes the
        // number 2 and the next open() makes it 3, so a reply that still carries 1 is ignored.
        const quint64 attempt = mAttempt;
        auto* watcher = new QDBusPendingCallWatcher(mBus.asyncCall(version), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, attempt](QDBusPendingCallWatcher* w) {
            w->deleteLater();
            const QDBusPendingReply<QDBusVariant> reply = *w;
            if (attempt != mAttempt || state() != State::Opening)
                return;
            if (reply.isError()) {
                // Held in a variable because fail() takes a bare pointer, which must stay valid
                // for the whole call.
                const QByteArray why = (QStringLiteral("no remote desktop: ") + reply.error().name()).toUtf8();
                fail(State::Unavailable, why.constData());
                return;
            }
            createSession();
        });
    }

    bool sendKeycode(int evdevKeycode, bool pressed) override
    {
        return notify(QStringLiteral("NotifyKeyboardKeycode"), evdevKeycode, pressed);
    }

    bool sendKeysym(quint32 keysym, bool pressed) override
    {
        return notify(QStringLiteral("NotifyKeyboardKeysym"), int(keysym), pressed);
    }

private:
    void createSession()
    {
        QVariantMap options;
        // This option asks the portal to use our token in naming the session; the path itself is
        // still taken from the answer.
        options.insert(QStringLiteral("session_handle_token"), nextToken());
        ask(QStringLiteral("CreateSession"), {}, options, [this](const QVariantMap& results) {
            const QVariant handle = results.value(QStringLiteral("session_handle"));
            // The handle may arrive as a D-Bus object path or as plain text, and both are taken.
            // Another type yields whatever text it converts to, which the check below then has to
            // accept.
            const QString path = handle.canConvert<QDBusObjectPath>() && handle.userType() != QMetaType::QString
                ? handle.value<QDBusObjectPath>().path()
                : handle.toString();
            if (!isObjectPath(path) || path == QLatin1String("/")) {
                fail(State::Unavailable, "the portal gave no usable session");
                return;
            }
            // Set before the next request, since SelectDevices and Start both name the session by
            // this path, and fail() can close the session only while it is known.
            mSessionPath = path;
            const quint64 attempt = mAttempt;
            // Watched from here on, not only once open, because the desktop can also end the
            // session while the user is still being asked.
            mSessionWatch = new PortalSessionWatch(mBus, mSessionPath, [this, attempt] {
                if (attempt == mAttempt)
                    sessionEnded();
            }, this);
            selectDevices();
        });
    }

    void selectDevices()
    {
        QVariantMap options;
        options.insert(QStringLiteral("types"), kKeyboardDevice);
        options.insert(QStringLiteral("persist_mode"), kPersistUntilRevoked);
        if (!mRestoreToken.isEmpty())
            options.insert(QStringLiteral("restore_token"), mRestoreToken);
        ask(QStringLiteral("SelectDevices"), { QVariant::fromValue(QDBusObjectPath(mSessionPath)) }, options,
            [this](const QVariantMap&) { start(); });
    }

    void start()
    {
        ask(QStringLiteral("Start"), { QVariant::fromValue(QDBusObjectPath(mSessionPath)), QString() }, {},
            [this](const QVariantMap& results) {
                bool known = false;
                const uint devices = results.value(QStringLiteral("devices")).toUInt(&known);
                // A mask of 2 lacks the keyboard bit and ends in Refused, while 3 has it. An
                // answer without a readable mask is not held against the session.
                if (known && !(devices & kKeyboardDevice)) {
                    fail(State::Refused, "the session was granted without a keyboard");
                    return;
                }
                // An unusable token does not spoil the session: it opens all the same and opened()
                // carries an empty token. Only a token that was given and turned down is logged,
                // not a missing or empty one.
                const QVariant given = results.value(QStringLiteral("restore_token"));
                const bool text = given.userType() == QMetaType::QString;
                QString token;
                if (text && isKeepableToken(given.toString()))
                    token = given.toString();
                else if (given.isValid() && !(text && given.toString().isEmpty()))
                    qDebug() << "RemoteDesktopPortal: the restore token given is not kept";
                // Set before opened() is emitted, so a slot connected to it can send keys at once.
                setState(State::Open);
                qDebug() << "RemoteDesktopPortal: keyboard session open, restore token"
                         << (token.isEmpty() ? "none" : "kept");
                emit opened(token);
            });
    }

    // Calls one request method of the portal; onGranted runs with the results
    // of a positive answer, anything else ends the attempt.
    void ask(const QString& method, const QVariantList& args, const QVariantMap& options,
             std::function<void(const QVariantMap&)> onGranted)
    {
        // At most one request is current; starting another gives up the one before.
        dropRequest();
        mRequest = new PortalRequest(mBus, this);
        connect(mRequest, &PortalRequest::responded, this,
                [this, method, onGranted](uint code, const QVariantMap& results) {
                    // Dropped before onGranted runs, because onGranted usually stores the next
                    // request in mRequest, and dropping afterwards would close that new one.
                    dropRequest();
                    if (code == 0)
                        onGranted(results);
                    else if (code == 1)
                        fail(State::Refused, qPrintable(method + QStringLiteral(" was refused")));
                    else
                        fail(State::Unavailable,
                             qPrintable(method + QStringLiteral(" ended without an answer")));
                });
        connect(mRequest, &PortalRequest::failed, this, [this, method](const QString& why) {
            dropRequest();
            fail(State::Unavailable, qPrintable(method + QStringLiteral(": ") + why));
        });
        // No time limit: the user may leave the consent dialog up.
        if (!mRequest->start(kRemoteDesktop, method, args, options, 0))
            fail(State::Unavailable, qPrintable(method + QStringLiteral(" could not be called")));
    }

    // An attempt that ends drops its request: no answer to it counts then.
    void dropRequest()
    {
        if (!mRequest)
            return;
        // Closed at once but deleted later: this can run inside a signal of the very request,
        // which must outlive its own emission.
        mRequest->close();
        // It may be what is reporting now.
        mRequest->deleteLater();
        mRequest = nullptr;
    }

    bool notify(const QString& method, int code, bool pressed)
    {
        // The state guards the path too: while it is Open, mSessionPath names the granted session.
        if (state() != State::Open) {
            qDebug() << "RemoteDesktopPortal: no keyboard session, key" << code << "not sent";
            return false;
        }
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kObject, kRemoteDesktop, method);
        // The C++ types decide the D-Bus signature of the call: object path, options, signed code,
        // unsigned state. Passing pressed as a bool would send another type than the method takes.
        call.setArguments({ QVariant::fromValue(QDBusObjectPath(mSessionPath)), QVariantMap(), code,
                            uint(pressed ? 1 : 0) });
        auto* watcher = new QDBusPendingCallWatcher(mBus.asyncCall(call), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [method](QDBusPendingCallWatcher* w) {
            w->deleteLater();
            if (w->isError())
                qDebug() << "RemoteDesktopPortal:" << method << "failed:" << w->error().name();
        });
        // True means handed to the bus, not typed: an error that comes back later is only logged.
        return true;
    }

    // Ends the attempt as Refused or Unavailable. The parameter hides the state() getter in here,
    // and why is read only during the call, so callers may pass temporaries.
    void fail(State state, const char* why)
    {
        qDebug() << "RemoteDesktopPortal: no keyboard session:" << why;
        dropRequest();
        closeSession();
        ++mAttempt;
        // State and session are settled before the signal, so a slot may call open() again
        // straight away.
        setState(state);
        emit failed(state);
    }

    void sessionEnded()
    {
        // Read first, as it decides between closed() for a session that was open and failed() for
        // one still being set up.
        const bool wasOpen = state() == State::Open;
        // The session is already gone on the desktop's side; with the path cleared, fail() below
        // sends no Close for it.
        forgetSession();
        ++mAttempt;
        if (!wasOpen) {
            fail(State::Unavailable, "the desktop closed the session before it started");
            return;
        }
        qDebug() << "RemoteDesktopPortal: the desktop ended the keyboard session";
        setState(State::Closed);
        emit closed();
    }

    void closeSession()
    {
        if (mSessionPath.isEmpty())
            return;
        // Sent without waiting for a reply, which lets the destructor use it as well.
        mBus.send(QDBusMessage::createMethodCall(kService, mSessionPath, kSession, QStringLiteral("Close")));
        forgetSession();
    }

    void forgetSession()
    {
        // It may be what reported the end.
        if (mSessionWatch)
            mSessionWatch->deleteLater();
        // The watch lives on until the event loop deletes it, so a signal may still reach it; its
        // attempt number then no longer matches.
        mSessionWatch = nullptr;
        mSessionPath.clear();
    }

    QString nextToken() { return QStringLiteral("slidewand%1").arg(++mTokens); }

    QDBusConnection mBus;
    // Name of the connection made for this object alone, empty for the shared session bus.
    QString mOwnConnection;
    QString mRestoreToken;
    // Empty when there is no session; otherwise a path that passed isObjectPath().
    QString mSessionPath;
    PortalSessionWatch* mSessionWatch = nullptr;
    PortalRequest* mRequest = nullptr;
    // Answers to an attempt that has ended are dropped.
    quint64 mAttempt = 0;
    // Not reset between attempts, so each session this object asks for gets a token of its own.
    quint64 mTokens = 0;
};

} // namespace

RemoteDesktopPortal::RemoteDesktopPortal(QObject* parent)
    : QObject(parent)
{ }

RemoteDesktopPortal::~RemoteDesktopPortal() = default;

RemoteDesktopPortal* RemoteDesktopPortal::create(QObject* parent, const QString& busAddress)
{
    if (busAddress.isEmpty())
        return new DBusRemoteDesktopPortal(QDBusConnection::sessionBus(), QString(), parent);
    static int connections = 0;
    // Each call needs a fresh name: connectToBus() hands back the existing connection for a name
    // already in use, and the first object destroyed would then cut off the others.
    const QString name = QStringLiteral("slidewand-remote-desktop-%1").arg(++connections);
    return new DBusRemoteDesktopPortal(QDBusConnection::connectToBus(busAddress, name), name, parent);
}

#include "RemoteDesktopPortal.moc"
