#include "SingleApplication.h"

#include "CurrentUser.h"
#include "InstanceLock.h"
#include "WindowActivation.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <memory>

namespace {

// What a launch sends: its argument, a NUL and its token.
constexpr int kLaunchTokenMax = 512;
// No argument a launch can be given is longer (the kernel's limit for one
// is 128 KiB); a client that goes on is cut off there.
constexpr qint64 kHandOverMax = 256 * 1024;
// A launch closes as soon as it has written; one that keeps the connection
// open is taken as it stands after this long.
constexpr int kHandOverWaitMs = 1000;

// Collects one connection's hand-over from the event loop until the client
// closes, the wait ends or the size cap is reached, then passes on what came
// from the NUL on (the token no longer than a launch's) and deletes the socket.
void readHandOver(QLocalSocket* socket, std::function<void(const QByteArray&)> done)
{
    struct State
    {
        QByteArray received;
        qint64 total = 0;
        bool finished = false;
    };
    auto state = std::make_shared<State>();
    // A client that floods is read a piece at a time, never all at once.
    socket->setReadBufferSize(64 * 1024);
    auto* timer = new QTimer(socket);
    timer->setSingleShot(true);

    const auto finish = [socket, timer, state, done] {
        if (state->finished)
            return;
        state->finished = true;
        timer->stop();
        socket->disconnect();
        // Closed first: the client learns at once that it was heard.
        socket->abort();
        socket->deleteLater();
        done(state->received);
    };
    const auto read = [socket, state, finish] {
        if (state->finished)
            return;
        while (socket->bytesAvailable() > 0) {
            const QByteArray chunk = socket->read(64 * 1024);
            if (chunk.isEmpty())
                break;
            state->total += chunk.size();
            state->received += chunk;
            // Nothing of the argument is kept: the NUL and the token are all that count.
            const int nul = state->received.indexOf('\0');
            if (nul < 0)
                state->received.clear();
            else
                state->received = state->received.mid(nul, 1 + kLaunchTokenMax);
            if (state->total >= kHandOverMax) {
                finish();
                return;
            }
        }
        if (socket->state() != QLocalSocket::ConnectedState)
            finish();
    };
    QObject::connect(socket, &QLocalSocket::readyRead, socket, read);
    QObject::connect(socket, &QLocalSocket::disconnected, socket, read);
    QObject::connect(socket, &QLocalSocket::errorOccurred, socket, read);
    QObject::connect(timer, &QTimer::timeout, socket, [read, finish] {
        read();
        finish();
    });
    timer->start(kHandOverWaitMs);
    // What came before the signals were connected; a client that has
    // already gone is taken once the loop runs again.
    QTimer::singleShot(0, socket, read);
}

} // namespace

SingleApplication::SingleApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString folder = InstanceFolder::choose(environment, instanceKey(environment), &mNotes);
    for (const QString& line : qAsConst(mNotes))
        qWarning().noquote() << line;
    if (folder.isEmpty())
        return;
    mServerName = QDir(folder).filePath(instanceKey(environment));
    mLockFile = mServerName + QStringLiteral(".lock");
    mIsRunning = connectToRunningInstance(500);
}

SingleApplication::~SingleApplication() = default;

QString SingleApplication::instanceKey()
{
    return instanceKey(QProcessEnvironment::systemEnvironment());
}

QString SingleApplication::instanceKey(const QProcessEnvironment& environment)
{
    const QString key = QStringLiteral("Slidewand") + CurrentUser::id();
    const QString runtime = environment.value(QStringLiteral("XDG_RUNTIME_DIR"));
    const QString home = environment.value(QStringLiteral("SLIDEWAND_HOME"));
    if (runtime.isEmpty() && home.isEmpty())
        return key;
    // Short enough for a socket path; the same folders always give the same key.
    const QString homeDir = home.isEmpty() ? QString() : QDir(home).absolutePath();
    const QByteArray place = (QDir::cleanPath(runtime) + QLatin1Char('\n') + homeDir).toUtf8();
    return key + QLatin1Char('-')
        + QString::fromLatin1(QCryptographicHash::hash(place, QCryptographicHash::Sha1).toHex().left(12));
}

QString SingleApplication::serverName()
{
    return serverName(QProcessEnvironment::systemEnvironment());
}

QString SingleApplication::serverName(const QProcessEnvironment& environment)
{
    const QString folder = InstanceFolder::choose(environment, instanceKey(environment));
    return folder.isEmpty() ? QString() : QDir(folder).filePath(instanceKey(environment));
}

QString SingleApplication::lockFile(const QProcessEnvironment& environment)
{
    const QString server = serverName(environment);
    return server.isEmpty() ? QString() : server + QStringLiteral(".lock");
}

bool SingleApplication::isRunning() const
{
    return mIsRunning;
}

void SingleApplication::setMainWindow(QWidget* window)
{
    mMainWindow = window;
}

void SingleApplication::note(const QString& line)
{
    qWarning().noquote() << line;
    mNotes.append(line);
}

bool SingleApplication::connectToRunningInstance(int timeoutMs)
{
    if (!QFileInfo::exists(mServerName) && !QFileInfo(mServerName).isSymLink())
        return false;
    // Only a socket of this user's can be the running copy.
    if (!InstanceFolder::isOwnSocket(mServerName)) {
        // Said once: the wait for a slow copy comes back here many times.
        if (!mRemovalNoted)
            note(QStringLiteral("single instance: removing %1, which is not this user's socket")
                     .arg(mServerName));
        mRemovalNoted = true;
        if (!QFile::remove(mServerName))
            QDir().rmdir(mServerName);
        return false;
    }
    QLocalSocket socket;
    socket.connectToServer(mServerName, QIODevice::ReadWrite);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    const QStringList args = arguments();
    QTextStream stream(&socket);
    stream << (args.size() < 2 ? QString() : args.last());
    stream.flush();
    // After a NUL, which no argument holds: the proof that the user asked
    // for the window now, for window managers that keep others from
    // taking the focus.
    const QByteArray token = WindowActivation::instance()->launchToken();
    if (!token.isEmpty())
        socket.write(QByteArray(1, '\0') + token);
    socket.waitForBytesWritten(30000);
    // A stopped or hung copy's socket still takes the message: the kernel
    // queues it. Only the copy's reading it shows that it is alive.
    if (!InstancePeer::waitUntilRead(socket.socketDescriptor(), 3000,
                                     [this] { return InstanceLock::holder(mLockFile); }))
        noteNotAnswering();
    return true;
}

void SingleApplication::noteNotAnswering()
{
    mCopyAnswered = false;
    const qint64 pid = InstanceLock::holder(mLockFile);
    const QString who = pid > 0 ? QStringLiteral("another copy runs as PID %1").arg(pid)
                                : QStringLiteral("another copy runs");
    note(QStringLiteral("single instance: %1 and does not answer; end it or wait").arg(who));
}

bool SingleApplication::claimInstance()
{
    if (mServerName.isEmpty())
        return true; // already said why
    mLock = std::make_unique<InstanceLock>(mLockFile);
    const InstanceLock::State state = mLock->tryLock();
    if (!mLock->note().isEmpty())
        note(mLock->note());
    if (state == InstanceLock::State::Taken) {
        // The server name is taken over only now: a launch that found the
        // running instance slow to answer must not unlink its socket.
        startLocalServer();
        return true;
    }
    if (state == InstanceLock::State::Failed) {
        note(QStringLiteral("single instance: starting without a check for another copy"));
        return true;
    }
    // A live copy of this user's holds it: it may still be starting, or busy.
    QElapsedTimer waited;
    waited.start();
    // A stopped copy answers nobody: no point in waiting for it.
    while (waited.elapsed() < 3000 && !InstancePeer::isStopped(InstanceLock::holder(mLockFile))) {
        if (connectToRunningInstance(500)) {
            mIsRunning = true;
            return false;
        }
        QThread::msleep(100);
    }
    noteNotAnswering();
    return false;
}

void SingleApplication::startLocalServer()
{
    mLocalServer = new QLocalServer(this);
    connect(mLocalServer, SIGNAL(newConnection()), this, SLOT(newLocalConnection()));
    // Only this user may reach the socket.
    mLocalServer->setSocketOptions(QLocalServer::UserAccessOption);
    // Whatever is under the name is a leftover: the lock says no copy runs.
    QLocalServer::removeServer(mServerName);
    if (!mLocalServer->listen(mServerName))
        note(QStringLiteral("single instance: cannot listen on %1: %2")
                 .arg(mServerName, mLocalServer->errorString()));
}

void SingleApplication::newLocalConnection()
{
    while (QLocalSocket* socket = mLocalServer->nextPendingConnection()) {
        // Read as it comes, never waited for: a client that connects and
        // says nothing must not hold up the window.
        readHandOver(socket, [this](const QByteArray& received) { handOver(received); });
    }
}

void SingleApplication::handOver(const QByteArray& received)
{
    if (!mMainWindow)
        return;
    // The forwarded argument carries no meaning here; what follows it does.
    const int end = received.indexOf('\0');
    const QByteArray token = end >= 0 ? received.mid(end + 1, kLaunchTokenMax) : QByteArray();
    const bool shown = mMainWindow->isVisible();
    if (!token.isEmpty())
        WindowActivation::instance()->adoptLaunch(token, !shown);
    // A window shown again right after it was hidden (as at start-up) can
    // be let go by a busy window manager that followed the hiding late; the
    // toolkit still takes it as shown, so show() alone would not bring it back.
    if (shown && mMainWindow->windowHandle())
        WindowActivation::instance()->mapAgain(mMainWindow->windowHandle());
    mMainWindow->raise();
    mMainWindow->activateWindow();
    mMainWindow->setWindowState((mMainWindow->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    mMainWindow->show();
    if (!token.isEmpty())
        WindowActivation::instance()->finishLaunch(token);
}
