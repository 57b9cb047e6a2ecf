#include "BleConnectDialogBase.h"

#include "OverlayWindow.h"

#include <QMouseEvent>
#include <QPushButton>

BleConnectDialogBase::BleConnectDialogBase(QWidget* parent)
    : QDialog(parent)
{ }

BleConnectDialogBase::~BleConnectDialogBase() = default;

void BleConnectDialogBase::initDialog(QWidget* picture, QPushButton* close)
{
    mPicture = picture;
    // A dialog, so that the main window can own it (belongToWindow).
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);
    keepProductTitle(this);
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
    // The 2k form leaves its last row unpainted.
    OverlayWindow::followDrawnShape(this);
}

// Both pictures bring their own dark background, so the sheet needs none.
void BleConnectDialogBase::setLanguage(int language)
{
    if (language == 0)
        mPicture->setStyleSheet(QStringLiteral("QWidget{image: url(:/res1/image_blue_connect_zh.svg);}"));
    else if (language == 1)
        mPicture->setStyleSheet(QStringLiteral("QWidget{image: url(:/res1/image_blue_connect_en.svg);}"));
}

void BleConnectDialogBase::mousePressEvent(QMouseEvent* event)
{
    mDrag.press(event);
    QDialog::mousePressEvent(event);
}

void BleConnectDialogBase::mouseReleaseEvent(QMouseEvent* event)
{
    mDrag.release(this, event);
    QDialog::mouseReleaseEvent(event);
}

void BleConnectDialogBase::mouseMoveEvent(QMouseEvent* event)
{
    mDrag.move(this, event);
    QDialog::mouseMoveEvent(event);
}
