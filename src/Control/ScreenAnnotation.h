#pragma once

#include <QImage>
#include <QPainterPath>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QWidget>
#include <QWindow>

// Free-hand drawing over the desktop: a pen picture follows the remote's
// motion and, while drawing is on, leaves a red line behind. The window takes
// the mouse but never the keyboard focus.
class ScreenAnnotation : public QWidget
{
    Q_OBJECT

public:
    explicit ScreenAnnotation(QWidget* parent = nullptr);

    void toShow(bool drawing);
    void toHide();
    int mode() const { return mMode; }
    void setMode(int mode);
    void moveBy(int dx, int dy);
    void clear();

    QPoint penPosition() const { return mPenPosition; }
    QPainterPath strokes() const { return mStrokes; }
    QRect coveredArea() const { return mCoveredArea; }
    bool isRepaintTimerActive() const { return mRepaintTimer != 0; }

protected:
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    QPaintEngine* paintEngine() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QRect penBounds(const QPoint& position) const;
    static QRect segmentBounds(const QPointF& from, const QPointF& to);
    QRegion inkedRegion() const;
    void drawInk(QPainter* painter) const;
    void paintBuffer(const QRegion& requested);
    void markDirty(const QRect& rect);
    void startRepaintTimer();
    void reshape(const QImage* buffer, const QRegion& painted);

    int mMode = 0;
    QPixmap mPenPicture;
    QPoint mPenPosition;
    int mLimitWidth = 0;
    int mLimitHeight = 0;
    bool mNewStroke = true;
    QPainterPath mStrokes;
    QRect mCoveredArea;
    int mRepaintTimer = 0;
    QRegion mDirty;
    // Without compositing the window's shape lets through the pixels that
    // it paints opaque, and only those.
    bool mUseMask = false;
    QRegion mShown; // the shape, widened to whole pixels of the window
    QRegion mPenShape; // the pen picture's opaque pixels
    // The server fills the window transparent wherever it maps or exposes
    // it, so those parts need painting only where the pen or a stroke is.
    bool mServerClears = false;
    QRegion mStale; // where the window buffer does not hold the picture yet
    QRegion mRequested; // repaints asked for since the last paint event
    QPointer<QWindow> mExposeSource; // the native window, whose exposes this window handles
    bool mForwardingExpose = false;
};
