// Under a real X server: the work-mode notice must not take the input of
// the slideshow below it, and must leave the slide visible around its badge
// with and without a compositing manager.

#include "../Platform/TestCompositor.h"
#include "CursorPosition.h"
#include "OverlayProbe.h"
#include "OverlayWindow.h"
#include "Slideshow.h"
#include "WorkModeDialog1920.h"
#include "WorkModeDialog2k.h"

#include <QDir>
#include <QFrame>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>
#include <QtTest>
#include <memory>

class TestWorkModeX11 : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void inputGoesThrough_data();
    void inputGoesThrough();
    void slideStaysVisible_data();
    void slideStaysVisible();
};

namespace {

std::unique_ptr<WorkModeDialogBase> makeNotice(const QString& family)
{
    if (family == QLatin1String("2k"))
        return std::make_unique<WorkModeDialog2k>();
    return std::make_unique<WorkModeDialog1920>();
}

bool isWhite(QRgb c)
{
    return qRed(c) > 240 && qGreen(c) > 240 && qBlue(c) > 240;
}

QString describe(const char* what, const QPoint& at, QRgb c)
{
    return QStringLiteral("%1 at %2,%3 reads #%4; ")
        .arg(QLatin1String(what))
        .arg(at.x())
        .arg(at.y())
        .arg(c & 0xffffff, 6, 16, QLatin1Char('0'));
}

} // namespace

void TestWorkModeX11::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QApplication::setQuitOnLastWindowClosed(false);
}

void TestWorkModeX11::inputGoesThrough_data()
{
    QTest::addColumn<QString>("family");
    QTest::newRow("1920") << "1920";
    QTest::newRow("2k") << "2k";
}

void TestWorkModeX11::inputGoesThrough()
{
    QFETCH(QString, family);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    Slideshow below;
    below.setGeometry(screen);
    below.show();
    below.activateWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&below, 20000));
    QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::focusWindow(), below.windowHandle(), 20000);

    QVERIFY(CursorPosition::set(QPoint(300, 200)));
    QTRY_COMPARE_WITH_TIMEOUT(QCursor::pos(), QPoint(300, 200), 20000);
    std::unique_ptr<WorkModeDialogBase> notice = makeNotice(family);
    // Held up while the click goes through; its own second follows after.
    QCOMPARE(notice->closeTimer()->interval(), 1000);
    notice->closeTimer()->setInterval(600000);
    notice->toShow();
    QVERIFY(QTest::qWaitForWindowExposed(notice.get()));
    QCOMPARE(notice->geometry(), screen);

    // Nobody holds a grab, and the slideshow keeps the keyboard focus.
    QVERIFY(OverlayProbe::canGrabKeyboard());
    QVERIFY(OverlayProbe::canGrabPointer());
    QCOMPARE(QGuiApplication::focusWindow(), below.windowHandle());
    // A click right on the badge in the middle of the screen reaches the
    // slideshow, while the notice is still up.
    QVERIFY(OverlayProbe::click(screen.center()));
    QTRY_COMPARE_WITH_TIMEOUT(below.presses, 1, 10000);
    QVERIFY(notice->isVisible());
    notice->closeTimer()->setInterval(1000); // restarts it
    QTRY_VERIFY_WITH_TIMEOUT(notice->isHidden(), 10000);
    QCOMPARE(QGuiApplication::focusWindow(), below.windowHandle());
}

void TestWorkModeX11::slideStaysVisible_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("composited");
    for (const char* family : { "1920", "2k" }) {
        QTest::addRow("%s plain X", family) << family << false;
        QTest::addRow("%s xcompmgr", family) << family << true;
    }
}

void TestWorkModeX11::slideStaysVisible()
{
    QFETCH(QString, family);
    QFETCH(bool, composited);

    TestCompositor compositor;
    if (composited)
        QVERIFY(compositor.start());
    QTRY_VERIFY_WITH_TIMEOUT(OverlayWindow::hasCompositor() == composited, 10000);

    // A white slide over the whole screen.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    Slideshow below;
    below.setStyleSheet(QStringLiteral("background: white;"));
    below.setAttribute(Qt::WA_StyledBackground);
    below.setGeometry(screen);
    below.show();
    QVERIFY(QTest::qWaitForWindowExposed(&below));
    const QPoint corner(5, 5);
    auto read = [](const QImage& shot, const QPoint& at) {
        return shot.pixel(at);
    };
    auto grab = [] {
        return QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    };
    QTRY_VERIFY_WITH_TIMEOUT(isWhite(read(grab(), screen.center())), 10000);

    QVERIFY(CursorPosition::set(QPoint(300, 200)));
    QTRY_COMPARE_WITH_TIMEOUT(QCursor::pos(), QPoint(300, 200), 20000);
    std::unique_ptr<WorkModeDialogBase> notice = makeNotice(family);
    notice->toShow();
    // Held up for as long as the screen takes to show it.
    notice->closeTimer()->stop();
    QVERIFY(QTest::qWaitForWindowExposed(notice.get()));
    QCOMPARE(notice->geometry(), screen);
    QCOMPARE(notice->mask().isEmpty(), composited);

    const QWidget* frame = notice->findChild<QFrame*>(QStringLiteral("frame"));
    QVERIFY(frame);
    const QRect badge(frame->mapToGlobal(QPoint(0, 0)), frame->size());
    QCOMPARE(badge.center(), screen.center());
    // Beside the badge, in the corner of its square outside the circle, and
    // on the badge's dark disc away from its picture and text.
    const QPoint beside(badge.right() + 20, badge.center().y());
    const QPoint squareCorner = badge.topLeft() + QPoint(4, 4);
    const QPoint disc = badge.center() + QPoint(badge.width() / 4, badge.height() / 12);

    QString seen;
    auto showsSlideAroundBadge = [&] {
        const QImage shot = grab();
        const QRgb onDisc = read(shot, disc);
        // See-through over white when composited, opaque black when not.
        const bool discRight = composited
            ? qRed(onDisc) > 60 && qRed(onDisc) < 160 && qGreen(onDisc) < 160 && qBlue(onDisc) < 160
            : qRed(onDisc) < 50 && qGreen(onDisc) < 50 && qBlue(onDisc) < 50;
        const bool ok = isWhite(read(shot, corner)) && isWhite(read(shot, beside))
            && isWhite(read(shot, squareCorner)) && discRight;
        seen = describe("corner", corner, read(shot, corner)) + describe("beside", beside, read(shot, beside))
            + describe("square corner", squareCorner, read(shot, squareCorner))
            + describe("disc", disc, onDisc);
        const QString shots = qEnvironmentVariable("SW_WORKMODE_SHOTS");
        if (ok && !shots.isEmpty())
            shot.save(QDir(shots).filePath(
                QStringLiteral("workmode-%1-%2.png").arg(family, composited ? "xcompmgr" : "plain")));
        return ok;
    };
    QVERIFY2(QTest::qWaitFor(showsSlideAroundBadge, 10000), qPrintable(seen));

    notice->close();
    QTRY_VERIFY_WITH_TIMEOUT(isWhite(read(grab(), disc)), 10000);
}

QTEST_MAIN(TestWorkModeX11)
#include "tst_workmodex11.moc"
