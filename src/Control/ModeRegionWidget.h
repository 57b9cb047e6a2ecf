#pragma once

#include <QColor>
#include <QPixmap>
#include <QPoint>
#include <QWidget>

// Preview of the spotlight and the magnifier on the settings page: a veil
// over the widget and a lens filled from the given picture.
class ModeRegionWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ModeRegionWidget(QWidget* parent = nullptr);

    void setPixmap(const QPixmap& picture);
    void setTransparency(int alpha);
    void setCenter(int x, int y);
    void setScale(qreal scale);
    void setRingColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int mAlpha = 0;
    int mRadius = 70;
    QPoint mCenter { 0, 0 };
    QColor mRingColor { Qt::transparent };
    qreal mScale = 1.0;
    QPixmap mPicture;
};
