#pragma once

#include "HttpReply.h"
#include "InstallerSignature.h"
#include "UpdateView.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class HeldFile;
class QFile;
class QNetworkReply;
class QThread;

// Downloads the installer of a newer version, shows the progress, verifies
// the installer's signature and hands over to it.
class UpdatePresenter : public QObject
{
    Q_OBJECT
public:
    // Starts the installer; true when it was started. program names the
    // verified file through its open descriptor ("/proc/self/fd/<n>"), valid
    // while the starter runs.
    using InstallerStarter = std::function<bool(const QString& program)>;
    using QuitRequest = std::function<void()>;

    static constexpr qint64 MaxDownloadSize = qint64(512) * 1024 * 1024;

    explicit UpdatePresenter(UpdateView* view);
    ~UpdatePresenter() override;

    void setVersionInfo(VersionInfo info);
    void toUpdate();

    static QString installerPath();
    static QString defaultTrustedKeyFile();

    // Defaults: the key beside the program (res/update-key.pub), a detached
    // process in the current folder, and quitting the application.
    void setTrustedKeyFile(const QString& path);
    void setInstallerStarter(InstallerStarter starter);
    void setQuitRequest(QuitRequest quit);

signals:
    void signalCancelUpdate();

private slots:
    void onDownloadReadyRead();
    void onDownloadProgress(qint64 received, qint64 total);
    void onDownloadFinished();

private:
    void failDownload(QNetworkReply* reply);
    void discardFile();
    void checkSignature();
    void onSignatureChecked(InstallerSignature::Outcome outcome, qint64 installerSize);
    void handOver();
    void refuse(InstallerSignature::Outcome outcome);

    UpdateView* mView;
    VersionInfo mVersionInfo;
    QPointer<QNetworkReply> mReply;
    std::unique_ptr<QFile> mFile;
    qint64 mWritten = 0;
    // The downloaded file, held open from the check to the start; the check
    // runs on a thread of its own.
    std::shared_ptr<HeldFile> mInstaller;
    QThread* mCheck = nullptr;
    QString mTrustedKeyFile;
    InstallerStarter mStarter;
    QuitRequest mQuit;
};
