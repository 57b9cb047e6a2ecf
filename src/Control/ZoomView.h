#pragma once

#include "OverlayFrame.h"

#include <QBrush>
#include <QColor>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>

class QImage;
class ScreenshotPortal;

// The magnifier: a round lens that enlarges a still picture of the desktop,
// taken when it is shown, over a translucent black veil. The window takes the
// mouse, so clicks while it is shown do not reach the slideshow. Without a
// compositing manager the picture is painted under the veil too. Where the X
// server has no pixels of the desktop (a Wayland session) the picture comes
// from the desktop portal, and the magnifier appears once it is there.
// Without a picture it does not appear at all.
class ZoomView : public QWidget
{
    Q_OBJECT

public:
    explicit ZoomView(QWidget* parent = nullptr);
    ~ZoomView() override;

    // Shows the magnifier 50 ms later (the grab must not catch windows that
    // are still closing), or from the portal once its picture comes. Another
    // show while one is pending is merged into it.
    void show();
    // Hides the magnifier; a show still pending is cancelled, and a picture
    // still on its way is not shown.
    void hide();
    void clearPos();
    void moveBy(int dx, int dy);
    void setRadius(int radius);
    void setScale(qreal scale);
    void setTransparency(int alpha);
    void setCentered(bool centered);

    // True between show() and the moment the window appears (or does not:
    // no picture).
    bool isShowPending() const { return mShowTimer.isActive() || mPictureRequest != 0; }
    // Whether the picture is asked of the portal and not come yet.
    bool isWaitingForPicture() const { return mPictureRequest != 0; }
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

signals:
    // A show found no picture of the desktop to magnify: the portal refused
    // or did not answer, or the X server sent none. The magnifier stays
    // hidden.
    void pictureUnavailable();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showNow();
    void appear(const QRect& area, int screenCount);
    void onPortalPicture(int id, const QImage& picture);
    void onPortalFailed(int id);
    void noPicture(const char* why);
    void usePortal(ScreenshotPortal* portal);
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
    QPointer<ScreenshotPortal> mPortal;
    int mPictureRequest = 0; // the portal's request on its way, 0 for none
    QRect mPictureArea; // the covered area when the picture was asked for
    int mPictureScreens = 0;
};
