#include "MainWindowBase.h"

#include "MainWindowButtonSheets.h"
#include "MainWindowPresenter.h"
#include "ShowQRCodeDialogBase.h"
#include "UploadFileStatusDialogBase.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPixmap>
#include <QPushButton>
#include <QStandardPaths>
#include <QTextEdit>
#include <QTimer>

namespace {

const qint64 kMaxUploadSize = 10485760;

} // namespace

void MainWindowBase::setUploadButtonState(int state)
{
    QPushButton* button = mUi.mButtonLocalFileUpload;
    if (state == 0) {
        button->setText(familyText("上传"));
        button->setStyleSheet(mainWindowGreenButtonSheet(mFamily.is2k));
    } else if (state == 1) {
        button->setText(familyText("取消上传"));
        button->setStyleSheet(mainWindowGreyButtonSheet(mFamily.is2k));
    } else {
        return;
    }
    mUploadState = state;
}

void MainWindowBase::setShareButtonEnabled(bool enabled)
{
    QPushButton* button = mUi.mButtonLocalFileShare;
    button->setEnabled(enabled);
    button->setStyleSheet(enabled ? mainWindowGreenButtonSheet(mFamily.is2k)
                                  : mainWindowGreyButtonSheet(mFamily.is2k));
}

void MainWindowBase::showUploadFileStatus(int status)
{
    if (mFamily.uploadFileStatusDialog)
        mFamily.uploadFileStatusDialog()->showStatus(status);
}

void MainWindowBase::setQRCodeImage(const QString& path)
{
    if (mFamily.showQRCodeDialog)
        mFamily.showQRCodeDialog()->showImageFile(path);
}

void MainWindowBase::showQRCode(const QPixmap& pixmap)
{
    if (mFamily.showQRCodeDialog)
        mFamily.showQRCodeDialog()->toShow(pixmap);
}

void MainWindowBase::onButtonLocalFileUpload()
{
    const QString text = mUi.mButtonLocalFileUpload->text();
    if (text == QStringLiteral("上传") || text == QStringLiteral("Upload")) {
        // Blanks and line breaks around a typed or pasted path are no part
        // of it, unless a file is named with them.
        QString path = mUi.mTextEditLocalFileURL->toPlainText();
        if (!QFileInfo(path).isFile())
            path = path.trimmed();
        if (path.isEmpty()) {
            showUploadFileStatus(FilepathIsEmpty);
            return;
        }
        const QFileInfo file(path);
        // Only a regular file: reading a FIFO or a device node would block
        // or never end.
        if (!file.exists() || !file.isFile()) {
            showUploadFileStatus(FilepathIsEmpty);
            return;
        }
        if (file.size() > kMaxUploadSize) {
            showUploadFileStatus(FileIsTooBig);
            return;
        }
        mPresenter->uploadLocalFile(path);
    } else if (text == QStringLiteral("取消上传") || text == QStringLiteral("Cancel")) {
        setUploadButtonState(0);
        emit mPresenter->signalCancelUploadFile();
    }
}

void MainWindowBase::onButtonLocalFileSelect()
{
    // One chooser for the window's life; a click brings it back.
    if (!mFileDialog) {
        mFileDialog = new QFileDialog(this, QString(), QString(), QString());
        mFileDialog->setFileMode(QFileDialog::ExistingFile);
        // Qt's own chooser speaks the interface language; the desktop's
        // would speak the desktop's.
        mFileDialog->setOption(QFileDialog::DontUseNativeDialog);
        // Names without a dot are files too here.
        mFileDialog->setNameFilter(QStringLiteral("*"));
        connect(mFileDialog, &QFileDialog::fileSelected, this, [this](const QString& path) {
            if (!path.isEmpty())
                mUi.mTextEditLocalFileURL->setPlainText(path);
        });
    }
    mFileDialog->setWindowTitle(familyText("请选择文件"));
    if (!mFileDialog->isVisible()) {
        // The desktop folder is named even where it does not exist; the
        // chooser would then open in the working folder.
        const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        mFileDialog->setDirectory(QFileInfo(desktop).isDir() ? desktop : QDir::homePath());
    }
    mFileDialog->show();
    mFileDialog->raise();
    mFileDialog->activateWindow();
}
