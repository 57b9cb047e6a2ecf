#include "MainWindowBase.h"

#include <QPixmap>

void MainWindowBase::setUploadButtonState(int state)
{
    Q_UNUSED(state)
}

void MainWindowBase::setShareButtonEnabled(bool enabled)
{
    Q_UNUSED(enabled)
}

void MainWindowBase::showUploadFileStatus(int status)
{
    Q_UNUSED(status)
}

void MainWindowBase::setQRCodeImage(const QString& path)
{
    Q_UNUSED(path)
}

void MainWindowBase::showQRCode(const QPixmap& pixmap)
{
    Q_UNUSED(pixmap)
}

void MainWindowBase::onButtonLocalFileUpload() { }

void MainWindowBase::onButtonLocalFileSelect() { }
