// The work-mode notice: which text, where, and for how long.

#include "CursorPosition.h"
#include "DataManager.h"
#include "ScreenLayout.h"
#include "WorkModeDialog1920.h"
#include "WorkModeDialog2k.h"

#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QThread>
#include <QTimer>
#include <QtTest>
#include <memory>

namespace {

// Any family other than the exact "2k" gives the 1920 notice, so a mistyped row name would quietly
// test the wrong form.
std::unique_ptr<WorkModeDialogBase> makeNotice(const QString& family)
{
    if (family == QLatin1String("2k"))
        return std::make_unique<WorkModeDialog2k>();
    return std::make_unique<WorkModeDialog1920>();
}

// The lookup goes by object name, so both forms must keep a QLabel called "label". The notice owns
// the result, which must not outlive it, and callers use it without a null check.
QLabel* label(QWidget* notice)
{
    return notice->findChild<QLabel*>(QStringLiteral("label"));
}

// An invalid value stands for a key that was never stored.
void store(const char* key, const QVariant& value)
{
    DataManager::instance()->setValue(QLatin1String(key), value);
}

// For tests that need nothing but the form; both rows carry the string that makeNotice() compares.
void addFamilies()
{
    QTest::addColumn<QString>("family");
    QTest::newRow("1920") << "1920";
    QTest::newRow("2k") << "2k";
}

// The two screens touch without overlapping: the left one covers x 0 to 1919 and y 0 to 1079, the
// right one x 1920 to 4479 and y 0 to 1439. Below y 1079 there is just the right one, and the
// placement rows rely on that.
const QRect kLeft(0, 0, 1920, 1080);
const QRect kRight(1920, 0, 2560, 1440);

} // namespace

class TestWorkModeDialog : public QObject
{
    Q_OBJECT
private slots:
    // Hiding the last visible window would otherwise ask the application to quit while a test
    // still runs its event loop.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init();
    void cleanup();
    void laserText_data();
    void laserText();
    void placedOnPointerScreen_data();
    void placedOnPointerScreen();
    void closesOneSecondAfterLatestShow_data() { addFamilies(); }
    void closesOneSecondAfterLatestShow();
    void followsLanguageSetting_data() { addFamilies(); }
    void followsLanguageSetting();
    void switchToEnglishRetranslatesThenStores_data();
    void switchToEnglishRetranslatesThenStores();
    void languageChangeFromAnotherThread();
};

// Runs before each data row. The settings live in a shared DataManager, so language and model are
// put back to 0 here, or one row's values would leak into the next.
void TestWorkModeDialog::init()
{
    ScreenLayout::setTestLayout({ kLeft, kRight });
    CursorPosition::setTestCursor(QPoint(900, 500));
    store("ViewLanguage", 0);
    store("productType", 0);
}

// The stored settings stay as the test left them; the next init() overwrites the two that matter.
void TestWorkModeDialog::cleanup()
{
    ScreenLayout::clearTestLayout();
    CursorPosition::clearTestCursor();
}

void TestWorkModeDialog::laserText_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QVariant>("language");
    QTest::addColumn<int>("model");
    QTest::addColumn<bool>("retranslatedFirst"); // retranslate() just before, in the stored language
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("shown");
    const QString laser = QStringLiteral("物理激光");
    for (const char* f : { "1920", "2k" }) {
        QTest::addRow("%s chinese, model 3", f) << f << QVariant(0) << 3 << false << "" << laser;
        QTest::addRow("%s chinese, model 4", f) << f << QVariant(0) << 4 << false << "Red Laser" << laser;
        QTest::addRow("%s no language stored", f) << f << QVariant() << 4 << false << "" << laser;
        // Read as the nearest language there is.
        QTest::addRow("%s language 7 reads as English", f) << f << QVariant(7) << 3 << false << ""
                                                           << "Red Laser";
        QTest::addRow("%s language -7 reads as Chinese", f) << f << QVariant(-7) << 4 << false << "" << laser;
        QTest::addRow("%s english, model 3", f) << f << QVariant(1) << 3 << false << laser << "Red Laser";
        QTest::addRow("%s english, model 4", f) << f << QVariant(1) << 4 << false << laser << "Green Laser";
        QTest::addRow("%s english as text", f) << f << QVariant(QStringLiteral("1")) << 4 << false << ""
                                               << "Green Laser";
        // English has no text of its own for models 1 and 2, so whatever the label held before
        // must survive the show.
        QTest::addRow("%s english, model 1 keeps", f) << f << QVariant(1) << 1 << false << laser << laser;
        QTest::addRow("%s english, model 2 keeps", f) << f << QVariant(1) << 2 << false << "Red Laser"
                                                      << "Red Laser";
        // Unlike the two rows above, the earlier text does not survive here: retranslate() comes
        // first, and with model 0 the label must end up empty.
        QTest::addRow("%s english, model 0 after retranslate", f)
            << f << QVariant(1) << 0 << true << laser << "";
    }
}

// The label gets its old text before the settings are stored, because storing the language can
// itself rewrite it. The language is stored while the model is still 0 from init(), and storing a
// model leaves the label alone, so a text such as "Green Laser" can come from toShow() alone.
void TestWorkModeDialog::laserText()
{
    QFETCH(QString, family);
    QFETCH(QVariant, language);
    QFETCH(int, model);
    QFETCH(bool, retranslatedFirst);
    QFETCH(QString, before);
    QFETCH(QString, shown);
    auto notice = makeNotice(family);
    label(notice.get())->setText(before);
    store("ViewLanguage", language);
    store("productType", model);
    if (retranslatedFirst)
        notice->retranslate();
    notice->toShow();
    QVERIFY(notice->isVisible());
    QCOMPARE(label(notice.get())->text(), shown);
}

void TestWorkModeDialog::placedOnPointerScreen_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<QRect>("placed"); // null: not shown
    for (const char* f : { "1920", "2k" }) {
        const QList<QRect> pair { kLeft, kRight };
        QTest::addRow("%s left", f) << f << pair << QPoint(900, 500) << kLeft;
        QTest::addRow("%s last column of left", f) << f << pair << QPoint(1919, 500) << kLeft;
        QTest::addRow("%s first column of right", f) << f << pair << QPoint(1920, 500) << kRight;
        // y 1300 lies past the left screen's last row, 1079, but inside the right one's, 1439.
        QTest::addRow("%s right, below the left", f) << f << pair << QPoint(2000, 1300) << kRight;
        // x 100 falls in the left screen's columns, but y 1200 is below its last row, so neither
        // screen holds the pointer. The null QRect sends the test into its "not shown" branch.
        QTest::addRow("%s off every screen", f) << f << pair << QPoint(100, 1200) << QRect();
        const QRect mirror(0, 0, 1280, 720);
        // Both screens start at 0,0 and hold 10,10; the later entry in the list is expected to
        // win.
        QTest::addRow("%s mirrored, last wins", f)
            << f << QList<QRect> { kLeft, mirror } << QPoint(10, 10) << mirror;
    }
}

void TestWorkModeDialog::placedOnPointerScreen()
{
    QFETCH(QString, family);
    QFETCH(QList<QRect>, screens);
    QFETCH(QPoint, pointer);
    QFETCH(QRect, placed);
    ScreenLayout::setTestLayout(screens);
    CursorPosition::setTestCursor(pointer);
    auto notice = makeNotice(family);
    // Taken before toShow(), which stretches the notice over the whole screen; afterwards the
    // badge alone still has this size.
    const QSize formSize = notice->size();
    notice->toShow();
    // Without a screen under the pointer, toShow() must leave no trace: no window, no running
    // count, no new size.
    if (placed.isNull()) {
        QVERIFY(notice->isHidden());
        QVERIFY(!notice->closeTimer()->isActive());
        QCOMPARE(notice->size(), formSize);
        return;
    }
    QVERIFY(notice->isVisible());
    QCOMPARE(notice->geometry(), placed);
    // The badge keeps its size and stands in the middle of the screen.
    auto* badge = notice->findChild<QFrame*>(QStringLiteral("shadow"));
    // Retried because the layout may settle only after the show. The badge's position is relative
    // to its parent, so the expected centre is counted from 0,0 and not from the screen's origin:
    // 959,539 on the left screen and 1279,719 on the right one.
    QTRY_COMPARE(badge->geometry().center(), QRect(QPoint(), placed.size()).center());
    QCOMPARE(badge->size(), formSize);
}

void TestWorkModeDialog::closesOneSecondAfterLatestShow()
{
    QFETCH(QString, family);
    auto notice = makeNotice(family);
    QTimer* timer = notice->closeTimer();
    QCOMPARE(timer->interval(), 1000);
    QVERIFY(timer->isSingleShot());

    // The first show's count is held long, so the second show comes well
    // inside it on any machine; that show starts the count over.
    // (Precise, as Qt counts a coarse timer this long in whole seconds.)
    const Qt::TimerType type = timer->timerType();
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(600000);
    notice->toShow();
    QVERIFY(notice->isVisible());
    // Lets at least 300 ms of the first count pass. If the second show did not restart the timer,
    // at most 599700 ms would remain and the check after it would fail.
    QTRY_VERIFY_WITH_TIMEOUT(timer->remainingTime() <= 600000 - 300, 10000);
    QVERIFY(notice->isVisible());
    notice->toShow();
    QVERIFY(notice->isVisible());
    QVERIFY2(timer->remainingTime() > 600000 - 300, qPrintable(QString::number(timer->remainingTime())));

    // And its own second closes the notice, not before.
    timer->setTimerType(type);
    // The timer is still running, so this restarts it at once with the new interval; the toShow()
    // below starts that second over.
    timer->setInterval(1000);
    QElapsedTimer sinceSecond;
    sinceSecond.start();
    notice->toShow();
    QTRY_VERIFY_WITH_TIMEOUT(notice->isHidden(), 10000);
    // A coarse Qt timer may fire up to 5% early, at about 950 ms, hence 900 and not 1000.
    QVERIFY2(sinceSecond.elapsed() >= 900, qPrintable(QString::number(sinceSecond.elapsed())));
    // Closing only hides.
    notice->toShow();
    QVERIFY(notice->isVisible());
}

// The notice is never shown here: storing the language must be enough to change the label. The
// comparisons follow without running the event loop, so a change made on the GUI thread has to
// take effect before store() returns.
void TestWorkModeDialog::followsLanguageSetting()
{
    QFETCH(QString, family);
    store("productType", 4);
    auto notice = makeNotice(family);
    notice->retranslate();
    QCOMPARE(label(notice.get())->text(), QStringLiteral("物理激光"));
    store("ViewLanguage", 1);
    QCOMPARE(label(notice.get())->text(), QStringLiteral("Green Laser"));
    QVERIFY(notice->isHidden());
    // Other keys leave the label alone.
    label(notice.get())->setText(QStringLiteral("x"));
    // The notice never writes "x" itself, so any unwanted rewrite shows; a reaction to model 3
    // would give "Red Laser".
    store("productType", 3);
    store("CountdownTime", 12);
    QCOMPARE(label(notice.get())->text(), QStringLiteral("x"));
    // Only the exact key counts.
    DataManager::instance()->setValue(QStringLiteral("viewlanguage"), 0);
    QCOMPARE(label(notice.get())->text(), QStringLiteral("x"));
    // Also proves that the notice was still listening while "x" stayed in place.
    store("ViewLanguage", 0);
    QCOMPARE(label(notice.get())->text(), QStringLiteral("物理激光"));
}

void TestWorkModeDialog::switchToEnglishRetranslatesThenStores_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("shown");
    for (const char* f : { "1920", "2k" }) {
        QTest::addRow("%s model 3", f) << f << 3 << "Red Laser";
        QTest::addRow("%s model 1", f) << f << 1 << "物理激光";
    }
}

// The main window retranslates while the old language is still stored and
// stores the new one afterwards.
void TestWorkModeDialog::switchToEnglishRetranslatesThenStores()
{
    QFETCH(QString, family);
    QFETCH(int, model);
    QFETCH(QString, shown);
    store("productType", model);
    auto notice = makeNotice(family);
    // init() stored language 0, so this writes the Chinese text. Storing 1 then has to replace it
    // for model 3, while model 1 keeps it.
    notice->retranslate();
    store("ViewLanguage", 1);
    QCOMPARE(label(notice.get())->text(), shown);
}

void TestWorkModeDialog::languageChangeFromAnotherThread()
{
    store("productType", 3);
    WorkModeDialog1920 notice;
    notice.retranslate();
    std::unique_ptr<QThread> writer(QThread::create([] { store("ViewLanguage", 1); }));
    writer->start();
    // wait() blocks the GUI thread without running its event loop, so the queued reaction stays
    // pending until QTRY_COMPARE. The thread must also have finished before the unique_ptr deletes
    // it.
    QVERIFY(writer->wait(5000));
    // The reaction runs on the GUI thread, from the event loop.
    QTRY_COMPARE(label(&notice)->text(), QStringLiteral("Red Laser"));
}

QTEST_MAIN(TestWorkModeDialog)
#include "tst_workmodedialog.moc"
