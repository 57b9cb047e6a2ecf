/*
 * Drops the focus-frame primitive before it reaches the wrapped style and passes every other
 * primitive on unchanged.
 */
#include "KProxyStyle.h"

KProxyStyle::KProxyStyle()
    : QProxyStyle(static_cast<QStyle*>(nullptr))
{ }

void KProxyStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const
{
    if (element == PE_FrameFocusRect)
        return;
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}
