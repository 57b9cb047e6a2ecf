/*
 * Turns a subclass's two form buttons into a frameless menu that closes on a choice and reports it
 * by signal.
 */
#include "FileShareButtonMenuBase.h"

#include "DialogSupport.h"
#include "OverlayWindow.h"

#include <QPushButton>

FileShareButtonMenuBase::FileShareButtonMenuBase(QWidget* parent)
    : QDialog(parent)
{ }

FileShareButtonMenuBase::~FileShareButtonMenuBase() = default;

void FileShareButtonMenuBase::initMenu(QPushButton* online, QPushButton* local)
{
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);
    keepProductTitle(this);
    connect(online, &QPushButton::clicked, this, [this] {
        // Hidden before the signal, so that a directly connected slot, which may open another
        // window, runs with the menu already gone.
        hide();
        emit signalOnlineFile();
    });
    connect(local, &QPushButton::clicked, this, [this] {
        hide();
        emit signalLocalFile();
    });
    // Without compositing the room beside the arrow would show black.
    OverlayWindow::followDrawnShape(this);
}
