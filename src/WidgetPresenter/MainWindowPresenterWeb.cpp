// Version check, file upload and the QR code of the uploaded file.

#include "MainWindowPresenter.h"

#include "HeldFile.h"
#include "HttpManager.h"
#include "MainWindowView.h"
#include "QrCodeDecoder.h"
#include "UpdateView.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QFile>
#include <QJsonObject>
#include <QNetworkReply>
#include <QTimer>

// Answers are logged by their non-secret fields only: a whole body can carry
// anything the service sends, and an upload record carries the file's
// password.

// Ended without a word: its handler would count a failure or show a notice
// for a request the user replaced.
void MainWindowPresenter::dropRequest(QPointer<QNetworkReply>& reply)
{
    if (reply && !reply->isFinished()) {
        disconnect(reply, nullptr, this, nullptr);
        reply->abort();
    }
    reply = nullptr;
}

void MainWindowPresenter::onCheckAppVersionUpdate()
{
    dropRequest(mVersionReply);
    mTimerHttpController->stop();
    mVersionQueryRetries = 0;
    mVersionQueryPending = true;
    mTimerHttpController->start();
}

void MainWindowPresenter::onTimerHttpController()
{
    if (!mVersionQueryPending)
        return;
    mVersionQueryPending = false;
    HttpManager* http = HttpManager::instance();
    if (!http)
        return;
    dropRequest(mVersionReply);
    QNetworkReply* reply = http->findByNumber(QString::fromLatin1(kAppVersion));
    mVersionReply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onVersionNumberAnswer(reply); });
}

void MainWindowPresenter::onVersionNumberAnswer(QNetworkReply* reply)
{
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        qDebug() << "findByNumber failed:" << reply->errorString();
        retryVersionQuery();
        return;
    }
    const HttpReply envelope = parseReply(reply->readAll());
    qDebug() << "findByNumber errCode:" << envelope.errCode;
    if (envelope.errCode != 0) {
        retryVersionQuery();
        return;
    }
    const VersionInfo info = parseVersionInfo(envelope.data.toObject());
    qDebug() << "findByNumber id:" << info.id << "updateId:" << info.updateId
             << "number:" << (isVersionNumber(info.number) ? info.number : QStringLiteral("(none)"));
    if (info.id != info.updateId && info.id != 0) {
        queryVersionById(info.updateId);
        return;
    }
    mView->showUpdateDialog(Newest);
    mTimerHttpController->stop();
}

void MainWindowPresenter::queryVersionById(int updateId)
{
    HttpManager* http = HttpManager::instance();
    if (!http)
        return;
    dropRequest(mVersionReply);
    QNetworkReply* reply = http->findById(updateId);
    mVersionReply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onVersionIdAnswer(reply); });
}

void MainWindowPresenter::onVersionIdAnswer(QNetworkReply* reply)
{
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        qDebug() << "findById failed:" << reply->errorString();
        retryVersionQuery();
        return;
    }
    const HttpReply envelope = parseReply(reply->readAll());
    qDebug() << "findById errCode:" << envelope.errCode;
    if (envelope.errCode != 0) {
        retryVersionQuery();
        return;
    }
    const VersionInfo info = parseVersionInfo(envelope.data.toObject());
    // The number is shown to the user: a record without a plain version
    // number is no answer.
    if (!isVersionNumber(info.number)) {
        qDebug() << "findById id:" << info.id << "without a version number";
        retryVersionQuery();
        return;
    }
    qDebug() << "findById id:" << info.id << "number:" << info.number;
    mView->setVersionInfo(info);
    mView->showUpdateDialog(Updatable);
    mTimerHttpController->stop();
}

void MainWindowPresenter::retryVersionQuery()
{
    mVersionQueryRetries += 1;
    mVersionQueryPending = true;
    mTimerHttpController->start();
    if (mVersionQueryRetries > 9) {
        mVersionQueryPending = false;
        mVersionQueryRetries = 0;
        mTimerHttpController->stop();
        // No answer is not "up to date": say the check failed.
        qDebug() << "version check: no answer after 10 queries";
        mView->showUpdateDialog(CheckFailed);
    }
}

void MainWindowPresenter::uploadLocalFile(const QString& path)
{
    const auto refuse = [this](int status) {
        mView->setUploadButtonState(0);
        mView->showUploadFileStatus(status);
    };
    // Opened without waiting and kept only when the opened file is a regular
    // one: a FIFO or a device put at the path after the window's check
    // neither blocks the window nor gets read.
    HeldFile held;
    QFile file;
    if (!held.open(path, HeldFile::Access::Read)
        || !file.open(held.descriptor(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
        qDebug() << "uploadLocalFile: cannot open" << path;
        refuse(Failed);
        return;
    }
    // What is read counts, not the size the file system reports: a pseudo
    // file says 0 and never ends, a file may grow after it was checked. One
    // byte past the limit is enough to know.
    QByteArray content;
    while (content.size() <= HttpManager::MaxUploadSize) {
        const QByteArray chunk = file.read(HttpManager::MaxUploadSize + 1 - content.size());
        if (chunk.isEmpty())
            break;
        content += chunk;
    }
    const bool readOk = file.error() == QFileDevice::NoError;
    file.close();
    if (!readOk) {
        qDebug() << "uploadLocalFile: cannot read" << path;
        refuse(Failed);
        return;
    }
    if (content.size() > HttpManager::MaxUploadSize) {
        qDebug() << "uploadLocalFile: more than" << HttpManager::MaxUploadSize << "bytes in" << path;
        refuse(FileIsTooBig);
        return;
    }
    if (content.isEmpty()) {
        qDebug() << "uploadLocalFile: nothing to send in" << path;
        refuse(Failed);
        return;
    }
    HttpManager* http = HttpManager::instance();
    if (!http)
        return;

    // The bytes hashed are the bytes sent.
    QMap<QString, QVariant> fields;
    fields.insert(QStringLiteral("md5"),
                  QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Md5).toHex()));
    QNetworkReply* reply = http->uploadFile(path, content, fields);
    connect(this, &MainWindowPresenter::signalCancelUploadFile, reply, &QNetworkReply::abort);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onUploadAnswer(reply); });
    mView->setUploadButtonState(1);
}

void MainWindowPresenter::onUploadAnswer(QNetworkReply* reply)
{
    reply->deleteLater();
    disconnect(this, &MainWindowPresenter::signalCancelUploadFile, reply, nullptr);
    if (reply->error() != QNetworkReply::NoError) {
        qDebug() << "uploadFile failed:" << reply->errorString();
        mView->setUploadButtonState(0);
        mView->showUploadFileStatus(Failed);
        return;
    }
    const HttpReply envelope = parseReply(reply->readAll());
    qDebug() << "uploadFile errCode:" << envelope.errCode;
    if (envelope.errCode != 0) {
        mView->setUploadButtonState(0);
        mView->showUploadFileStatus(Failed);
        return;
    }
    mFileInfo = parseFileInfo(envelope.data.toObject());
    qDebug() << "uploadFile id:" << mFileInfo.id << "filename:" << mFileInfo.filename;
    mView->setUploadButtonState(0);
    if (!mFileInfo.id.isEmpty()) {
        mView->setShareButtonEnabled(true);
        mView->showUploadFileStatus(Success);
    } else {
        mView->showUploadFileStatus(Failed);
    }
}

void MainWindowPresenter::onButtonShareFile()
{
    if (mFileInfo.id.isEmpty())
        return;
    HttpManager* http = HttpManager::instance();
    if (!http)
        return;
    // A picture asked for earlier is no longer shown.
    const quint64 ticket = mQrCodeDecoder->newTicket();
    dropRequest(mQrCodeReply);
    QNetworkReply* reply = http->downloadQrCode(mFileInfo.id);
    mQrCodeReply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply, ticket] {
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError) {
            qDebug() << "downloadQrCode failed:" << reply->errorString();
            return;
        }
        mQrCodeDecoder->decode(ticket, reply->readAll());
    });
}

void MainWindowPresenter::onQrCodeViewerClosed()
{
    mQrCodeDecoder->drop();
}
