#include "SingleApplication.h"

#include "CurrentUser.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSharedMemory>
#include <QTextStream>

SingleApplication::SingleApplication(int& argc, char** argv)
    : QApplication(argc, argv)
    , mServerName(serverName())
{
    connectToRunningInstance();
}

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
    const QString runtime = environment.value(QStringLiteral("XDG_RUNTIME_DIR"));
    if (runtime.isEmpty() || !QFileInfo(runtime).isDir())
        return instanceKey(environment);
    return QDir(runtime).filePath(instanceKey(environment));
}

bool SingleApplication::isRunning() const
{
    return mIsRunning;
}

void SingleApplication::setMainWindow(QWidget* window)
{
    mMainWindow = window;
}

void SingleApplication::connectToRunningInstance()
{
    mIsRunning = false;
    QLocalSocket socket;
    socket.connectToServer(mServerName, QIODevice::ReadWrite);
    if (!socket.waitForConnected(500))
        return;
    mIsRunning = true;
    const QStringList args = arguments();
    QTextStream stream(&socket);
    stream << (args.size() < 2 ? QString() : args.last());
    stream.flush();
    socket.waitForBytesWritten(30000);
}

bool SingleApplication::claimInstance(QSharedMemory* memory)
{
    // Attaching and detaching removes a segment that a crashed instance left
    // behind; a live instance keeps its own attached. The segment's key comes
    // from a key file's inode, so a freshly made key file can meet a leftover
    // segment under a reused number: clear it through that file and retry.
    bool created = false;
    for (int attempt = 0; attempt < 3 && !created; ++attempt) {
        for (int round = 0; round < 2; ++round) {
            if (memory->attach(QSharedMemory::ReadOnly))
                memory->detach();
        }
        created = memory->create(1, QSharedMemory::ReadWrite);
        if (!created && memory->error() != QSharedMemory::AlreadyExists)
            return false;
    }
    if (!created)
        return false;
    // The server name is taken over only now: a launch that found the
    // running instance slow to answer must not unlink its socket.
    startLocalServer();
    return true;
}

void SingleApplication::startLocalServer()
{
    mLocalServer = new QLocalServer(this);
    connect(mLocalServer, SIGNAL(newConnection()), this, SLOT(newLocalConnection()));
    // Only this user may reach the socket.
    mLocalServer->setSocketOptions(QLocalServer::UserAccessOption);
    if (!mLocalServer->listen(mServerName)
        && mLocalServer->serverError() == QAbstractSocket::AddressInUseError) {
        QLocalServer::removeServer(mServerName);
        mLocalServer->listen(mServerName);
    }
}

void SingleApplication::newLocalConnection()
{
    QLocalSocket* socket = mLocalServer->nextPendingConnection();
    if (!socket)
        return;
    // The forwarded argument carries no meaning here.
    socket->waitForReadyRead(1000);
    delete socket;
    if (!mMainWindow)
        return;
    mMainWindow->raise();
    mMainWindow->activateWindow();
    mMainWindow->setWindowState((mMainWindow->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    mMainWindow->show();
}
