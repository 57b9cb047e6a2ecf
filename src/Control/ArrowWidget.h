#pragma once

#include <QWidget>

// Body of the drop-down menus: a dark bubble whose small arrow on the top
// edge points at the button that opened the menu.
class ArrowWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ArrowWidget(QWidget* parent = nullptr);

    void setArrowPosition(int x);
    void setArrowSize(int width, int height);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int mArrowX = 40;
    int mArrowWidth = 10;
    int mArrowHeight = 5;
};
