#include "ViewLangButtonMenuBase.h"

#include "ArrowWidget.h"
#include "DialogSupport.h"
#include "OverlayWindow.h"

#include <QPushButton>

ViewLangButtonMenuBase::ViewLangButtonMenuBase(QWidget* parent)
    : QDialog(parent)
{ }

ViewLangButtonMenuBase::~ViewLangButtonMenuBase() = default;

void ViewLangButtonMenuBase::initMenu(ArrowWidget* bubble, QPushButton* chinese, QPushButton* english,
                                      const Bubble& look)
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);
    keepProductTitle(this);
    bubble->setFixedSize(look.size);
    bubble->setArrowPosition(look.arrowX);
    bubble->setArrowSize(look.arrow.width(), look.arrow.height());

    // Hidden first, so that a receiver already sees the menu gone.
    connect(chinese, &QPushButton::clicked, this, [this] {
        hide();
        emit signalSimChinese();
    });
    connect(english, &QPushButton::clicked, this, [this] {
        hide();
        emit signalEnlish();
    });
    // Without compositing the room beside the arrow would show black.
    OverlayWindow::followDrawnShape(this);
}
