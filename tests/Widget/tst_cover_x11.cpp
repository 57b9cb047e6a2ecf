// Under a real X server: the black cover that the main window puts over the
// slides hides every pixel of every screen, up to the last column and the
// last row, with one screen and with two, with and without a compositing
// manager. SW_COVER_SHOTS=DIR keeps a picture of each covered screen.

#include "BlackFullScreenDialog.h"
#include "MainWindowRig.h"
#include "ScreenCases.h"
#include "ScreenLayout.h"
#include "ScreenPixels.h"
#include "Slideshow.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

// Xlib's macros clash with Qt's headers: last.
#include "../Platform/TestCompositor.h"
#include "../Platform/TestWindowManager.h"
#include "ScreenEdges.h"

namespace {

const int kWait = 30000;

using ScreenPixels::isBlack;
using ScreenPixels::isSlide;

} // namespace

class TestCoverX11 : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void coversEveryPixel_data();
    void coversEveryPixel();

private:
    TestWindowManager mWm;
};

void TestCoverX11::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QApplication::setQuitOnLastWindowClosed(false);
    QVERIFY2(mWm.start(), "openbox did not start");
}

void TestCoverX11::cleanupTestCase()
{
    ScreenLayout::clearTestLayout();
    mWm.stop();
}

void TestCoverX11::coversEveryPixel_data()
{
    // The screens as parts of the X screen, none: the X screen itself. A
    // virtual X server shows Qt one screen only, so two monitors that share
    // it (as xrandr --setmonitor makes them) come from the layout table.
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<bool>("composited");
    const QRect whole = QGuiApplication::primaryScreen()->geometry();
    const QList<QRect> sideBySide = ScreenCases::sideBySide(whole);
    const QList<QRect> stacked = ScreenCases::stacked(whole);
    for (bool composited : { false, true }) {
        const char* how = composited ? " xcompmgr" : "";
        QTest::addRow("one screen%s", how) << QList<QRect>() << composited;
        QTest::addRow("two side by side%s", how) << sideBySide << composited;
        QTest::addRow("two stacked%s", how) << stacked << composited;
    }
}

void TestCoverX11::coversEveryPixel()
{
    QFETCH(QList<QRect>, screens);
    QFETCH(bool, composited);
    TestCompositor compositor;
    if (composited)
        QVERIFY(compositor.start());
    if (screens.isEmpty())
        ScreenLayout::clearTestLayout();
    else
        ScreenLayout::setTestLayout(screens);
    const auto realLayout = qScopeGuard([] { ScreenLayout::clearTestLayout(); });
    ScreenEdges edges;
    QVERIFY(edges.ok());

    // The slides, full screen, as a talk has them.
    Slideshow slides;
    slides.setGeometry(QGuiApplication::primaryScreen()->geometry());
    slides.showFullScreen();
    QString where;
    // Not blind: before the cover the edges show the slides.
    QTRY_VERIFY2_WITH_TIMEOUT(edges.wrong(isSlide, &where) == 0, qPrintable(where), kWait);

    MainWindowRig rig("1920");
    BlackFullScreenDialog* cover = BlackFullScreenDialog::instance();
    QVERIFY(rig.window->isBlackFullScreenHidden());
    rig.view()->showBlackFullScreen();
    QVERIFY(!cover->isHidden());
    QTRY_VERIFY2_WITH_TIMEOUT(edges.wrong(isBlack, &where) == 0, qPrintable(where), kWait);
    const QString shots = qEnvironmentVariable("SW_COVER_SHOTS");
    if (!shots.isEmpty())
        QGuiApplication::primaryScreen()->grabWindow(0).save(
            QDir(shots).filePath(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_') + ".png"));

    rig.view()->hideBlackFullScreen();
    QVERIFY(rig.window->isBlackFullScreenHidden());
    QTRY_VERIFY2_WITH_TIMEOUT(edges.wrong(isSlide, &where) == 0, qPrintable(where), kWait);
}

QTEST_MAIN(TestCoverX11)
#include "tst_cover_x11.moc"
