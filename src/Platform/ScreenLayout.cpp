#include "ScreenLayout.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDebug>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QX11Info>

#include <cmath>
#include <xcb/randr.h>
#include <xcb/xcb.h>

namespace {
bool sTestActive = false;
QList<QRect> sTestScreens;
qreal sTestRatio = 1.0;

xcb_connection_t* randrConnection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !QX11Info::isPlatformX11())
        return nullptr;
    xcb_connection_t* connection = QX11Info::connection();
    if (!connection)
        return nullptr;
    // Monitors came with RandR 1.5.
    static int usable = -1;
    if (usable < 0) {
        usable = 0;
        const xcb_query_extension_reply_t* ext = xcb_get_extension_data(connection, &xcb_randr_id);
        if (ext && ext->present) {
            xcb_randr_query_version_reply_t* version = xcb_randr_query_version_reply(
                connection, xcb_randr_query_version(connection, 1, 5), nullptr);
            if (version) {
                usable = version->major_version > 1 || version->minor_version >= 5;
                free(version);
            }
        }
        if (!usable)
            qDebug() << "ScreenLayout: no RandR 1.5 monitors, the screens are those Qt knows";
    }
    return usable ? connection : nullptr;
}

// The active monitors of the X screen, in native pixels; false when the
// server cannot tell.
bool liveMonitors(QList<QRect>* monitors)
{
    xcb_connection_t* connection = randrConnection();
    if (!connection)
        return false;
    xcb_randr_get_monitors_reply_t* reply = xcb_randr_get_monitors_reply(
        connection, xcb_randr_get_monitors(connection, xcb_window_t(QX11Info::appRootWindow()), 1), nullptr);
    if (!reply)
        return false;
    for (auto it = xcb_randr_get_monitors_monitors_iterator(reply); it.rem; xcb_randr_monitor_info_next(&it))
        monitors->append(QRect(it.data->x, it.data->y, it.data->width, it.data->height));
    free(reply);
    return !monitors->isEmpty();
}

// Moves the program's windows back onto the screens after each change.
class WindowKeeper : public QObject, public QAbstractNativeEventFilter
{
public:
    WindowKeeper()
        : QObject(qApp)
    {
        auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
        connect(app, &QGuiApplication::screenAdded, this, &WindowKeeper::schedule);
        connect(app, &QGuiApplication::screenRemoved, this, &WindowKeeper::schedule);
        connect(app, &QGuiApplication::primaryScreenChanged, this, &WindowKeeper::schedule);
        // Qt does not always take in a change of monitors: the server's own
        // notices say when to look again.
        if (xcb_connection_t* connection = randrConnection())
            mRandrBase = xcb_get_extension_data(connection, &xcb_randr_id)->first_event;
        app->installNativeEventFilter(this);
        // A window shown soon after a change can be mapped where its screen
        // was before this program has looked again, and a window manager
        // then keeps only a corner of it on the screens: each show is looked
        // at too.
        app->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()
            && keptOnScreens(static_cast<QWidget*>(watched)))
            schedule();
        return false;
    }

    bool nativeEventFilter(const QByteArray& type, void* message, long* result) override
    {
        Q_UNUSED(result)
        if (mRandrBase < 0 || type != "xcb_generic_event_t")
            return false;
        const int kind = static_cast<xcb_generic_event_t*>(message)->response_type & 0x7f;
        if (kind == mRandrBase + XCB_RANDR_SCREEN_CHANGE_NOTIFY || kind == mRandrBase + XCB_RANDR_NOTIFY)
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
            const QPoint to = ScreenLayout::placeOnScreens(frame, screens);
            if (to == frame.topLeft())
                continue;
            qDebug() << "ScreenLayout:" << window->metaObject()->className() << "was off the screens at"
                     << frame << "and moves to" << to;
            window->move(to);
        }
    }

    int mRandrBase = -1;
    bool mPending = false;
};
} // namespace

namespace ScreenLayout {

QList<QRect> screenGeometries()
{
    if (sTestActive)
        return sTestScreens;
    QList<QRect> result;
    QList<QRect> native;
    if (liveMonitors(&native)) {
        const qreal ratio = devicePixelRatio();
        for (const QRect& r : native)
            result.append(
                QRectF(r.x() / ratio, r.y() / ratio, r.width() / ratio, r.height() / ratio).toAlignedRect());
        return result;
    }
    const auto screens = QGuiApplication::screens();
    for (const QScreen* screen : screens)
        result.append(screen->geometry());
    return result;
}

qreal devicePixelRatio()
{
    if (sTestActive)
        return sTestRatio;
    const auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    return app ? qMax<qreal>(1.0, app->devicePixelRatio()) : 1.0;
}

void setTestLayout(const QList<QRect>& screens, qreal ratio)
{
    sTestActive = true;
    sTestScreens = screens;
    sTestRatio = ratio;
}

void clearTestLayout()
{
    sTestActive = false;
    sTestScreens.clear();
    sTestRatio = 1.0;
}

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
        sKeeper = new WindowKeeper;
}

} // namespace ScreenLayout
