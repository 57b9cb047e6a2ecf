// Under a real X server: the work-mode notice must not take the input of
// the slideshow below it.

#include "CursorPosition.h"
#include "OverlayProbe.h"
#include "Slideshow.h"
#include "WorkModeDialog1920.h"
#include "WorkModeDialog2k.h"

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
};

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
    below.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    below.setGeometry(screen);
    below.show();
    below.activateWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&below));
    QTRY_COMPARE(QGuiApplication::focusWindow(), below.windowHandle());

    QVERIFY(CursorPosition::set(QPoint(300, 200)));
    QTRY_COMPARE(QCursor::pos(), QPoint(300, 200));
    std::unique_ptr<WorkModeDialogBase> notice;
    if (family == QLatin1String("2k"))
        notice = std::make_unique<WorkModeDialog2k>();
    else
        notice = std::make_unique<WorkModeDialog1920>();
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
    QTRY_COMPARE(below.presses, 1);
    QVERIFY(notice->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(notice->isHidden(), 5000);
    QCOMPARE(QGuiApplication::focusWindow(), below.windowHandle());
}

QTEST_MAIN(TestWorkModeX11)
#include "tst_workmodex11.moc"
