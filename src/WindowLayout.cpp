/*
 * Sorts screen widths into two layouts at one threshold.
 */
#include "WindowLayout.h"

WindowLayout chooseWindowLayout(int screenWidth)
{
    // 2048 itself gives Layout1920, as does 0 when no screen exists.
    return screenWidth > 2048 ? WindowLayout::Layout2k : WindowLayout::Layout1920;
}
