#pragma once

#include "OverlayFrame.h"

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QTimer>
#include <QWidget>

// The spotlight: a translucent black veil over the whole desktop with a
// clear circle, ringed in white, that the remote's motion moves. Clicks pass
// through to the windows below.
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
    int radius() const { return mRadius; }
    int transparency() const { return mAlpha; }
    QRect coveredArea() const { return mCoveredArea; }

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
    QTimer mRepaintTimer;
    OverlayFrame::MovingShape mMovingShape;
};
