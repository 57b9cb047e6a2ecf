/*
 * Runs trayer as a child process and checks tray icons by what is really on the screen: pixels are
 * grabbed at one remembered rectangle, and clicks and keys go through XTestDriver.
 * learnFirstPlace() records that rectangle from an icon of this process, and the pixel check, the
 * clicks and the menu pick rest on it, so it has to succeed before them. quitProgram() chains the
 * icon check, the menu pick and the wait for the program's end. settle() then gets the place empty
 * again for the next case, with a new trayer if needed.
 */
#include "TrayHost.h"

#include "TopWindows.h"
#include "XTestDriver.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QtTest>

#include <X11/keysym.h>

namespace {

void clickAt(const QPoint& global, int button)
{
    // The move takes effect through the X server, so the click waits until the cursor reports the
    // new place. After 5 s it warns and clicks anyway, wherever the pointer is then.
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
    return launch();
}

bool TrayHost::launch()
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
    // A started process is not yet a tray, so the second wait polls until Qt sees one. When the
    // start itself fails, the 20 s wait is skipped.
    return mHost.waitForStarted()
        && QTest::qWaitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, 20000);
}

void TrayHost::stop()
{
    if (mHost.state() == QProcess::NotRunning)
        return;
    mHost.kill();
    // launch() reuses the same QProcess, which refuses to start while the old process still runs,
    // so the end is waited for here.
    mHost.waitForFinished();
}

bool TrayHost::learnFirstPlace(QSystemTrayIcon* icon, bool leave)
{
    if (!icon || !icon->isVisible())
        return false;
    // The geometry stays empty until the host has taken the icon in.
    if (!QTest::qWaitFor([&] { return !icon->geometry().isEmpty(); }, 10000))
        return false;
    // Set before the pixel check because showsOurIcon() reads it. It stays set even when a later
    // step returns false.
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
    // Before a place is learned the answer is always "no icon".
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
    // More than a quarter of the area has to be teal. A 32 x 32 place leaves 24 x 24 = 576 pixels
    // after the border is cut, so at least 145 must match.
    return teal > area.width() * area.height() / 4;
}

bool TrayHost::pickOnlyMenuEntry(QString* why) const
{
    // Windows already on screen are noted first, so that only an override-redirect window that
    // appears after the click counts as the menu.
    QList<unsigned long> before;
    for (const TopWindow& w : TopWindows::viewable())
        before << w.id;
    auto menuOpen = [&before] {
        for (const TopWindow& w : TopWindows::viewable()) {
            if (w.overrideRedirect && !before.contains(w.id))
                return true;
        }
        return false;
    };

    // The menu opens under the cursor as a popup of its own and takes the
    // keyboard; keys sent before that would go to whatever had it.
    clickAt(mFirstPlace.center(), 3);
    if (!QTest::qWaitFor([&] { return menuOpen() && XTestDriver::keyboardGrabbed(); }, 20000)) {
        *why = QStringLiteral("the tray menu did not open and take the keyboard; ") + TopWindows::describe();
        return false;
    }
    // Down selects the entry, since a menu just opened by the mouse has none selected for Return
    // to trigger.
    tap(XK_Down);
    tap(XK_Return);
    // The released keyboard grab is the sign that the menu closed. It does not tell whether the
    // entry's action ran.
    if (!QTest::qWaitFor([] { return !XTestDriver::keyboardGrabbed(); }, 20000)) {
        *why = QStringLiteral("the tray menu kept the keyboard after the pick; ") + TopWindows::describe();
        return false;
    }
    return true;
}

void TrayHost::clickFirstPlace() const
{
    clickAt(mFirstPlace.center(), 1);
}

bool TrayHost::quitProgram(QProcess& program, QString* why) const
{
    if (!QTest::qWaitFor([this] { return showsOurIcon(); }, 20000)) {
        *why = QStringLiteral("the program's icon is not in the tray; ") + TopWindows::describe();
        return false;
    }
    if (!pickOnlyMenuEntry(why))
        return false;
    QElapsedTimer quitting;
    quitting.start();
    if (!program.waitForFinished(60000)) {
        *why = QStringLiteral("the program did not end after the menu's quit; ") + TopWindows::describe();
        return false;
    }
    qInfo("the program ended %lld ms after the menu's quit", quitting.elapsed());
    // The exit code means something only after a normal exit, so a crash is caught by the status.
    if (program.exitStatus() != QProcess::NormalExit || program.exitCode() != 0) {
        *why = QStringLiteral("the program ended with status %1, code %2")
                   .arg(int(program.exitStatus()))
                   .arg(program.exitCode());
        return false;
    }
    // The host removes the icon in its own time after the process is gone, hence another poll.
    if (!QTest::qWaitFor([this] { return !showsOurIcon(); }, 10000)) {
        *why = QStringLiteral("the program's icon stayed in the tray after it ended");
        return false;
    }
    return true;
}

bool TrayHost::settle(QString* why)
{
    // A host that is not running goes straight to the restart. A running one gets 10 s to drop a
    // left-over icon first.
    if (mHost.state() == QProcess::Running && QTest::qWaitFor([this] { return !showsOurIcon(); }, 10000))
        return true;
    qWarning("restarting the tray host");
    stop();
    if (!launch()) {
        *why = QStringLiteral("the tray host did not come back");
        return false;
    }
    // An icon whose process still lives can dock again in the new host, so an empty place is not
    // taken for granted.
    if (!QTest::qWaitFor([this] { return !showsOurIcon(); }, 10000)) {
        *why = QStringLiteral("an icon of ours stays in the tray; ") + TopWindows::describe();
        return false;
    }
    return true;
}
