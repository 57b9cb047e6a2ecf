// The program itself with a stored model, started again and again under
// real window managers (openbox, kwin_x11 with its usual decoration, xfwm4,
// mutter) beside a tray host: its main window reaches the screen at the
// first show (managed, mapped, WM_STATE Normal, its pixels on the screen)
// without being taken down on the way, and again from a click on the tray
// icon, after the close button put it away and after the window manager
// let it go while the program took it as shown. The family follows the
// screen (1920x1080 or 2560x1440); a window of the same family built in
// this process gives the places and the picture.

#include "AppFont.h"
#include "KProxyStyle.h"
#include "MainWindowRig.h"
#include "ProgramRig.h"
#include "TopWindows.h"
#include "TrayHost.h"
#include "XTestDriver.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QStyleHints>
#include <QSystemTrayIcon>
#include <QtTest>

// After Qt's headers: Xlib's macros (True, False, None) clash with their names.
#include "../Platform/TestWindowManager.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <memory>

namespace {

// The server as a pager sees it, on a connection of its own, and every
// window of the root's that was unmapped (really or by an ICCCM withdrawal
// notice) since the watch began.
class DesktopWatch
{
public:
    DesktopWatch()
        : mDisplay(XOpenDisplay(nullptr))
    {
        if (!mDisplay)
            return;
        XSelectInput(mDisplay, DefaultRootWindow(mDisplay), SubstructureNotifyMask);
        XSync(mDisplay, False);
    }
    ~DesktopWatch()
    {
        if (mDisplay)
            XCloseDisplay(mDisplay);
    }
    DesktopWatch(const DesktopWatch&) = delete;
    DesktopWatch& operator=(const DesktopWatch&) = delete;

    bool isOpen() const { return mDisplay != nullptr; }

    QList<unsigned long> unmapped()
    {
        XSync(mDisplay, False);
        while (XPending(mDisplay) > 0) {
            XEvent event;
            XNextEvent(mDisplay, &event);
            if (event.type == UnmapNotify)
                mUnmapped.append(event.xunmap.window);
        }
        return mUnmapped;
    }

    // The managed window named `name` of this size; 0 while none.
    unsigned long client(const QString& name, const QSize& size)
    {
        for (unsigned long id : longs(DefaultRootWindow(mDisplay), "_NET_CLIENT_LIST", XA_WINDOW)) {
            XWindowAttributes a;
            char* title = nullptr;
            if (!XGetWindowAttributes(mDisplay, Window(id), &a) || QSize(a.width, a.height) != size)
                continue;
            QString text;
            if (XFetchName(mDisplay, Window(id), &title) && title) {
                text = QString::fromLocal8Bit(title);
                XFree(title);
            }
            if (text == name)
                return id;
        }
        return 0;
    }

    bool isViewable(unsigned long id)
    {
        XWindowAttributes a;
        return XGetWindowAttributes(mDisplay, Window(id), &a) && a.map_state == IsViewable;
    }

    // ICCCM: 1 Normal, 3 Iconic, 0 Withdrawn; -1 without the property.
    int wmState(unsigned long id)
    {
        const Atom type = XInternAtom(mDisplay, "WM_STATE", False);
        const QList<unsigned long> state = longs(Window(id), "WM_STATE", type);
        return state.isEmpty() ? -1 : int(state.first());
    }

    QPoint rootPosition(unsigned long id)
    {
        int x = 0, y = 0;
        Window child = None;
        XTranslateCoordinates(mDisplay, Window(id), DefaultRootWindow(mDisplay), 0, 0, &x, &y, &child);
        return QPoint(x, y);
    }

    // As a window manager that let the window go leaves it.
    void unmap(unsigned long id)
    {
        XUnmapWindow(mDisplay, Window(id));
        XSync(mDisplay, False);
    }

private:
    QList<unsigned long> longs(Window window, const char* property, Atom type)
    {
        QList<unsigned long> values;
        Atom actual = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        // A window that went meanwhile reads as having nothing.
        XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        if (XGetWindowProperty(mDisplay, window, XInternAtom(mDisplay, property, False), 0, 4096, False, type,
                               &actual, &format, &count, &after, &data)
                == Success
            && data) {
            if (format == 32) {
                for (unsigned long i = 0; i < count; ++i)
                    values.append(reinterpret_cast<unsigned long*>(data)[i]);
            }
            XFree(data);
        }
        XSync(mDisplay, False);
        XSetErrorHandler(previous);
        return values;
    }

    Display* mDisplay = nullptr;
    QList<unsigned long> mUnmapped;
};

// Share of the reference's opaque pixels that the screen shows clearly
// otherwise.
double difference(const QImage& reference, const QImage& screen)
{
    if (reference.size() != screen.size() || reference.isNull())
        return 1.0;
    int opaque = 0;
    int differing = 0;
    for (int y = 0; y < reference.height(); ++y) {
        for (int x = 0; x < reference.width(); ++x) {
            const QColor p = reference.pixelColor(x, y);
            if (p.alpha() < 255)
                continue;
            ++opaque;
            const QColor q = screen.pixelColor(x, y);
            if (qAbs(p.red() - q.red()) > 40 || qAbs(p.green() - q.green()) > 40
                || qAbs(p.blue() - q.blue()) > 40)
                ++differing;
        }
    }
    return opaque == 0 ? 1.0 : double(differing) / opaque;
}

void clickAt(const QPoint& global)
{
    QCursor::setPos(global);
    QTRY_COMPARE_WITH_TIMEOUT(QCursor::pos(), global, 20000);
    XTestDriver::click(1);
}

} // namespace

class TestMainWindowShowWm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void windowReachesTheScreen_data();
    void windowReachesTheScreen();

private:
    // The program's window on screen as a user sees it; what is wrong in `why`.
    bool onScreen(DesktopWatch& watch, const QImage& picture, unsigned long* id, QString* why);
    void clickTrayIcon();

    TestWindowManager mWindowManager;
    TrayHost mTray;
    QString mFamily;
};

void TestMainWindowShowWm::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY(XTestDriver::available());
    QApplication::setStyle(new KProxyStyle);
    registerApplicationFont();
    mFamily = QGuiApplication::primaryScreen()->size().width() > 2048 ? QStringLiteral("2k")
                                                                      : QStringLiteral("1920");
    QVERIFY(mTray.start());
    // The program's icon takes the first place, which this one shows where.
    QSystemTrayIcon icon(QIcon(QStringLiteral(":/res1/icon48_48.png")));
    icon.show();
    QVERIFY(mTray.learnFirstPlace(&icon, true));
}

void TestMainWindowShowWm::cleanupTestCase()
{
    mTray.stop();
    mWindowManager.stop();
}

void TestMainWindowShowWm::windowReachesTheScreen_data()
{
    QTest::addColumn<QString>("manager");
    QTest::addColumn<int>("language");
    for (const char* manager : { "kwin_x11", "openbox", "xfwm4", "mutter" }) {
        for (int start = 1; start <= 3; ++start)
            QTest::addRow("%s start %d", manager, start) << QString::fromLatin1(manager) << start % 2;
    }
}

bool TestMainWindowShowWm::onScreen(DesktopWatch& watch, const QImage& picture, unsigned long* id,
                                    QString* why)
{
    *id = watch.client(QStringLiteral("Slidewand"), picture.size());
    if (*id == 0) {
        *why = QStringLiteral("no managed window of the program's; ") + TopWindows::describe();
        return false;
    }
    if (!watch.isViewable(*id) || watch.wmState(*id) != 1) {
        *why = QStringLiteral("window 0x%1: viewable %2, WM_STATE %3")
                   .arg(*id, 0, 16)
                   .arg(watch.isViewable(*id))
                   .arg(watch.wmState(*id));
        return false;
    }
    const QPoint at = watch.rootPosition(*id);
    const QImage shown = QGuiApplication::primaryScreen()
                             ->grabWindow(0, at.x(), at.y(), picture.width(), picture.height())
                             .toImage()
                             .convertToFormat(QImage::Format_ARGB32);
    const double off = difference(picture, shown);
    if (off > 0.2) {
        *why = QStringLiteral("the screen at %1,%2 differs from the window in %3 of its pixels")
                   .arg(at.x())
                   .arg(at.y())
                   .arg(off);
        return false;
    }
    return true;
}

void TestMainWindowShowWm::clickTrayIcon()
{
    // Two clicks close together are a double click, which opens nothing: a
    // time that must pass, not a condition to wait for.
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100);
    mTray.clickFirstPlace();
}

void TestMainWindowShowWm::windowReachesTheScreen()
{
    QFETCH(QString, manager);
    QFETCH(int, language);
    if (mWindowManager.name() != manager) {
        QString why;
        QVERIFY2(mWindowManager.start(manager, &why), qPrintable(why));
    }
    QString why;
    QVERIFY2(mTray.settle(&why), qPrintable(why));

    const QVariantMap stored { { QStringLiteral("IsAppFirstStart"), false },
                               { QStringLiteral("IsAutoStart"), false },
                               { QStringLiteral("SelectDeviceType"), 2 },
                               { QStringLiteral("ViewLanguage"), language } };
    MainWindowRig reference(mFamily, stored);
    reference.window->hide();
    const QImage picture = reference.window->grab().toImage().convertToFormat(QImage::Format_ARGB32);

    DesktopWatch watch;
    QVERIFY(watch.isOpen());
    ProgramRig program;
    program.discardOutput();
    QVERIFY(program.prepare(QStringLiteral(SW_SLIDEWAND)));
    program.writeSettings(stored);
    QVERIFY(program.start());
    const auto quit = qScopeGuard([&] { program.stop(); });

    // The first show: on screen without being taken down on the way.
    unsigned long id = 0;
    QVERIFY2(QTest::qWaitFor([&] { return onScreen(watch, picture, &id, &why); }, 90000), qPrintable(why));
    QVERIFY2(!watch.unmapped().contains(id), "the window was taken down on its way to the screen");
    if (!qEnvironmentVariableIsEmpty("SW_SHOTS_DIR"))
        QGuiApplication::primaryScreen()->grabWindow(0).save(
            qEnvironmentVariable("SW_SHOTS_DIR")
            + QStringLiteral("/first-show-%1-%2-%3.png").arg(manager, mFamily).arg(language));

    // Put away with the close button, back from the tray.
    const QPoint at = watch.rootPosition(id);
    QPushButton* close = reference.ui.mButtonClose;
    clickAt(at + close->mapTo(reference.window, close->rect().center()));
    QTRY_VERIFY_WITH_TIMEOUT(!watch.isViewable(id), 30000);
    clickTrayIcon();
    QVERIFY2(QTest::qWaitFor([&] { return onScreen(watch, picture, &id, &why); }, 60000), qPrintable(why));

    // Let go by the window manager while the program takes it as shown:
    // the tray brings it back all the same.
    watch.unmap(id);
    QTRY_VERIFY_WITH_TIMEOUT(watch.client(QStringLiteral("Slidewand"), picture.size()) == 0, 30000);
    clickTrayIcon();
    QVERIFY2(QTest::qWaitFor([&] { return onScreen(watch, picture, &id, &why); }, 60000), qPrintable(why));
    if (!qEnvironmentVariableIsEmpty("SW_SHOTS_DIR"))
        QGuiApplication::primaryScreen()->grabWindow(0).save(
            qEnvironmentVariable("SW_SHOTS_DIR")
            + QStringLiteral("/tray-show-%1-%2-%3.png").arg(manager, mFamily).arg(language));

    // Quitting is another test's; a host slow to drop the icon after a
    // change of window manager only costs the next case a restart of it.
    if (!mTray.quitProgram(program.process(), &why))
        qWarning("%s", qPrintable(why));
}

QTEST_MAIN(TestMainWindowShowWm)
#include "tst_mainwindow_show_wm.moc"
