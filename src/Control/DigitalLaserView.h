#pragma once

#include "OverlayFrame.h"

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QTimer>
#include <QWidget>

// The digital laser: a coloured dot drawn over the whole desktop and moved
// by the remote's motion. Clicks pass through to the windows below.
class DigitalLaserView : public QWidget
{
    Q_OBJECT

public:
    explicit DigitalLaserView(QWidget* parent = nullptr);

    static DigitalLaserView* instance();

    void show();
    void hide();
    void clearPos();
    void moveBy(int dx, int dy);
    void setRadius(int radius);
    void setColor(const QColor& color);

    QPoint position() const { return mPosition; }
    bool isRepaintTimerActive() const { return mRepaintTimer.isActive(); }
    int radius() const { return mRadius; }
    QColor color() const { return mColor; }
    QRect coveredArea() const { return mCoveredArea; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void onRepaintTick();
    QRect dotBounds(const QPoint& position) const;
    QRegion dotRegion() const;
    void updateMask();

    QPoint mPosition;
    int mRadius = 10;
    QColor mColor { 255, 0, 0, 255 };
    QRect mCoveredArea;
    QTimer mRepaintTimer;
    bool mUseMask = false;
    OverlayFrame::MovingShape mMovingShape;
};
