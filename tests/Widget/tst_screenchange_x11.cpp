// Under an X server whose screens change while the program runs (Xorg with
// the dummy driver, driven by xrandr): the next show of each tool and of the
// cover takes the screens as they are then, and a window whose screen went
// away comes back onto one that is there. Skips where that server cannot
// start. SW_SCREEN_SHOTS=DIR keeps a picture of each tool after the change.

#include "BlackFullScreenDialog.h"
#include "BlackScreenDialog1920.h"
#include "CursorPosition.h"
#include "DigitalLaserView.h"
#include "EmphasizeView.h"
#include "MainWindowRig.h"
#include "ScreenAnnotation.h"
#include "ScreenPixels.h"
#include "SelectDeviceDialogBase.h"
#include "Slideshow.h"
#include "WindowKeeper.h"
#include "ZoomView.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QtTest>

// Xlib's macros clash with Qt's headers: last.
#include "../Platform/TestWindowManager.h"
#include "../Platform/XorgDummy.h"
#include "ScreenEdges.h"

namespace {

// Stays null when the server did not start, which initTestCase() turns into a skip; every other
// use relies on that. Points at the object in main(), which outlives all tests.
XorgDummy* sServer = nullptr;
// Milliseconds, and only an upper bound: the polls that take it go on as soon as their condition
// holds.
const int kWait = 30000;
using ScreenPixels::isBlack;
using ScreenPixels::isSlide;

// The 155 has to match the setTransparency(155) calls on the spotlight and the magnifier; change
// one and the edge checks of both tools fail.
bool isVeiled(QRgb c)
{
    return ScreenPixels::near(c, ScreenPixels::veiled(ScreenPixels::kSlide, 155), 12);
}

// The bounding rectangle, gaps included: 1920x1080 at 0,0 with 2560x1440 at 0,1080 gives 2560x2520
// at 0,0. An empty list gives a null rectangle, since uniting with a null one returns the other.
QRect united(const QList<QRect>& screens)
{
    QRect all;
    for (const QRect& r : screens)
        all = all.united(r);
    return all;
}

// Written as WxH+X+Y with a space between screens, such as "1920x1080+0+0 1920x1080+1920+0". Used
// in failure messages and in the names of the pictures.
QString describe(const QList<QRect>& screens)
{
    QStringList parts;
    for (const QRect& r : screens)
        parts << QStringLiteral("%1x%2+%3+%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
    return parts.join(QLatin1Char(' '));
}

// The X screen (the root window) as xrandr made it.
bool serverHas(const QList<QRect>& screens)
{
    // Only the bounding rectangle is compared, not the single screens. Each change in the data
    // rows therefore has to alter it, or the wait after the change would end at once on the old
    // layout.
    ScreenEdges edges;
    return edges.ok() && edges.root() == united(screens);
}

// Splits at spaces only and knows no quoting, so an argument that itself holds a space cannot be
// written this way. Double spaces leave no empty argument behind.
QStringList words(const char* text)
{
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// A picture of the whole X screen, all monitors, as another program sees it.
void keepShot(const QString& what)
{
    // Without the variable no picture is taken and the tests run the same.
    const QString shots = qEnvironmentVariable("SW_SCREEN_SHOTS");
    if (shots.isEmpty())
        return;
    // The row's name leads, so pictures of different rows do not overwrite each other.
    QString name = QString::fromLatin1(QTest::currentDataTag());
    if (!what.isEmpty())
        name += QLatin1Char('_') + what;
    // Makes a plain file name: "a second screen below, 2560x1440" becomes
    // "a_second_screen_below_2560x1440".
    name.replace(QLatin1Char(' '), QLatin1Char('_')).replace(QLatin1Char(','), QString());
    // Blocks until import has ended, so the window is still up while the picture is taken. The
    // exit code is dropped: a machine without import loses the pictures but fails no test.
    QProcess::execute(QStringLiteral("import"),
                      { QStringLiteral("-display"), sServer->display(), QStringLiteral("-window"),
                        QStringLiteral("root"), QDir(shots).filePath(name + QStringLiteral(".png")) });
}

} // namespace

// Lets a list of xrandr argument lists travel as a column of test data.
Q_DECLARE_METATYPE(QList<QStringList>)

class TstScreenChangeX11 : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // Qt Test runs this before each data row, so a row that failed halfway does not hand its
    // screens to the next one.
    void init();
    void nextShowTakesTheNewScreens_data();
    void nextShowTakesTheNewScreens();
    void windowComesBackFromAScreenThatWentAway_data();
    void windowComesBackFromAScreenThatWentAway();

private:
    // One screen of 1920x1080 again, as the server started.
    bool reset();
    bool apply(const QList<QStringList>& commands);
};

void TstScreenChangeX11::initTestCase()
{
    // A skip in initTestCase() skips all test functions, so none of them has to check sServer
    // again.
    if (!sServer)
        QSKIP(qPrintable(QStringLiteral("no X server that can change its screens: %1")
                             .arg(qEnvironmentVariable("SW_XORG_ERROR"))));
    // The checks compare winId() with windows on the X server, which means nothing on another
    // platform plugin.
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    // The tests hide their last visible window again and again, and that must not end the
    // application.
    QApplication::setQuitOnLastWindowClosed(false);
    // As the program does at start.
    WindowKeeper::keepWindowsOnScreens();
    // A mode the dummy driver does not list by itself.
    QVERIFY(sServer->xrandr(
        words("--newmode 2560x1440 241.50 2560 2608 2640 2720 1440 1443 1448 1481 +hsync -vsync")));
    // A mode has to be known to the server before it can be added to an output, so this follows
    // --newmode.
    QVERIFY(sServer->xrandr(words("--addmode DUMMY0 2560x1440")));
    // The second output starts unplugged, without modes.
    for (const char* mode : { "1920x1080", "2560x1440", "1280x1024" })
        QVERIFY(
            sServer->xrandr({ QStringLiteral("--addmode"), QStringLiteral("DUMMY1"), QLatin1String(mode) }));
    // If the starting state cannot be reached, the run ends here instead of failing in every row.
    QVERIFY(reset());
}

void TstScreenChangeX11::init()
{
    QVERIFY(reset());
}

// The order matters: the second output goes off first, then the first gets its mode, and --fb
// comes last, because xrandr refuses a screen size that an active output does not fit into. The
// first command that fails ends the chain. The final wait processes events, so Qt also gets to
// hear of the change.
bool TstScreenChangeX11::reset()
{
    const QList<QRect> one { QRect(0, 0, 1920, 1080) };
    return sServer->xrandr(words("--output DUMMY1 --off"))
        && sServer->xrandr(words("--output DUMMY0 --mode 1920x1080 --pos 0x0 --primary"))
        && sServer->xrandr(words("--fb 1920x1080")) && QTest::qWaitFor([&] { return serverHas(one); }, kWait);
}

// Stops at the first command that fails. An empty list succeeds, which the rows without a "before"
// step use. It does not wait for the result, so callers poll serverHas() afterwards.
bool TstScreenChangeX11::apply(const QList<QStringList>& commands)
{
    for (const QStringList& command : commands)
        if (!sServer->xrandr(command))
            return false;
    return true;
}

// Each row starts from the state reset() leaves: "before" leads to screensBefore, then "change"
// leads to screensAfter. The order within the screen lists counts, as the cursor goes to the first
// screen for the tools and to the last one for the countdown.
void TstScreenChangeX11::nextShowTakesTheNewScreens_data()
{
    QTest::addColumn<QList<QStringList>>("before");
    QTest::addColumn<QList<QRect>>("screensBefore");
    QTest::addColumn<QList<QStringList>>("change");
    QTest::addColumn<QList<QRect>>("screensAfter");
    const QRect full(0, 0, 1920, 1080);
    const QStringList second = words("--output DUMMY1 --mode 1920x1080 --right-of DUMMY0");
    QTest::newRow("one screen grows to 2560x1440")
        << QList<QStringList>() << QList<QRect> { full }
        << QList<QStringList> { words("--output DUMMY0 --mode 2560x1440") }
        << QList<QRect> { QRect(0, 0, 2560, 1440) };
    QTest::newRow("one screen shrinks to 1280x1024")
        << QList<QStringList>() << QList<QRect> { full }
        << QList<QStringList> { words("--output DUMMY0 --mode 1280x1024") }
        << QList<QRect> { QRect(0, 0, 1280, 1024) };
    QTest::newRow("a second screen to the right")
        << QList<QStringList>() << QList<QRect> { full } << QList<QStringList> { second }
        << QList<QRect> { full, QRect(1920, 0, 1920, 1080) };
    // The screens differ in width, so the whole X screen is 2560x2520 and has an area to the right
    // of the first screen that belongs to no monitor. The tools are still expected to span all of
    // it.
    QTest::newRow("a second screen below, 2560x1440")
        << QList<QStringList>() << QList<QRect> { full }
        << QList<QStringList> { words("--output DUMMY1 --mode 2560x1440 --below DUMMY0") }
        << QList<QRect> { full, QRect(0, 1080, 2560, 1440) };
    QTest::newRow("the second screen goes away")
        << QList<QStringList> { second } << QList<QRect> { full, QRect(1920, 0, 1920, 1080) }
        << QList<QStringList> { words("--output DUMMY1 --off") } << QList<QRect> { full };
    // X screens have no negative positions, so placing the second output above pushes the first
    // one down to y 1080. The list keeps DUMMY0 first, so the last entry is the one at 0,0.
    QTest::newRow("the second screen moves above")
        << QList<QStringList> { second } << QList<QRect> { full, QRect(1920, 0, 1920, 1080) }
        << QList<QStringList> { words("--output DUMMY1 --above DUMMY0") }
        << QList<QRect> { QRect(0, 1080, 1920, 1080), QRect(0, 0, 1920, 1080) };
}

void TstScreenChangeX11::nextShowTakesTheNewScreens()
{
    QFETCH(QList<QStringList>, before);
    QFETCH(QList<QRect>, screensBefore);
    QFETCH(QList<QStringList>, change);
    QFETCH(QList<QRect>, screensAfter);
    ScreenEdges edges;
    QVERIFY(edges.ok());

    QVERIFY(apply(before));
    QTRY_VERIFY_WITH_TIMEOUT(serverHas(screensBefore), kWait);
    // The backdrop: its known colour at the edges shows that no tool covers them, and a veiled or
    // black edge shows that one does.
    Slideshow slides;

    MainWindowRig rig("1920");
    EmphasizeView spot;
    spot.setTransparency(155);
    ZoomView zoom;
    zoom.setTransparency(155);
    ScreenAnnotation pen;
    DigitalLaserView laser;
    // A shared instance, not owned here. It is shown and hidden through the rig's view below, not
    // directly.
    BlackFullScreenDialog* cover = BlackFullScreenDialog::instance();
    struct Tool
    {
        const char* name;
        QWidget* window;
        std::function<void()> show;
        std::function<void()> hide;
        std::function<bool(QRgb)> edge; // what each edge pixel shows, if anything
    };
    // The lambdas hold references to the locals above, which all live to the end of the test.
    // Annotation and laser have no edge check, so for them only the window's rectangle is
    // compared.
    const QList<Tool> tools {
        { "spotlight", &spot, [&] { spot.show(); }, [&] { spot.hide(); }, isVeiled },
        { "magnifier", &zoom, [&] { zoom.show(); }, [&] { zoom.hide(); }, isVeiled },
        { "annotation", &pen, [&] { pen.toShow(false); }, [&] { pen.toHide(); }, nullptr },
        { "laser", &laser, [&] { laser.show(); }, [&] { laser.hide(); }, nullptr },
        { "cover", cover, [&] { rig.view()->showBlackFullScreen(); },
          [&] { rig.view()->hideBlackFullScreen(); }, isBlack },
    };
    // A failing check inside returns from this lambda only, not from the test, so the caller has
    // to ask currentTestFailed() after each call.
    const auto showEach = [&](const QList<QRect>& screens) {
        const QRect all = united(screens);
        QTRY_COMPARE_WITH_TIMEOUT(edges.root(), all, kWait);
        slides.setGeometry(all);
        slides.show();
        QString where;
        QTRY_VERIFY2_WITH_TIMEOUT(edges.wrong(isSlide, &where) == 0, qPrintable(where), kWait);
        QVERIFY(CursorPosition::set(screens.first().center()));
        for (const Tool& tool : tools) {
            tool.show();
            QTRY_VERIFY_WITH_TIMEOUT(tool.window->isVisible(), kWait);
            QVERIFY(QTest::qWaitForWindowExposed(tool.window, kWait));
            QTRY_VERIFY2_WITH_TIMEOUT(
                edges.windowRect(tool.window->winId()) == all,
                qPrintable(QStringLiteral("%1 stands at %2 instead of %3")
                               .arg(QLatin1String(tool.name))
                               .arg(describe({ edges.windowRect(tool.window->winId()) }))
                               .arg(describe({ all }))),
                kWait);
            if (tool.edge)
                QTRY_VERIFY2_WITH_TIMEOUT(
                    edges.wrong(tool.edge, &where) == 0,
                    qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(tool.name), where)), kWait);
            keepShot(QStringLiteral("%1_%2").arg(QLatin1String(tool.name), describe(screens)));
            // The tool must be gone and the slide back at the edges before the next one shows.
            // Spotlight and magnifier expect the same veiled colour, so a leftover of the first
            // would let the second pass.
            tool.hide();
            QTRY_VERIFY_WITH_TIMEOUT(tool.window->isHidden(), kWait);
            QTRY_VERIFY2_WITH_TIMEOUT(edges.wrong(isSlide, &where) == 0, qPrintable(where), kWait);
        }
    };

    // Each shown once with the screens as they were.
    showEach(screensBefore);
    if (QTest::currentTestFailed())
        return;

    // The tools are not created anew: the same windows that were shown on the old screens have to
    // take the new ones.
    QVERIFY(apply(change));
    QTRY_VERIFY_WITH_TIMEOUT(serverHas(screensAfter), kWait);
    showEach(screensAfter);
    if (QTest::currentTestFailed())
        return;

    // The countdown screen fills the screen under the cursor, a new one too.
    BlackScreenDialog1920 countdown;
    // Where there are two screens this is the second output. QRect::right() is left + width - 1,
    // so for 1920 wide at 0 the corner check below reads column 1919, the last one on the screen.
    const QRect last = screensAfter.last();
    QVERIFY(CursorPosition::set(last.center()));
    // The countdown goes by the cursor, so Qt has to report the new position before the dialog is
    // shown.
    QTRY_COMPARE_WITH_TIMEOUT(QCursor::pos(), last.center(), kWait);
    countdown.toShow(true);
    QTRY_VERIFY2_WITH_TIMEOUT(countdown.isVisible() && edges.windowRect(countdown.winId()) == last,
                              qPrintable(QStringLiteral("countdown %1 at %2")
                                             .arg(countdown.isVisible() ? "shown" : "hidden")
                                             .arg(describe({ edges.windowRect(countdown.winId()) }))),
                              kWait);
    // Black to its corners.
    QTRY_VERIFY_WITH_TIMEOUT(isBlack(edges.pixel(last.left(), last.top()))
                                 && isBlack(edges.pixel(last.right(), last.bottom())),
                             kWait);
    keepShot(QStringLiteral("countdown"));
    countdown.stopCountdown();
    countdown.hide();
}

void TstScreenChangeX11::windowComesBackFromAScreenThatWentAway_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("hiddenMeanwhile");
    QTest::addColumn<bool>("openbox");
    // Two windows, with and without a window manager, shown or hidden during the change: eight
    // rows, with names such as "dialog hidden meanwhile, openbox".
    for (const char* window : { "main window", "dialog" }) {
        for (bool openbox : { false, true }) {
            const char* wm = openbox ? ", openbox" : "";
            QTest::addRow("%s shown%s", window, wm) << window << false << openbox;
            QTest::addRow("%s hidden meanwhile%s", window, wm) << window << true << openbox;
        }
    }
}

void TstScreenChangeX11::windowComesBackFromAScreenThatWentAway()
{
    QFETCH(QString, window);
    QFETCH(bool, hiddenMeanwhile);
    QFETCH(bool, openbox);
    // Declared before the rig, so it is destroyed after the rig's windows. It is started only for
    // the openbox rows.
    TestWindowManager wm;
    if (openbox)
        QVERIFY2(wm.start(), "openbox did not start");
    ScreenEdges edges;
    QVERIFY(edges.ok());
    const QRect left(0, 0, 1920, 1080);
    const QRect right(1920, 0, 1920, 1080);
    QVERIFY(sServer->xrandr(words("--output DUMMY1 --mode 1920x1080 --right-of DUMMY0")));
    QTRY_VERIFY_WITH_TIMEOUT(serverHas({ left, right }), kWait);

    MainWindowRig rig("1920");
    QWidget* w = rig.window;
    // The dialog is created by the view and not handed out, so it is looked up among the top-level
    // widgets by its type. If none is found, w is still the main window and the check after the
    // loop fails.
    if (window == QLatin1String("dialog")) {
        rig.view()->showSelectDeviceDialog();
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<SelectDeviceDialogBase*>(top))
                w = top;
        QVERIFY(w != rig.window);
    } else {
        w->show();
    }
    QVERIFY(QTest::qWaitForWindowExposed(w, kWait));
    // Put on the second screen, as a presenter drags it onto the projector.
    w->move(right.topLeft() + QPoint(300, 200));
    QTRY_VERIFY2_WITH_TIMEOUT(right.contains(edges.windowRect(w->winId())),
                              qPrintable(describe({ edges.windowRect(w->winId()) })), kWait);
    // Hidden before the screen goes, so the window can only be put right by the time of its next
    // show.
    if (hiddenMeanwhile)
        w->hide();

    QVERIFY(sServer->xrandr(words("--output DUMMY1 --off")));
    // Waits until the server has really shrunk to the left screen; a window shown earlier could
    // still land on the old one.
    QTRY_COMPARE_WITH_TIMEOUT(edges.root(), left, kWait);
    if (hiddenMeanwhile) {
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w, kWait));
    }
    // All of it on the screen that is left, where the presenter can reach it.
    QTRY_VERIFY2_WITH_TIMEOUT(left.contains(edges.windowRect(w->winId())),
                              qPrintable(describe({ edges.windowRect(w->winId()) })), kWait);
    keepShot(QString());
    w->hide();
}

int main(int argc, char** argv)
{
    // The server must be there before the application connects.
    XorgDummy server;
    if (server.start()) {
        // QApplication reads DISPLAY when it connects, so this has to be set before it is
        // constructed.
        qputenv("DISPLAY", server.display().toLocal8Bit());
        sServer = &server;
    } else {
        // Kept for initTestCase(), which prints it as the reason for the skip.
        qputenv("SW_XORG_ERROR", server.error().toLocal8Bit());
    }
    int rc = 0;
    {
        // The inner block destroys the application, and with it the connection, while the server
        // still runs. The result is carried out of the block in rc.
        QApplication app(argc, argv);
        TstScreenChangeX11 test;
        QTEST_SET_MAIN_SOURCE_PATH
        rc = QTest::qExec(&test, argc, argv);
    }
    return rc;
}

#include "tst_screenchange_x11.moc"
