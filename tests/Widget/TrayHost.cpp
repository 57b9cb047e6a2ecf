#include "TrayHost.h"

#include "XTestDriver.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QtTest>

#include <X11/keysym.h>

namespace {

void clickAt(const QPoint& global, int button)
{
    QCursor::setPos(global);
    if (!QTest::qWaitFor([&] { return QCursor::pos() == global; }, 5000))
        qWarning("the cursor did not reach %d,%d", global.x(), global.y());
    XTestDriver::click(button);
}

void tap(unsigned long keysym)
{
    XTestDriver::key(keysym, true);
    XTestDriver::key(keysym, false);
}

} // namespace

TrayHost::~TrayHost()
{
    stop();
}

bool TrayHost::start()
{
    const QString trayer = QStandardPaths::findExecutable(QStringLiteral("trayer"));
    if (trayer.isEmpty()) {
        qWarning("trayer (scripts/install-deps.sh) is needed as the tray host");
        return false;
    }
    mHost.start(trayer,
                { "--edge", "top", "--align", "left", "--widthtype", "pixel", "--width", "200",
                  "--heighttype", "pixel", "--height", "32", "--expand", "false", "--transparent", "false",
                  "--tint", "0x000000" });
    return mHost.waitForStarted()
        && QTest::qWaitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, 20000);
}

void TrayHost::stop()
{
    if (mHost.state() == QProcess::NotRunning)
        return;
    mHost.kill();
    mHost.waitForFinished();
}

bool TrayHost::learnFirstPlace(QSystemTrayIcon* icon, bool leave)
{
    if (!icon || !icon->isVisible())
        return false;
    if (!QTest::qWaitFor([&] { return !icon->geometry().isEmpty(); }, 10000))
        return false;
    mFirstPlace = icon->geometry();
    if (!QTest::qWaitFor([this] { return showsOurIcon(); }, 5000))
        return false;
    if (!leave)
        return true;
    icon->hide();
    return QTest::qWaitFor([this] { return !showsOurIcon(); }, 5000);
}

bool TrayHost::showsOurIcon() const
{
    if (mFirstPlace.isEmpty())
        return false;
    // Inside the place, clear of the host's own border.
    const QRect area = mFirstPlace.adjusted(4, 4, -4, -4);
    const QImage shot = QGuiApplication::primaryScreen()
                            ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                            .toImage();
    int teal = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (c.red() < 60 && c.green() > 170 && c.blue() > 150)
                ++teal;
        }
    }
    return teal > area.width() * area.height() / 4;
}

void TrayHost::pickOnlyMenuEntry() const
{
    // The menu opens under the cursor and takes the keyboard.
    clickAt(mFirstPlace.center(), 3);
    QTest::qWait(300);
    tap(XK_Down);
    tap(XK_Return);
}

void TrayHost::clickFirstPlace() const
{
    clickAt(mFirstPlace.center(), 1);
}
