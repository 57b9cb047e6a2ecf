#pragma once

#include <QWidget>

class QLabel;

// A clock text with its mirror image fading out below it.
class ReflectWidget : public QWidget
{
public:
    explicit ReflectWidget(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* mFade = nullptr;
};
