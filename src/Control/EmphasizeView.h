#pragma once

#include "OverlayFrame.h"

#include <QBrush>
#include <QColor>
#include <QPoint>
#include <QRect>
#include <QTimer>
#include <QWidget>

// The spotlight: a translucent black veil over the whole desktop with a
// clear circle, ringed in white, that the remote's motion moves. Clicks pass
// through to the windows below. Without a compositing manager it paints a
// still picture of the desktop, taken when it shows, under its veil.
class EmphasizeView : public QWidget
{
    Q_OBJECT

public:
    explicit EmphasizeView(QWidget* parent = nullptr);

    static EmphasizeView* instance();

    void show();
    void hide();
    void clearPos();
    void moveBy(int dx, int dy);
    void setRadius(int radius);
    void setTransparency(int alpha);
    void setCentered(bool centered);

    QPoint position() const { return mPosition; }
    bool isRepaintTimerActive() const { return mRepaintTimer.isActive(); }
    int radius() const { return mRadius; }
    int transparency() const { return mAlpha; }
    QRect coveredArea() const { return mCoveredArea; }
    // Whether the shown spotlight paints the desktop picture itself.
    bool paintsDesktop() const { return mDesktopBrush.style() != Qt::NoBrush; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void onRepaintTick();
    QRect circleBounds(const QPoint& position) const;

    QPoint mPosition;
    int mRadius = 100;
    int mAlpha = 155;
    bool mCentered = false;
    QColor mRingColor { Qt::white };
    QRect mCoveredArea;
    QBrush mDesktopBrush; // the desktop picture when there is no compositing
    QTimer mRepaintTimer;
    OverlayFrame::MovingShape mMovingShape;
};
