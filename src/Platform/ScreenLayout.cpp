/*
 * Reports where the screens are, in device-independent pixels, and calls back when they change.
 * The geometries come from the first source that has them: a test layout, then the X server's
 * RandR monitors, then Qt's own screens. A watcher listens to both Qt's signals and raw RandR
 * events, and merely says that something changed, so its owner has to ask for the geometries
 * again. The test layout is kept in process-wide variables and overrides both the screens and the
 * ratio.
 */
#include "ScreenLayout.h"

#include <QAbstractNativeEventFilter>
#include <QDebug>
#include <QGuiApplication>
#include <QScreen>
#include <QX11Info>

#include <cmath>
#include <functional>
#include <xcb/randr.h>
#include <xcb/xcb.h>

namespace {
bool sTestActive = false;
QList<QRect> sTestScreens;
qreal sTestRatio = 1.0;

xcb_connection_t* randrConnection()
{
    // QX11Info has a connection to give only under Qt's xcb platform; on others the callers fall
    // back to what Qt knows.
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !QX11Info::isPlatformX11())
        return nullptr;
    xcb_connection_t* connection = QX11Info::connection();
    if (!connection)
        return nullptr;
    // Monitors came with RandR 1.5.
    static int usable = -1;
    // -1 means not asked yet, 0 no, 1 yes. The server is asked once, and either answer then holds
    // for the life of the process.
    if (usable < 0) {
        usable = 0;
        const xcb_query_extension_reply_t* ext = xcb_get_extension_data(connection, &xcb_randr_id);
        if (ext && ext->present) {
            xcb_randr_query_version_reply_t* version = xcb_randr_query_version_reply(
                connection, xcb_randr_query_version(connection, 1, 5), nullptr);
            // The version reply belongs to the caller and is freed here, unlike the extension data
            // above, which xcb keeps.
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
    // The last argument, 1, asks for active monitors only.
    xcb_randr_get_monitors_reply_t* reply = xcb_randr_get_monitors_reply(
        connection, xcb_randr_get_monitors(connection, xcb_window_t(QX11Info::appRootWindow()), 1), nullptr);
    if (!reply)
        return false;
    for (auto it = xcb_randr_get_monitors_monitors_iterator(reply); it.rem; xcb_randr_monitor_info_next(&it))
        monitors->append(QRect(it.data->x, it.data->y, it.data->width, it.data->height));
    free(reply);
    // An empty list counts as no answer, so the caller falls back to Qt's screens rather than
    // reporting none.
    return !monitors->isEmpty();
}

// Tells its owner of every change of the screens that Qt or the X server
// reports.
class ChangeWatcher : public QObject, public QAbstractNativeEventFilter
{
public:
    // As a child of owner, the watcher dies with it, so the callback may safely use owner for as
    // long as it can be called.
    ChangeWatcher(QObject* owner, std::function<void()> changed)
        : QObject(owner)
        , mChanged(std::move(changed))
    {
        auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
        connect(app, &QGuiApplication::screenAdded, this, [this] { mChanged(); });
        connect(app, &QGuiApplication::screenRemoved, this, [this] { mChanged(); });
        connect(app, &QGuiApplication::primaryScreenChanged, this, [this] { mChanged(); });
        // Qt does not always take in a change of monitors: the server's own
        // notices say when to look again.
        if (xcb_connection_t* connection = randrConnection())
            mRandrBase = xcb_get_extension_data(connection, &xcb_randr_id)->first_event;
        app->installNativeEventFilter(this);
    }
    ~ChangeWatcher() override
    {
        // The application may already be gone when a late owner is destroyed.
        if (QCoreApplication* app = QCoreApplication::instance())
            app->removeNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, long* result) override
    {
        Q_UNUSED(result)
        if (mRandrBase < 0 || type != "xcb_generic_event_t")
            return false;
        // The top bit only marks events sent by another client; without masking it, those would
        // not match.
        const int kind = static_cast<xcb_generic_event_t*>(message)->response_type & 0x7f;
        if (kind == mRandrBase + XCB_RANDR_SCREEN_CHANGE_NOTIFY || kind == mRandrBase + XCB_RANDR_NOTIFY)
            mChanged();
        // Never claims the event: Qt has to see it too, to update its own screens.
        return false;
    }

private:
    std::function<void()> mChanged;
    // Number of the first RandR event, which the server assigns; -1 turns the event filter off.
    int mRandrBase = -1;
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
        // Native pixels are divided by the ratio and rounded outwards. At ratio 1.5, a monitor at
        // x 1920 and 1366 wide spans 1280 to 2190.67, which becomes 1280 with width 911.
        const qreal ratio = devicePixelRatio();
        for (const QRect& r : native)
            result.append(
                QRectF(r.x() / ratio, r.y() / ratio, r.width() / ratio, r.height() / ratio).toAlignedRect());
        return result;
    }
    const auto screens = QGuiApplication::screens();
    // Qt's geometries are already in device-independent pixels, so they are not divided.
    for (const QScreen* screen : screens)
        result.append(screen->geometry());
    return result;
}

qreal devicePixelRatio()
{
    if (sTestActive)
        return sTestRatio;
    const auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    // Never below 1, which also keeps the division in screenGeometries() away from zero.
    return app ? qMax<qreal>(1.0, app->devicePixelRatio()) : 1.0;
}

// Holds until clearTestLayout(); watchers are not told of the switch.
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

bool watchChanges(QObject* owner, std::function<void()> changed)
{
    // Without a GUI application there is nothing to listen to: no watcher is made and changed is
    // never called.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    // Not stored, since owner deletes it. Each call adds another watcher, and a single change can
    // run the callback several times.
    new ChangeWatcher(owner, std::move(changed));
    return true;
}

} // namespace ScreenLayout
