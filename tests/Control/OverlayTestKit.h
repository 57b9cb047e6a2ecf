#pragma once

// Fixtures shared by the on-screen tool tests.

#include "CursorPosition.h"
#include "DesktopGrab.h"
#include "DigitalLaserView.h"
#include "EmphasizeView.h"
#include "OverlayWindow.h"
#include "ScreenAnnotation.h"
#include "ScreenLayout.h"
#include "ZoomView.h"

#include <QEvent>
#include <QImage>
#include <QPixmap>
#include <QRegion>
#include <QString>
#include <QTest>
#include <cmath>
#include <functional>
#include <memory>

// A fake desktop: screens from a table, an in-memory cursor, a plain grey
// desktop picture (a test may set another) and, unless told otherwise, a
// compositing manager.
struct TestDesk
{
    explicit TestDesk(const QList<QRect>& screens, qreal ratio = 1.0, QPoint cursor = QPoint(100, 100),
                      int compositor = 1)
    {
        ScreenLayout::setTestLayout(screens, ratio);
        CursorPosition::setTestCursor(cursor);
        OverlayWindow::setTestCompositor(compositor);
        // The magnifier shows only with a picture; offscreen there is none.
        DesktopGrab::setTestSource([ratio](const QRect& area) {
            QPixmap picture((QSizeF(area.size()) * ratio).toSize());
            picture.fill(QColor(128, 128, 128));
            picture.setDevicePixelRatio(ratio);
            return picture;
        });
    }
    ~TestDesk()
    {
        ScreenLayout::clearTestLayout();
        CursorPosition::clearTestCursor();
        OverlayWindow::setTestCompositor(-1);
        DesktopGrab::clearTestSource();
    }
    TestDesk(const TestDesk&) = delete;
    TestDesk& operator=(const TestDesk&) = delete;
};

// Every pixel of the test picture tells its own coordinates: red and green
// are the low bytes of x and y, blue holds their high nibbles.
inline QRgb testPictureColor(int x, int y)
{
    return qRgb(x & 0xff, y & 0xff, ((x >> 8) & 0xf) << 4 | ((y >> 8) & 0xf));
}

inline QPoint testPicturePoint(QRgb c)
{
    return QPoint((qBlue(c) >> 4) << 8 | qRed(c), (qBlue(c) & 0xf) << 8 | qGreen(c));
}

// Empty when pixel p of img shows the test picture's point want (within a
// pixel either way), else what it shows instead.
inline QString testPictureMismatch(const QImage& img, const QPoint& p, const QPointF& want)
{
    const QPoint got = testPicturePoint(img.pixel(p));
    if (std::abs(got.x() - want.x()) <= 1.01 && std::abs(got.y() - want.y()) <= 1.01)
        return QString();
    return QStringLiteral("%1,%2 shows %3,%4 instead of %5,%6")
        .arg(p.x())
        .arg(p.y())
        .arg(got.x())
        .arg(got.y())
        .arg(want.x())
        .arg(want.y());
}

inline QImage testPicture(const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = testPictureColor(x, y);
    }
    return image;
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget* w)
        : mWidget(w)
    {
        w->installEventFilter(this);
    }
    int count = 0;
    QRegion lastRegion;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == mWidget && e->type() == QEvent::Paint) {
            ++count;
            lastRegion = static_cast<QPaintEvent*>(e)->region();
        }
        return false;
    }

private:
    QWidget* mWidget;
};

// What the window shows, drawn afresh into a transparent image.
inline QImage renderTool(QWidget* w)
{
    QImage image(w->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    w->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

// One of the four tools behind one set of calls, so that the behaviour they
// share is tested once for all of them.
struct AnyTool
{
    std::unique_ptr<QWidget> widget;
    std::function<void()> show;
    std::function<void()> hide;
    std::function<void(int, int)> moveBy;
    std::function<QPoint()> position;
    std::function<QRect()> coveredArea;
    std::function<void(int)> setRadius;
    std::function<bool()> repaintTimerActive;
    QString logName; // as the tool writes it in its "no screen" line

    // The calls every tool answers alike; show, hide and position may differ.
    template<typename Tool> static AnyTool wrap(Tool* w, const QString& logName)
    {
        AnyTool t;
        t.widget.reset(w);
        t.show = [w] {
            w->show();
        };
        t.hide = [w] {
            w->hide();
        };
        t.moveBy = [w](int dx, int dy) {
            w->moveBy(dx, dy);
        };
        t.coveredArea = [w] {
            return w->coveredArea();
        };
        t.repaintTimerActive = [w] {
            return w->isRepaintTimerActive();
        };
        t.logName = logName;
        return t;
    }

    static AnyTool make(const QString& name)
    {
        if (name == QLatin1String("laser")) {
            auto* w = new DigitalLaserView;
            AnyTool t = wrap(w, QStringLiteral("DigitalLaserView::show"));
            t.position = [w] {
                return w->position();
            };
            t.setRadius = [w](int r) {
                w->setRadius(r);
            };
            return t;
        }
        if (name == QLatin1String("spotlight")) {
            auto* w = new EmphasizeView;
            AnyTool t = wrap(w, QStringLiteral("EmphasizeView::show"));
            t.position = [w] {
                return w->position();
            };
            t.setRadius = [w](int r) {
                w->setRadius(r);
            };
            return t;
        }
        if (name == QLatin1String("magnifier")) {
            auto* w = new ZoomView;
            AnyTool t = wrap(w, QStringLiteral("ZoomView::show"));
            // The lens appears after its delay.
            t.show = [w] {
                w->show();
                QTRY_VERIFY(!w->isShowPending());
            };
            t.position = [w] {
                return w->position();
            };
            t.setRadius = [w](int r) {
                w->setRadius(r);
            };
            return t;
        }
        auto* w = new ScreenAnnotation;
        AnyTool t = wrap(w, QStringLiteral("ScreenAnnotation::show"));
        t.show = [w] {
            w->toShow(false);
        };
        t.hide = [w] {
            w->toHide();
        };
        t.position = [w] {
            return w->penPosition();
        };
        t.setRadius = [](int) {
        };
        return t;
    }
};
