#include "WindowKeeper.h"

#include "ScreenLayout.h"

#include <QApplication>
#include <QDebug>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

// Moves the program's windows back onto the screens after each change.
class Keeper : public QObject
{
public:
    Keeper()
        : QObject(qApp)
    {
        ScreenLayout::watchChanges(this, [this] { schedule(); });
        // A window shown soon after a change can be mapped where its screen
        // was before this program has looked again, and a window manager
        // then keeps only a corner of it on the screens: each show is looked
        // at too.
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()
            && keptOnScreens(static_cast<QWidget*>(watched)))
            schedule();
        return false;
    }

private:
    // The tools and popups place themselves at each show.
    static bool keptOnScreens(const QWidget* window)
    {
        if (!window->isWindow())
            return false;
        const Qt::WindowType type = window->windowType();
        return type != Qt::Popup && type != Qt::ToolTip && type != Qt::Desktop
            && !(window->windowFlags() & Qt::X11BypassWindowManagerHint);
    }

    void schedule()
    {
        if (mPending)
            return;
        mPending = true;
        // Once the server has sent all notices of this change.
        QTimer::singleShot(100, this, [this] {
            mPending = false;
            bringBack();
        });
    }

    void bringBack()
    {
        const QList<QRect> screens = ScreenLayout::screenGeometries();
        if (screens.isEmpty())
            return;
        const auto windows = QApplication::topLevelWidgets();
        for (QWidget* window : windows) {
            if (!keptOnScreens(window))
                continue;
            // A hidden window that does not keep its place is placed afresh
            // at its next show.
            if (!window->isVisible() && !window->testAttribute(Qt::WA_Moved))
                continue;
            const QRect frame = window->frameGeometry();
            const QPoint to = WindowKeeper::placeOnScreens(frame, screens);
            if (to == frame.topLeft())
                continue;
            qDebug() << "ScreenLayout:" << window->metaObject()->className() << "was off the screens at"
                     << frame << "and moves to" << to;
            window->move(to);
        }
    }

    bool mPending = false;
};

} // namespace

namespace WindowKeeper {

QPoint placeOnScreens(const QRect& frame, const QList<QRect>& screens)
{
    const QPoint middle = frame.center();
    const QRect* nearest = nullptr;
    qint64 nearestDistance = 0;
    for (const QRect& screen : screens) {
        if (screen.contains(middle))
            return frame.topLeft();
        const qint64 dx = qMax(0, qMax(screen.left() - middle.x(), middle.x() - screen.right()));
        const qint64 dy = qMax(0, qMax(screen.top() - middle.y(), middle.y() - screen.bottom()));
        const qint64 distance = dx * dx + dy * dy;
        if (!nearest || distance < nearestDistance) {
            nearest = &screen;
            nearestDistance = distance;
        }
    }
    if (!nearest)
        return frame.topLeft();
    const int x = qMax(nearest->left(), qMin(frame.x(), nearest->right() + 1 - frame.width()));
    const int y = qMax(nearest->top(), qMin(frame.y(), nearest->bottom() + 1 - frame.height()));
    return QPoint(x, y);
}

void keepWindowsOnScreens()
{
    static QPointer<QObject> sKeeper;
    if (!sKeeper && qobject_cast<QApplication*>(QCoreApplication::instance()))
        sKeeper = new Keeper;
}

} // namespace WindowKeeper
