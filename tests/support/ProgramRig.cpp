#include "ProgramRig.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLocalSocket>
#include <QSettings>

namespace {

bool copyTree(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(source);
        QDir().mkpath(QFileInfo(target).path());
        if (!QFile::copy(source, target))
            return false;
    }
    return true;
}

} // namespace

ProgramRig::ProgramRig()
    : mEnv(QProcessEnvironment::systemEnvironment())
{
    // Its own home and runtime folder make it an instance of its own: it
    // neither meets a Slidewand already running for this user nor one that
    // another rig started.
    mEnv.insert(QStringLiteral("SLIDEWAND_HOME"), home());
    const QString runtime = mScratch.filePath(QStringLiteral("run"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    mEnv.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    // In a Wayland session the test talks to Xwayland itself; the program
    // chooses its platform as it does for a user.
    if (qEnvironmentVariableIsSet("SW_WAYLAND_SESSION"))
        mEnv.remove(QStringLiteral("QT_QPA_PLATFORM"));
    mProgram.setProcessChannelMode(QProcess::ForwardedChannels);
    mRemote.setSender([this](const unsigned char* data, int len) { sendToBridge(data, len); });
}

ProgramRig::~ProgramRig()
{
    stop();
}

QString ProgramRig::programPath() const
{
    return mInPlace.isEmpty() ? mScratch.filePath(QStringLiteral("Slidewand")) : mInPlace;
}

QString ProgramRig::home() const
{
    return mScratch.filePath(QStringLiteral("home"));
}

bool ProgramRig::prepare(const QString& executable)
{
    const QString testDir = QCoreApplication::applicationDirPath();
    return prepare(executable, testDir + QStringLiteral("/libRavelink.so"), testDir + QStringLiteral("/res"));
}

bool ProgramRig::prepare(const QString& executable, const QString& bridgeLibrary, const QString& resources)
{
    if (!mScratch.isValid())
        return false;
    return QFile::copy(executable, programPath())
        && QFile::copy(bridgeLibrary, mScratch.filePath(QStringLiteral("libRavelink.so")))
        && copyTree(resources, mScratch.filePath(QStringLiteral("res")));
}

void ProgramRig::discardOutput()
{
    // Forwarded channels would win over the files.
    mProgram.setProcessChannelMode(QProcess::SeparateChannels);
    mProgram.setStandardOutputFile(QProcess::nullDevice());
    mProgram.setStandardErrorFile(QProcess::nullDevice());
}

void ProgramRig::writeSettings(const QVariantMap& config)
{
    QSettings ini(home() + QStringLiteral("/Data/ini"), QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("config"));
    for (auto it = config.cbegin(); it != config.cend(); ++it)
        ini.setValue(it.key(), it.value());
    ini.endGroup();
}

QVariantMap ProgramRig::storedSettings() const
{
    // Read from a copy under a name of its own: QSettings keeps each file it
    // has read and trusts that while the file's size and time stay the same,
    // and a file the program replaces between that read and that look is
    // never read again.
    static int copies = 0;
    const QString copy = mScratch.filePath(QStringLiteral("stored-%1.ini").arg(++copies));
    QVariantMap all;
    if (!QFile::copy(home() + QStringLiteral("/Data/ini"), copy))
        return all;
    {
        QSettings ini(copy, QSettings::IniFormat);
        for (const QString& key : ini.allKeys())
            all.insert(key, ini.value(key));
    }
    QFile::remove(copy);
    return all;
}

QVariant ProgramRig::stored(const QString& key, const QVariant& fallback) const
{
    return storedSettings().value(QStringLiteral("config/") + key, fallback);
}

bool ProgramRig::listenForRemote()
{
    const QString socketPath = mScratch.filePath(QStringLiteral("remote"));
    if (!mServer.listen(socketPath))
        return false;
    connect(&mServer, &QLocalServer::newConnection, this, [this] {
        mBridge = mServer.nextPendingConnection();
        connect(mBridge, &QLocalSocket::readyRead, this, &ProgramRig::readFromBridge);
    });
    mEnv.insert(QStringLiteral("SLIDEWAND_FAKE_RAVELINK_REMOTE"), socketPath);
    return true;
}

bool ProgramRig::start()
{
    mProgram.setProcessEnvironment(mEnv);
    mProgram.start(programPath(), QStringList());
    return mProgram.waitForStarted(30000);
}

int ProgramRig::launchAgain()
{
    QProcess second;
    second.setProcessEnvironment(mEnv);
    second.start(programPath(), QStringList());
    return second.waitForFinished(60000) ? second.exitCode() : -1;
}

void ProgramRig::stop()
{
    if (mProgram.state() != QProcess::NotRunning) {
        mProgram.kill();
        if (!mProgram.waitForFinished(30000))
            qWarning("the program did not end when killed");
    }
}

void ProgramRig::readFromBridge()
{
    mPending += mBridge->readAll();
    while (!mPending.isEmpty()) {
        const int len = quint8(mPending.at(0));
        if (mPending.size() < len + 1)
            return;
        const QByteArray message = mPending.mid(1, len);
        mPending.remove(0, len + 1);
        mRemote.receive(reinterpret_cast<const unsigned char*>(message.constData()), message.size());
    }
}

void ProgramRig::sendToBridge(const unsigned char* data, int len)
{
    if (!mBridge || len <= 0 || len > 255)
        return;
    QByteArray frame(1, char(len));
    frame.append(reinterpret_cast<const char*>(data), len);
    mBridge->write(frame);
    mBridge->flush();
}
