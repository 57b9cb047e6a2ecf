#pragma once

#include "OverlayFrame.h"

#include <QBrush>
#include <QColor>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QTimer>
#include <QWidget>

// The magnifier: a round lens that enlarges a still picture of the desktop,
// taken when it is shown, over a translucent black veil. The window takes the
// mouse, so clicks while it is shown do not reach the slideshow. Without a
// compositing manager the picture is painted under the veil too.
class ZoomView : public QWidget
{
    Q_OBJECT

public:
    explicit ZoomView(QWidget* parent = nullptr);

    // Shows the magnifier 50 ms later (the grab must not catch windows that
    // are still closing). Another show while one is pending is merged into it.
    void show();
    // Hides the magnifier; a show still pending is cancelled.
    void hide();
    void clearPos();
    void moveBy(int dx, int dy);
    void setRadius(int radius);
    void setScale(qreal scale);
    void setTransparency(int alpha);
    void setCentered(bool centered);

    // True between show() and the moment the window appears.
    bool isShowPending() const { return mShowTimer.isActive(); }
    // Tests: that delay, held long to look at the pending show.
    int showDelay() const { return mShowTimer.interval(); }
    void setShowDelay(int ms) { mShowTimer.setInterval(ms); }

    QPoint position() const { return mPosition; }
    bool isRepaintTimerActive() const { return mRepaintTimer.isActive(); }
    int radius() const { return mRadius; }
    qreal scale() const { return mScale; }
    int transparency() const { return mAlpha; }
    QRect coveredArea() const { return mCoveredArea; }
    // Null while hidden: the next show takes a new picture.
    QPixmap desktopPicture() const { return mDesktopPicture; }
    // Whether the shown magnifier paints the desktop picture under its veil.
    bool paintsDesktop() const { return mDesktopBrush.style() != Qt::NoBrush; }

    // The rectangle of the desktop (device-independent pixels) that the lens
    // shows and where that rectangle's top-left lands in the window.
    QRect sourceRect() const;
    QPoint lensOrigin() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showNow();
    void onRepaintTick();
    QRect lensBounds(const QPoint& position) const;

    QPixmap mDesktopPicture;
    QBrush mDesktopBrush; // the picture under the veil when there is no compositing
    QPoint mPosition;
    int mRadius = 30;
    int mAlpha = 0;
    qreal mScale = 3.0;
    bool mCentered = false;
    QColor mRingColor { Qt::white };
    QRect mCoveredArea;
    QTimer mRepaintTimer;
    QTimer mShowTimer;
    OverlayFrame::MovingShape mMovingShape;
};
