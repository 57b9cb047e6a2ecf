#pragma once

#include <QLabel>
#include <QPoint>

// A spotlight preview on a label: a veil with a clear disc in a white ring.
class ModeRegionLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ModeRegionLabel(QWidget* parent = nullptr);

    void setTransparency(int alpha);
    void setCenter(int x, int y);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int mAlpha = 0;
    int mRadius = 30;
    QPoint mCenter { 0, 0 };
};
