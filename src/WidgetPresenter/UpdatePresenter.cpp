#include "UpdatePresenter.h"

#include "AppPaths.h"
#include "HeldFile.h"
#include "HttpManager.h"
#include "InstallerSignature.h"
#include "PrivateDir.h"
#include "ProcessStart.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QNetworkReply>
#include <QThread>

#include <limits>

namespace {

int narrowed(qint64 value)
{
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return int(value);
}

} // namespace

UpdatePresenter::UpdatePresenter(UpdateView* view)
    : QObject(nullptr)
    , mView(view)
    , mTrustedKeyFile(defaultTrustedKeyFile())
    , mStarter([](const QString& program) {
        return ProcessStart::startDetached(program, QStringList(), QDir::currentPath());
    })
    , mQuit([] { QCoreApplication::quit(); })
{
    PrivateDir::ensure(AppPaths::downloadDir());
}

UpdatePresenter::~UpdatePresenter()
{
    if (mReply)
        mReply->disconnect(this);
    if (mCheck) {
        mCheck->disconnect(this);
        mCheck->wait();
        delete mCheck;
    }
}

QString UpdatePresenter::installerPath()
{
    return AppPaths::downloadDir() + QStringLiteral("/SlidewandInstaller.exe");
}

QString UpdatePresenter::defaultTrustedKeyFile()
{
    return AppPaths::resDir() + QStringLiteral("/update-key.pub");
}

void UpdatePresenter::setVersionInfo(VersionInfo info)
{
    mVersionInfo = info;
}

void UpdatePresenter::setTrustedKeyFile(const QString& path)
{
    mTrustedKeyFile = path;
}

void UpdatePresenter::setInstallerStarter(InstallerStarter starter)
{
    mStarter = std::move(starter);
}

void UpdatePresenter::setQuitRequest(QuitRequest quit)
{
    mQuit = std::move(quit);
}

void UpdatePresenter::toUpdate()
{
    // One download at a time: a second one would write into the same file.
    if (mReply || mCheck)
        return;
    qDebug() << "toUpdate...";
    const QString path = installerPath();
    qDebug().noquote() << "filepath: " + path;

    // The folder will hold a file that is run, so it must be ours alone.
    if (!PrivateDir::ensure(AppPaths::downloadDir())) {
        mView->showPage(Updatable);
        return;
    }

    // Without a release key no installer can ever be accepted: say so now
    // rather than after the whole download.
    if (InstallerSignature::readPublicKey(mTrustedKeyFile).isEmpty()) {
        refuse(InstallerSignature::Outcome::NoKey);
        return;
    }

    mFile = std::make_unique<QFile>(path);
    if (mFile->exists()) {
        mFile->remove();
        qDebug() << "remove the BrantelInstaller.exe";
    }
    mWritten = 0;

    HttpManager* http = HttpManager::instance();
    if (!http) {
        mFile.reset();
        mView->showPage(Updatable);
        return;
    }
    QNetworkReply* reply = mVersionInfo.downloadUrl.isEmpty() ? http->downloadById(mVersionInfo.id)
                                                              : http->download(mVersionInfo.downloadUrl);
    mReply = reply;
    connect(this, &UpdatePresenter::signalCancelUpdate, reply, &QNetworkReply::abort);
    connect(reply, &QNetworkReply::readyRead, this, &UpdatePresenter::onDownloadReadyRead);
    connect(reply, &QNetworkReply::downloadProgress, this, &UpdatePresenter::onDownloadProgress);
    connect(reply, &QNetworkReply::finished, this, &UpdatePresenter::onDownloadFinished);
}

void UpdatePresenter::onDownloadReadyRead()
{
    QNetworkReply* reply = mReply;
    if (!reply || sender() != reply || !mFile)
        return;
    if (!mFile->isOpen() && !mFile->open(QIODevice::ReadWrite | QIODevice::Truncate)) {
        failDownload(reply);
        return;
    }
    const QByteArray bytes = reply->readAll();
    if (mWritten + bytes.size() > MaxDownloadSize) {
        failDownload(reply);
        return;
    }
    mFile->write(bytes);
    mWritten += bytes.size();
}

void UpdatePresenter::onDownloadProgress(qint64 received, qint64 total)
{
    QNetworkReply* reply = mReply;
    if (!reply || sender() != reply)
        return;
    if (total > MaxDownloadSize) {
        failDownload(reply);
        return;
    }
    mView->setMaximum(narrowed(total));
    mView->setValue(narrowed(received));
}

// Page 1 at once; the abort finishes the reply with an error, whose handler
// removes what was written and shows page 1 again.
void UpdatePresenter::failDownload(QNetworkReply* reply)
{
    mView->showPage(Updatable);
    reply->abort();
    reply->deleteLater();
}

void UpdatePresenter::discardFile()
{
    if (!mFile)
        return;
    if (mFile->isOpen())
        mFile->close();
    mFile->remove();
    mFile.reset();
}

void UpdatePresenter::onDownloadFinished()
{
    QNetworkReply* reply = mReply;
    if (!reply || sender() != reply)
        return;
    mReply = nullptr;
    disconnect(this, &UpdatePresenter::signalCancelUpdate, reply, &QNetworkReply::abort);

    // A redirect that was not followed brings no installer either: the
    // download failed, there was nothing to check.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || (status != 0 && (status < 200 || status > 299))) {
        discardFile();
        mView->showPage(Updatable);
        return;
    }
    if (mFile && mFile->isOpen()) {
        mFile->flush();
        mFile->close();
    }
    mFile.reset();
    reply->deleteLater();
    checkSignature();
}

// The file is opened once; the check reads it through that descriptor on a
// thread of its own (a large installer takes seconds), and the same
// descriptor is cut, narrowed and started, so what runs is what was checked.
void UpdatePresenter::checkSignature()
{
    const QString path = installerPath();
    auto installer = std::make_shared<HeldFile>();
    // A download that brought no bytes leaves no file: nothing signed came.
    if (!QFile::exists(path)) {
        refuse(InstallerSignature::Outcome::NoSignature);
        return;
    }
    if (!installer->open(path, HeldFile::Access::ReadWrite, true)) {
        QFile::remove(path);
        refuse(InstallerSignature::Outcome::Unreadable);
        return;
    }
    const QByteArray key = InstallerSignature::readPublicKey(mTrustedKeyFile);
    auto outcome = std::make_shared<InstallerSignature::Outcome>(InstallerSignature::Outcome::Unreadable);
    auto installerSize = std::make_shared<qint64>(0);
    mInstaller = installer;
    mCheck = QThread::create([installer, key, outcome, installerSize] {
        const qint64 size = installer->size();
        if (key.isEmpty()) {
            *outcome = InstallerSignature::Outcome::NoKey;
            return;
        }
        if (size <= InstallerSignature::TrailerSize) {
            *outcome = InstallerSignature::Outcome::NoSignature;
            return;
        }
        const uchar* bytes = installer->map();
        *outcome = bytes ? InstallerSignature::checkData(bytes, size, key, installerSize.get())
                         : InstallerSignature::Outcome::Unreadable;
    });
    connect(mCheck, &QThread::finished, this, [this, outcome, installerSize] {
        mCheck->deleteLater();
        mCheck = nullptr;
        onSignatureChecked(*outcome, *installerSize);
    });
    mCheck->start();
}

void UpdatePresenter::onSignatureChecked(InstallerSignature::Outcome outcome, qint64 installerSize)
{
    std::shared_ptr<HeldFile> installer = std::move(mInstaller);
    if (outcome == InstallerSignature::Outcome::Accepted
        && !(installer->truncate(installerSize) && installer->makeOwnerExecutable()
             && installer->dropWriteAccess()))
        outcome = InstallerSignature::Outcome::NotStripped;
    if (outcome != InstallerSignature::Outcome::Accepted) {
        installer.reset();
        QFile::remove(installerPath());
        refuse(outcome);
        return;
    }
    mInstaller = installer;
    handOver();
}

// Trying again would fetch the same refused file, so the user is told that
// the update failed rather than offered it anew.
void UpdatePresenter::refuse(InstallerSignature::Outcome outcome)
{
    qWarning().noquote() << QStringLiteral("update refused: %1 (release key %2)")
                                .arg(QLatin1String(InstallerSignature::describe(outcome)),
                                     QDir::toNativeSeparators(mTrustedKeyFile));
    mView->showPage(UpdateFailed);
}

void UpdatePresenter::handOver()
{
    mView->toHide();
    mStarter(mInstaller->procPath());
    mInstaller.reset();
    QThread::msleep(1000);
    mQuit();
}
