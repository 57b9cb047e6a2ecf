/*
 * Checks the black cover that spans the screens and the countdown screen in its 1920 and 2k
 * classes. Most countdown tests take the class name from a data row, build the screen with
 * makeCountdown() and compare the text of its label. Long countdowns are run by calling tick()
 * through TickLog, which also records the signals in order, so two hours pass without waiting. A
 * time has to be set before toShow() starts the countdown, because a running one ignores new
 * times. Tests that hide the screen wait out the guard first, since a hide soon after a show has
 * no effect.
 */
#include "BlackFullScreenDialog.h"
#include "BlackScreenDialog1920.h"
#include "BlackScreenDialog2k.h"
#include "HideGuard.h"
#include "TaskbarHint.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScopeGuard>
#include <QScreen>
#include <QTimer>
#include <QTranslator>
#include <QtTest>
#include <memory>

namespace {

// Data rows carry the class as text and this turns it into an object behind the common base. Any
// name other than the 2k one gives the 1920 screen.
std::unique_ptr<BlackScreenDialogBase> makeCountdown(const QString& cls)
{
    if (cls == QLatin1String("BlackScreenDialog2k"))
        return std::make_unique<BlackScreenDialog2k>();
    return std::make_unique<BlackScreenDialog1920>();
}

QString shown(BlackScreenDialogBase* screen)
{
    // Reads the time from the label itself, so the tests check what is displayed and not an inner
    // counter.
    return screen->findChild<QLabel*>(QStringLiteral("label"))->text();
}

// Runs ticks and keeps what they signalled, as "update N" and "timeout".
class TickLog : public QObject
{
public:
    // Screen and log live in the same thread, so the slots run inside tick() and the events are in
    // the list when it returns. The log does not own the screen, which must outlive it; the tests
    // declare the screen first for that.
    explicit TickLog(BlackScreenDialogBase* screen)
        : mScreen(screen)
    {
        connect(screen, &BlackScreenDialogBase::signalUpdateTime, this,
                [this](int minute) { events << QStringLiteral("update %1").arg(minute); });
        connect(screen, &BlackScreenDialogBase::signalTimeout, this,
                [this] { events << QStringLiteral("timeout"); });
    }
    void ticks(int count)
    {
        for (int i = 0; i < count; ++i)
            mScreen->tick();
    }
    // Hands over the events and empties the list, so the next check sees only what came after this
    // one.
    QStringList take()
    {
        QStringList out = events;
        events.clear();
        return out;
    }
    QStringList events;

private:
    BlackScreenDialogBase* mScreen;
};

// Adds the column alone; the calling data function supplies the rows.
void addCountdownClasses()
{
    QTest::addColumn<QString>("cls");
}

} // namespace

class TestBlackScreens : public QObject
{
    Q_OBJECT
private slots:
    // black cover
    void coverGeometry_data();
    void coverGeometry();
    void coverWithoutScreens();
    void coverOverRealScreens();
    void coverHides_data();
    void coverHides();
    void coverIsOneInstance();

    // countdown
    void countdownSequences_data();
    void countdownSequences();
    void oneMinuteRunsOut_data();
    void oneMinuteRunsOut();
    void drawsTime_data();
    void drawsTime();
    void settingWhileRunningChangesNothing_data();
    void settingWhileRunningChangesNothing();
    void hideGuard_data();
    void hideGuard();
    void timerTicksOncePerSecond();
    void showsOnScreenUnderCursor_data();
    void showsOnScreenUnderCursor();
    void asksOutOfTaskbarOnEveryShow_data();
    void asksOutOfTaskbarOnEveryShow();
    void logLinesOf2k();
    void retranslate();
};

// The expected cover is the smallest rectangle around all the screens, gaps included. With a 1280
// wide screen left of a 1920 one it starts at x = -1280 and is 1280 + 1920 = 3200 wide, and the
// taller screen gives the height of 1080. In the last row the second screen reaches from y = -300
// to 1620, hence 1920 high.
void TestBlackScreens::coverGeometry_data()
{
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<QRect>("cover");

    QTest::newRow("one screen") << QList<QRect> { { 0, 0, 1920, 1080 } } << QRect(0, 0, 1920, 1080);
    QTest::newRow("two side by side")
        << QList<QRect> { { 0, 0, 1920, 1080 }, { 1920, 0, 1920, 1080 } } << QRect(0, 0, 3840, 1080);
    QTest::newRow("second screen left of the primary")
        << QList<QRect> { { 0, 0, 1920, 1080 }, { -1280, 0, 1280, 1024 } } << QRect(-1280, 0, 3200, 1080);
    QTest::newRow("stacked with an offset")
        << QList<QRect> { { 0, 0, 2560, 1440 }, { 320, 1440, 1920, 1080 } } << QRect(0, 0, 2560, 2520);
    QTest::newRow("above and to the right")
        << QList<QRect> { { 0, 0, 1920, 1080 }, { 1920, -300, 1080, 1920 } } << QRect(0, -300, 3000, 1920);
}

void TestBlackScreens::coverGeometry()
{
    QFETCH(QList<QRect>, screens);
    QFETCH(QRect, cover);

    BlackFullScreenDialog dialog;
    // The layout is passed in as rectangles, so arrangements of several screens can be tested on a
    // display that has just one.
    dialog.showOver(screens);
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.geometry(), cover);
    QVERIFY(dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
}

void TestBlackScreens::coverWithoutScreens()
{
    BlackFullScreenDialog dialog;
    // Has to come before the call. It is also a check: Qt Test fails the test when an announced
    // message does not arrive.
    QTest::ignoreMessage(QtDebugMsg, "BlackFullScreenDialog::show error: No screen");
    dialog.showOver({});
    QVERIFY(dialog.isHidden());
}

void TestBlackScreens::coverOverRealScreens()
{
    BlackFullScreenDialog dialog;
    dialog.toShow();
    // Compares with the primary screen alone, which equals the cover when the display has a single
    // screen.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QCOMPARE(dialog.geometry(), screen);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Slidewand"));
}

void TestBlackScreens::coverHides_data()
{
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("mouse press") << false;
    QTest::newRow("escape") << true;
}

void TestBlackScreens::coverHides()
{
    QFETCH(bool, byEscape);
    BlackFullScreenDialog dialog;
    dialog.showOver({ { 0, 0, 800, 600 } });
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The press alone must hide the cover; no release is sent.
    if (byEscape)
        QTest::keyClick(&dialog, Qt::Key_Escape);
    else
        QTest::mousePress(&dialog, Qt::LeftButton, Qt::NoModifier, QPoint(400, 300));
    QVERIFY(dialog.isHidden());
    // It comes back on the next show.
    dialog.showOver({ { 0, 0, 800, 600 } });
    QVERIFY(dialog.isVisible());
}

void TestBlackScreens::coverIsOneInstance()
{
    BlackFullScreenDialog* cover = BlackFullScreenDialog::instance();
    QVERIFY(cover);
    QCOMPARE(BlackFullScreenDialog::instance(), cover);
    QVERIFY(!cover->parentWidget());
    // Asking for the instance must not show it. The other cover tests use dialogs of their own, so
    // none of them has shown this one.
    QVERIFY(cover->isHidden());
}

void TestBlackScreens::countdownSequences_data()
{
    QTest::addColumn<QString>("cls");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QStringList>("lastEvents");
    QTest::addColumn<int>("eventCount");

    for (const char* cls : { "BlackScreenDialog1920", "BlackScreenDialog2k" }) {
        // Starts a row with the class already filled in, so the lines below give the remaining six
        // columns. The class is part of the row name, which keeps the names distinct between the
        // two passes.
        auto row = [cls](const char* name) -> QTestData& {
            return QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(cls, name))) << cls;
        };
        // A tick that starts on a full minute reports that minute, before the second is taken off.
        // From 30:00 the first tick therefore says "update 30" and shows 29:59.
        row("30: first tick") << 30 << 1 << "00:30:00"
                              << "00:29:59" << QStringList { "update 30" } << 1;
        // 1800 - 61 = 1739 seconds, or 28:59. Ticks 1 and 61 start on full minutes, which makes
        // two events.
        row("30: a minute later") << 30 << 61 << "00:30:00"
                                  << "00:28:59" << QStringList { "update 29" } << 2;
        row("30: quiet inside a minute") << 30 << 59 << "00:30:00"
                                         << "00:29:01" << QStringList { "update 30" } << 1;
        // 90 minutes: the hour boundary reports the 60th minute.
        row("90: down to the hour") << 90 << 1800 << "01:30:00"
                                    << "01:00:00" << QStringList { "update 61" } << 30;
        // After 1800 ticks the clock stands at 01:00:00 with 30 events, the last of them at tick
        // 1741 from 61 minutes. Tick 1801 starts on the hour and adds "update 60".
        row("90: past the hour") << 90 << 1801 << "01:30:00"
                                 << "00:59:59" << QStringList { "update 60" } << 31;
        // With no time left the first tick both reports minute 0 and ends the countdown, and the
        // text stays at zero instead of going below it.
        row("0: first tick ends") << 0 << 1 << "00:00:00"
                                  << "00:00:00" << QStringList { "update 0", "timeout" } << 2;
        // 7200 - 7141 = 59 seconds. Full minutes are met at ticks 1, 61 and so on up to 7141,
        // which gives 7140 / 60 + 1 = 120 events.
        row("2 hours: last minute boundary") << 120 << 7141 << "02:00:00"
                                             << "00:00:59" << QStringList { "update 1" } << 120;
    }
}

void TestBlackScreens::countdownSequences()
{
    QFETCH(QString, cls);
    QFETCH(int, minutes);
    QFETCH(int, ticks);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QStringList, lastEvents);
    QFETCH(int, eventCount);

    auto screen = makeCountdown(cls);
    TickLog log(screen.get());
    screen->setCountdown(minutes);
    QCOMPARE(shown(screen.get()), before);
    // With false the countdown starts while the window stays hidden, as the next two checks
    // confirm.
    screen->toShow(false);
    QVERIFY(screen->isCountdownRunning());
    QVERIFY(screen->isHidden());

    log.ticks(ticks);
    QCOMPARE(shown(screen.get()), after);
    // The rows list only the final events, so the total is checked as well. It goes first, which
    // ensures that the list is long enough for the tail taken below.
    QCOMPARE(log.events.size(), eventCount);
    QCOMPARE(log.events.mid(log.events.size() - lastEvents.size()), lastEvents);
}

void TestBlackScreens::oneMinuteRunsOut_data()
{
    addCountdownClasses();
    QTest::newRow("1920") << "BlackScreenDialog1920";
    QTest::newRow("2k") << "BlackScreenDialog2k";
}

void TestBlackScreens::oneMinuteRunsOut()
{
    QFETCH(QString, cls);
    auto screen = makeCountdown(cls);
    TickLog log(screen.get());
    screen->setCountdown(1);
    QCOMPARE(shown(screen.get()), QStringLiteral("00:01:00"));
    // Only the 2k screen logs this line, and announcing it for the 1920 one would fail the test.
    if (cls.endsWith(QLatin1String("2k")))
        QTest::ignoreMessage(QtDebugMsg, "BlackScreenDialog2k::toShow");
    screen->toShow(false);

    log.ticks(1);
    QCOMPARE(shown(screen.get()), QStringLiteral("00:00:59"));
    QCOMPARE(log.take(), QStringList { "update 1" });
    // These ticks run from 59 seconds to zero and none starts on a full minute, so no event is
    // expected. Reaching zero does not end the countdown yet.
    log.ticks(59);
    QCOMPARE(shown(screen.get()), QStringLiteral("00:00:00"));
    QCOMPARE(log.take(), QStringList());
    QVERIFY(screen->isCountdownRunning());

    QTest::ignoreMessage(QtDebugMsg, "CountdownTime timeout");
    // A countdown of n minutes ends at tick 60 * n + 1: the extra tick starts from zero, reports
    // minute 0 and then times out.
    log.ticks(1); // the 61st
    QCOMPARE(log.take(), (QStringList { "update 0", "timeout" }));
    QVERIFY(!screen->isCountdownRunning());
    QCOMPARE(shown(screen.get()), QStringLiteral("00:00:00"));
}

void TestBlackScreens::drawsTime_data()
{
    QTest::addColumn<int>("minutes");
    QTest::addColumn<QString>("text");
    // 999 minutes are 16 hours (960 minutes) and 39 minutes. The other rows check the leading
    // zeros and the carry into hours.
    QTest::newRow("999") << 999 << "16:39:00";
    QTest::newRow("9") << 9 << "00:09:00";
    QTest::newRow("10") << 10 << "00:10:00";
    QTest::newRow("60") << 60 << "01:00:00";
    QTest::newRow("600") << 600 << "10:00:00";
}

void TestBlackScreens::drawsTime()
{
    QFETCH(int, minutes);
    QFETCH(QString, text);
    BlackScreenDialog1920 screen;
    // The text changes as soon as the time is set; the countdown need not be started.
    screen.setCountdown(minutes);
    QCOMPARE(shown(&screen), text);
}

void TestBlackScreens::settingWhileRunningChangesNothing_data()
{
    // Borrows the column and the two class rows from the other test, so a row added there runs
    // here too.
    oneMinuteRunsOut_data();
}

void TestBlackScreens::settingWhileRunningChangesNothing()
{
    QFETCH(QString, cls);
    auto screen = makeCountdown(cls);
    TickLog log(screen.get());
    screen->setCountdown(30);
    screen->toShow(false);
    log.ticks(1);
    // The running countdown must keep both its text and its minutes: 59 more ticks lead to 29:00,
    // and the 61st tick reports 29 as if nothing had been set.
    screen->setCountdown(5);
    QCOMPARE(shown(screen.get()), QStringLiteral("00:29:59"));
    log.ticks(59);
    QCOMPARE(shown(screen.get()), QStringLiteral("00:29:00"));
    log.ticks(1);
    QCOMPARE(log.take(), (QStringList { "update 30", "update 29" }));

    // Stopped, a new time is taken.
    waitOutHideGuard();
    // True stops the countdown as well as hiding the screen, which is what lets the next
    // setCountdown() take effect.
    screen->toHide(true);
    QVERIFY(!screen->isCountdownRunning());
    screen->setCountdown(5);
    QCOMPARE(shown(screen.get()), QStringLiteral("00:05:00"));
}

void TestBlackScreens::hideGuard_data()
{
    oneMinuteRunsOut_data();
}

void TestBlackScreens::hideGuard()
{
    QFETCH(QString, cls);
    auto screen = makeCountdown(cls);
    // The screen opens where the cursor is, so the cursor is first put on a known screen.
    QCursor::setPos(QGuiApplication::primaryScreen()->geometry().center());
    screen->setCountdown(30);
    screen->toShow(true);
    QVERIFY(screen->isVisible());

    // Within 500 ms of a show nothing hides the screen.
    screen->toHide(true);
    // The guard holds for a direct toHide() and for the key alike. A refused stop also leaves the
    // countdown running.
    QTest::keyClick(screen.get(), Qt::Key_Escape);
    QVERIFY(screen->isVisible());
    QVERIFY(screen->isCountdownRunning());

    waitOutHideGuard();
    // Other keys do nothing; Esc hides and the countdown goes on.
    QTest::keyClick(screen.get(), Qt::Key_Space);
    QVERIFY(screen->isVisible());
    QTest::keyClick(screen.get(), Qt::Key_Escape);
    QVERIFY(screen->isHidden());
    QVERIFY(screen->isCountdownRunning());
    // Hiding also takes the window out of full screen and back to its small size.
    QCOMPARE(screen->size(), QSize(400, 300));
    QCOMPARE(screen->windowState(), Qt::WindowNoState);

    // Shown again it carries on from where it is, and a stop hides it for good.
    screen->tick();
    // The text is read here and not worked out, because the screen's own timer may have ticked
    // during the wait above.
    const QString now = shown(screen.get());
    // Ignored, as the countdown still runs behind the hidden screen. If it were taken, the text
    // below would be 00:30:00.
    screen->setCountdown(30);
    screen->toShow(true);
    QVERIFY(screen->isVisible());
    QCOMPARE(shown(screen.get()), now);
    waitOutHideGuard();
    screen->toHide(true);
    QVERIFY(screen->isHidden());
    QVERIFY(!screen->isCountdownRunning());
}

void TestBlackScreens::timerTicksOncePerSecond()
{
    BlackScreenDialog1920 screen;
    QSignalSpy minutes(&screen, &BlackScreenDialogBase::signalUpdateTime);
    screen.setCountdown(2);
    QElapsedTimer clock;
    // Started before the screen, so that the measured time covers the whole first second.
    clock.start();
    screen.toShow(false);
    QTRY_COMPARE_WITH_TIMEOUT(shown(&screen), QStringLiteral("00:01:59"), 10000);
    // The lower bound shows that the first tick does not come at once. It lies a little under 1000
    // ms because a coarse Qt timer may fire up to 5% early.
    QVERIFY(clock.elapsed() >= 950);
    // One tick from 02:00 gives one signal, carrying the minute the tick started from.
    QCOMPARE(minutes.count(), 1);
    QCOMPARE(minutes.first().at(0).toInt(), 2);
}

void TestBlackScreens::showsOnScreenUnderCursor_data()
{
    oneMinuteRunsOut_data();
}

void TestBlackScreens::showsOnScreenUnderCursor()
{
    QFETCH(QString, cls);
    auto screen = makeCountdown(cls);
    QScreen* primary = QGuiApplication::primaryScreen();
    QCursor::setPos(primary->geometry().center());
    screen->setCountdown(30);
    screen->toShow(true);
    QVERIFY(screen->isVisible());
    // The full geometry is expected, not the area left free by panels.
    QCOMPARE(screen->geometry(), primary->geometry());
    QVERIFY(screen->windowState().testFlag(Qt::WindowFullScreen));
    QVERIFY(screen->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The countdown screen must not grab the desktop's input as a popup does.
    QVERIFY(!screen->windowFlags().testFlag(Qt::Popup));
}

void TestBlackScreens::asksOutOfTaskbarOnEveryShow_data()
{
    oneMinuteRunsOut_data();
}

// The window manager drops the hints whenever the screen hides, so each
// show asks again; a hidden run or a show while shown does not.
void TestBlackScreens::asksOutOfTaskbarOnEveryShow()
{
    QFETCH(QString, cls);
    TaskbarHint::setTestMode(true);
    // A failing QCOMPARE returns from the function at once, so the test mode is switched off by a
    // scope guard and does not leak into later tests.
    const auto restore = qScopeGuard([] { TaskbarHint::setTestMode(false); });
    auto screen = makeCountdown(cls);
    QCursor::setPos(QGuiApplication::primaryScreen()->geometry().center());
    screen->setCountdown(30);
    screen->toShow(false);
    QCOMPARE(TaskbarHint::testRequests(), 0);
    // The count goes 0 for the hidden start, 1 for the first visible show, still 1 for a repeated
    // show, and 2 once the screen has been hidden and shown again.
    screen->toShow(true);
    QCOMPARE(TaskbarHint::testRequests(), 1);
    screen->toShow(true);
    QCOMPARE(TaskbarHint::testRequests(), 1);
    waitOutHideGuard();
    screen->toHide(false);
    screen->toShow(true);
    QCOMPARE(TaskbarHint::testRequests(), 2);
    waitOutHideGuard();
    screen->toHide(true);
}

void TestBlackScreens::logLinesOf2k()
{
    BlackScreenDialog2k screen;
    QTest::ignoreMessage(QtDebugMsg, "BlackScreenDialog2k::toShow");
    screen.toShow(false);
    waitOutHideGuard();
    QTest::ignoreMessage(QtDebugMsg, "BlackScreenDialog2k::toHide");
    screen.toHide(true);

    // The 1920 screen logs neither.
    static QStringList messages;
    // The handler below is a plain function pointer, so its lambda cannot capture and the list has
    // to be static. A static list outlives the call and is therefore emptied first.
    messages.clear();
    // Collects messages of every type and source, so any output at all while the 1920 screen is
    // shown and hidden fails the test.
    QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { messages << text; });
    BlackScreenDialog1920 other;
    other.toShow(false);
    waitOutHideGuard();
    other.toHide(true);
    // Put back before the comparison, which would leave the function on failure with the handler
    // still installed.
    qInstallMessageHandler(previous);
    QCOMPARE(messages, QStringList());
}

void TestBlackScreens::retranslate()
{
    for (BlackScreenDialogBase* screen : std::initializer_list<BlackScreenDialogBase*> {
             BlackScreenDialog1920::instance(), BlackScreenDialog2k::instance() }) {
        QCOMPARE(screen->windowTitle(), QStringLiteral("Slidewand"));
        QTranslator english;
        QVERIFY(english.load(QStringLiteral(":/res_lang/lang_En.qm")));
        // The translator is installed only around retranslate() and removed before it goes out of
        // scope at the end of the loop body.
        QCoreApplication::installTranslator(&english);
        screen->retranslate();
        QCoreApplication::removeTranslator(&english);
        QCOMPARE(screen->windowTitle(), QStringLiteral("Slidewand"));
        // After retranslating, the label holds the form's own text and not a time, until
        // setCountdown() below writes one. These shared instances are used in no other test here,
        // so no countdown is running that would make it ignore the 45.
        QCOMPARE(shown(screen), QStringLiteral("TextLabel"));
        screen->retranslate();
        QCOMPARE(screen->windowTitle(), QStringLiteral("Slidewand"));
        screen->setCountdown(45);
        QCOMPARE(shown(screen), QStringLiteral("00:45:00"));
    }
    // Each class keeps an instance of its own. The cast brings both pointers to the base type so
    // that they can be compared.
    QVERIFY(BlackScreenDialog1920::instance()
            != static_cast<BlackScreenDialogBase*>(BlackScreenDialog2k::instance()));
    QCOMPARE(BlackScreenDialog1920::instance(), BlackScreenDialog1920::instance());
}

QTEST_MAIN(TestBlackScreens)
#include "tst_blackscreens.moc"
