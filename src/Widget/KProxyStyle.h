#pragma once

#include <QProxyStyle>

// The application style: the platform's default look without focus rectangles.
class KProxyStyle : public QProxyStyle
{
    Q_OBJECT
public:
    KProxyStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};
