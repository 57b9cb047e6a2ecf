#pragma once

// What the screenshot helper shows and the screenshot test expects.

#include <QColor>
#include <QPoint>
#include <QSize>

namespace ToolShot {
const QSize kScreen(1920, 1080);
const QPoint kCursor(700, 450);
const QColor kLaserColor(255, 0, 200);
const int kLaserRadius = 14;
const int kSpotRadius = 120;
const int kSpotAlpha = 155;
const int kLensRadius = 100;
const qreal kLensScale = 2.0;
const int kLensAlpha = 80;
// The annotation draws from the cursor right by kStroke.x(), then down by kStroke.y().
const QPoint kStroke(150, 80);
} // namespace ToolShot
