/*
 * Runs a magnifier in three stages: a short delay, getting one still picture of the desktop, then
 * painting from that picture until the lens is hidden. The picture comes either from a direct
 * grab, which is ready at once, or from the portal, whose answer arrives later by signal; both
 * paths end in appear() or noPicture(). A non-zero request number marks the portal answer still
 * awaited. Moves only change the position, and a repaint timer turns them into updates of the area
 * around the lens. Hiding cancels whatever stage is running and drops the picture.
 */
#include "ZoomView.h"

#include "DesktopGrab.h"
#include "OverlayFrame.h"
#include "OverlayWindow.h"
#include "ScreenshotPortal.h"

#include <QDebug>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QPaintEvent>
#include <QPainter>
#include <cmath>

ZoomView::ZoomView(QWidget* parent)
    : QWidget(parent)
{
    OverlayWindow::setUp(this, OverlayWindow::Input::Catch);
    // The base class's hide() is named because this class's own hide() also cancels requests and
    // moves the lens.
    QWidget::hide();
    // About 60 ticks a second, so several moves between two ticks cost one repaint.
    mRepaintTimer.setInterval(16);
    connect(&mRepaintTimer, &QTimer::timeout, this, &ZoomView::onRepaintTick);
    mShowTimer.setSingleShot(true);
    mShowTimer.setTimerType(Qt::PreciseTimer);
    mShowTimer.setInterval(50);
    connect(&mShowTimer, &QTimer::timeout, this, &ZoomView::showNow);
}

ZoomView::~ZoomView()
{
    // The pointer to the portal clears itself when the portal is destroyed, so it is tested before
    // the request is dropped.
    if (mPictureRequest && mPortal)
        mPortal->drop(mPictureRequest);
}

void ZoomView::show()
{
    // A timer already running is not restarted, so repeated calls cannot keep pushing the show
    // back.
    if (!mShowTimer.isActive())
        mShowTimer.start();
}

void ZoomView::showNow()
{
    QRect area;
    int screenCount = 0;
    if (!OverlayFrame::coveredArea(&area, &screenCount)) {
        qDebug() << "ZoomView::show error: No screen";
        return;
    }
    // A grab taken while the lens is up would show the lens itself; a show
    // repeated while shown keeps the picture it has.
    if (!isHidden() && !mDesktopPicture.isNull()) {
        appear(area, screenCount);
        return;
    }
    if (mPictureRequest)
        return; // merged into the one on its way
    if (ScreenshotPortal* portal = ScreenshotPortal::forSession()) {
        usePortal(portal);
        const QScreen* screen = QGuiApplication::primaryScreen();
        const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
        // The limits are given in native pixels: an area of 1920x1080 on a primary screen with
        // ratio 2 asks for 3840x2160.
        mPictureRequest = portal->request(ScreenshotPortal::limitsFor((QSizeF(area.size()) * ratio).toSize()));
        // Area and screen count are kept for the answer, which is checked against the area that
        // was asked for, even if the screens change meanwhile.
        mPictureArea = area;
        mPictureScreens = screenCount;
        if (!mPictureRequest)
            noPicture("the portal cannot be asked");
        return;
    }
    mDesktopPicture = DesktopGrab::grab(area);
    if (mDesktopPicture.isNull()) {
        noPicture("the X server sent no picture");
        return;
    }
    appear(area, screenCount);
}

void ZoomView::appear(const QRect& area, int screenCount)
{
    mCoveredArea = area;
    const bool composited = OverlayWindow::hasCompositor();
    // The native window can only be replaced while it is hidden; the QWidget::show() below creates
    // it again.
    if (isHidden() && OverlayWindow::matchCompositor(this, composited))
        destroy();
    setGeometry(mCoveredArea);
    OverlayFrame::place(this, mCoveredArea);
    mPosition = OverlayFrame::startPosition(this, mPosition);
    // An empty brush tells paintEvent() that the compositor already shows the desktop behind the
    // veil.
    mDesktopBrush = composited ? QBrush() : OverlayFrame::desktopBrush(mDesktopPicture);
    // Calling this class's own show() here would only start the delay again.
    QWidget::show();
    OverlayFrame::toolShown(this);
    mRepaintTimer.start();
    update();
    qDebug() << "ZoomView show" << mCoveredArea << mPosition.x() << mPosition.y() << ", screens num "
             << screenCount;
}

void ZoomView::usePortal(ScreenshotPortal* portal)
{
    // Connecting twice to the same portal would deliver each answer twice.
    if (mPortal == portal)
        return;
    if (mPortal)
        disconnect(mPortal, nullptr, this, nullptr);
    mPortal = portal;
    connect(portal, &ScreenshotPortal::pictureTaken, this, &ZoomView::onPortalPicture);
    connect(portal, &ScreenshotPortal::pictureFailed, this, [this](int id) { onPortalFailed(id); });
}

void ZoomView::onPortalPicture(int id, const QImage& picture)
{
    // Answers to dropped or replaced requests carry another number and are ignored; the zero test
    // keeps an id of 0 from matching "no request".
    if (id != mPictureRequest || mPictureRequest == 0)
        return;
    mPictureRequest = 0;
    // The portal's picture is in the outputs' own pixels, which may be more
    // than the X server counts: the lens maps area points through the ratio.
    const qreal ratio = qreal(picture.width()) / qMax(1, mPictureArea.width());
    // The ratio comes from the widths, so the height is the check. For 3840x2160 over 1920x1080
    // the ratio is 2, the expected height 2160 and the tolerance 5 pixels.
    if (picture.isNull() || qAbs(picture.height() - mPictureArea.height() * ratio) > 2 * ratio + 1) {
        qDebug() << "ZoomView: the portal's picture" << picture.size() << "does not match the desktop"
                 << mPictureArea;
        noPicture("the portal's picture is of another area");
        return;
    }
    mDesktopPicture = QPixmap::fromImage(picture);
    mDesktopPicture.setDevicePixelRatio(ratio);
    appear(mPictureArea, mPictureScreens);
}

void ZoomView::onPortalFailed(int id)
{
    if (id != mPictureRequest || mPictureRequest == 0)
        return;
    mPictureRequest = 0;
    noPicture("the portal gave no picture");
}

void ZoomView::noPicture(const char* why)
{
    qDebug() << "ZoomView: not shown," << why;
    emit pictureUnavailable();
}

void ZoomView::hide()
{
    // Read before the timer stops and the request is cleared, since both decide the answer.
    const bool wasPending = isShowPending();
    mShowTimer.stop();
    if (mPictureRequest) {
        if (mPortal)
            mPortal->drop(mPictureRequest);
        mPictureRequest = 0;
    }
    if (isHidden()) {
        if (wasPending)
            qDebug() << "ZoomView hide: pending show cancelled";
        return;
    }
    // clearPos() overwrites the position, so the place where the lens was left is saved first.
    const QPoint left = mPosition;
    qDebug() << "ZoomView hide";
    clearPos();
    update();
    OverlayFrame::leftAt(this, left);
    QWidget::hide();
    // The picture is as large as the desktop; the next show takes a new one.
    // The paint engine of the window's buffer may still hold on to it, so the
    // buffer goes too: a new grab costs more than a new buffer anyway.
    mDesktopBrush = QBrush();
    mDesktopPicture = QPixmap();
    OverlayFrame::toolHidden(this, OverlayFrame::Buffer::Release);
}

void ZoomView::clearPos()
{
    mPosition = OverlayFrame::parkedPosition(mRadius, mCoveredArea);
    qDebug() << "ZoomView::clearPos()" << mPosition.x() << mPosition.y();
}

void ZoomView::moveBy(int dx, int dy)
{
    mPosition = OverlayFrame::movedWithin(mPosition, dx, dy, mCoveredArea);
    OverlayFrame::MovingShape::moved(this, &mRepaintTimer);
}

void ZoomView::setRadius(int radius)
{
    mRadius = radius;
    update();
}

void ZoomView::setScale(qreal scale)
{
    qDebug() << "ZoomView Scale:" << scale;
    mScale = scale;
    update();
}

void ZoomView::setTransparency(int alpha)
{
    mAlpha = qBound(0, alpha, 255);
    update();
}

void ZoomView::setCentered(bool centered)
{
    mCentered = centered;
}

QRect ZoomView::sourceRect() const
{
    // Half the side of the magnified square. With radius 30, scale 3 and the lens at (100, 100) it
    // is 10, giving a 20x20 source at (90, 90), which fills the 60-pixel lens when enlarged.
    const qreal g = mRadius / mScale;
    const int left = qMax(0, int(std::trunc(mPosition.x() - g)));
    const int top = qMax(0, int(std::trunc(mPosition.y() - g)));
    const int side = int(std::trunc(2 * g));
    return QRect(left, top, side, side);
}

QPoint ZoomView::lensOrigin() const
{
    return QPoint(qMax(0, mPosition.x() - mRadius), qMax(0, mPosition.y() - mRadius));
}

QRect ZoomView::lensBounds(const QPoint& position) const
{
    // The ring's pen is 2 wide and reaches 1 pixel beyond the radius; the margin of 3 also covers
    // its smoothed edge. Radius 30 gives a 67x67 square.
    const int r = qAbs(mRadius) + 3;
    return QRect(position.x() - r, position.y() - r, 2 * r + 1, 2 * r + 1);
}

void ZoomView::onRepaintTick()
{
    // The same object is told about moves in moveBy() and about finished painting in paintEvent();
    // an empty result means nothing needs repainting.
    const QRect dirty = mMovingShape.tick(this, &mRepaintTimer, mPosition, lensBounds(mPosition));
    if (dirty.isEmpty())
        return;
    update(dirty);
}

void ZoomView::paintEvent(QPaintEvent* event)
{
    mMovingShape.painted(event->rect(), lensBounds(mPosition));

    const int x = mPosition.x();
    const int y = mPosition.y();
    const int r = mRadius;
    const QRect all(0, 0, mCoveredArea.width(), mCoveredArea.height());
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing);
    if (mDesktopBrush.style() != Qt::NoBrush)
        painter.fillRect(all, mDesktopBrush);
    else if (!OverlayWindow::isTranslucent(this))
        painter.fillRect(all, Qt::black); // what a translucent window shows without a compositor
    // The veil goes over the desktop but under the lens, so the magnified picture is not darkened.
    painter.fillRect(all, QColor(0, 0, 0, mAlpha));
    painter.setPen(QPen(QBrush(mRingColor), 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));

    // The picture is in native pixels: map the source rectangle with its
    // pixel ratio and scale the texture back by the same ratio.
    const qreal ratio = mDesktopPicture.isNull() ? 1.0 : mDesktopPicture.devicePixelRatio();
    const QRect source = sourceRect();
    // At ratio 2 the source (90, 90, 20, 20) becomes (180, 180, 40, 40) in the picture's own
    // pixels.
    const QRect nativeSource(int(std::trunc(source.x() * ratio)), int(std::trunc(source.y() * ratio)),
                             int(std::trunc(source.width() * ratio)),
                             int(std::trunc(source.height() * ratio)));
    QPixmap texture = mDesktopPicture.copy(nativeSource);
    // The texture is measured in its own pixels from here on, so the ratio is undone once, by the
    // scale below.
    texture.setDevicePixelRatio(1.0);
    QBrush brush(texture);
    const QPoint origin = lensOrigin();
    QTransform transform;
    // Translating before scaling leaves the origin itself unscaled. At scale 3 and ratio 2 the
    // 40-pixel texture grows by 1.5 to 60 pixels, starting at the lens's corner.
    transform.translate(origin.x(), origin.y());
    transform.scale(mScale / ratio, mScale / ratio);
    brush.setTransform(transform);
    // Without a texture only the ring is drawn.
    painter.setBrush(texture.isNull() ? QBrush(Qt::NoBrush) : brush);
    painter.drawEllipse(QRect(x - r, y - r, 2 * r, 2 * r));
}
