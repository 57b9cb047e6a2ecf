// The main window on a real X desktop (Xvfb with a window manager), clicked
// through the X server as a user clicks: the language drop-down leaves the
// screen on a click on a tab, on a button, in another window of the program
// or in another program's window, on a page change, and when the window is
// hidden or minimised; and with the shipped font the English status line
// reads as one sentence.

#include "AppFont.h"
#include "KProxyStyle.h"
#include "MainWindowRig.h"
#include "ShowQRCodeDialogBase.h"
#include "StatusLine.h"
#include "TopWindows.h"
#include "XTestDriver.h"

#include <QGuiApplication>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <QtTest>

#include "../Platform/TestWindowManager.h"

namespace {

void clickAt(const QPoint& global)
{
    QCursor::setPos(global);
    QTRY_COMPARE_WITH_TIMEOUT(QCursor::pos(), global, 20000);
    XTestDriver::click(1);
}

QPoint centreOf(const QWidget* widget)
{
    return widget->mapToGlobal(widget->rect().center());
}

// The drop-down as the X server shows it: a window of its size at its place.
bool menuOnScreen(const QWidget* menu)
{
    return TopWindows::origins(menu->size()).contains(menu->pos());
}

// Another program's window: this executable started again with --slides,
// a plain window of its own at a given place.
const QSize kSlidesSize(300, 200);

int runSlides(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Undecorated, so that the window manager's frame takes its size.
    QWidget slides(nullptr, Qt::FramelessWindowHint);
    slides.setWindowTitle(QStringLiteral("Slides"));
    slides.setAutoFillBackground(true);
    QPalette palette = slides.palette();
    palette.setColor(QPalette::Window, QColor(40, 90, 160));
    slides.setPalette(palette);
    slides.setFixedSize(kSlidesSize);
    slides.move(QString::fromLatin1(argv[2]).toInt(), QString::fromLatin1(argv[3]).toInt());
    slides.show();
    return app.exec();
}

} // namespace

class TestMainWindowX11Clicks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void languageMenuLeavesTheScreen_data();
    void languageMenuLeavesTheScreen();
    void englishStatusLineWithTheShippedFont_data();
    void englishStatusLineWithTheShippedFont();
    void languageMenuClosesForAnotherProgram_data();
    void languageMenuClosesForAnotherProgram();

private:
    TestWindowManager mWindowManager;
};

void TestMainWindowX11Clicks::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY(XTestDriver::available());
    QApplication::setStyle(new KProxyStyle);
    registerApplicationFont();
    // A real one: minimising unmaps the window.
    QVERIFY(mWindowManager.start());
    // The update check of the button row asks nothing of the world.
    qputenv("SLIDEWAND_WEB_BASE", "http://127.0.0.1:9/Tavik/");
}

void TestMainWindowX11Clicks::languageMenuLeavesTheScreen_data()
{
    QTest::addColumn<bool>("is2k");
    // "tab", "button" and "other window" are clicks; "page", "hide" and
    // "minimise" what the program or the desktop does.
    QTest::addColumn<QString>("elsewhere");
    for (bool is2k : { false, true }) {
        for (const char* elsewhere : { "tab", "button", "other window", "page", "hide", "minimise" })
            QTest::addRow("%s %s", is2k ? "2k" : "1920", elsewhere) << is2k << QString::fromLatin1(elsewhere);
    }
}

void TestMainWindowX11Clicks::languageMenuLeavesTheScreen()
{
    QFETCH(bool, is2k);
    QFETCH(QString, elsewhere);
    MainWindowRig rig(is2k);
    QWidget* menu = rig.window->family().viewLangButtonMenu();
    QWidget* other = rig.window->family().showQRCodeDialog();
    const auto cleanup = qScopeGuard([menu, other] {
        menu->hide();
        other->hide();
    });
    rig.window->move(0, 0);
    rig.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(rig.window, 20000));
    clickAt(centreOf(rig.ui.mRadioButtonSupportAndService));
    QTRY_COMPARE_WITH_TIMEOUT(rig.ui.stackedWidget->currentIndex(), 3, 20000);

    clickAt(centreOf(rig.ui.mButtonSelectViewLanguage));
    QTRY_VERIFY2_WITH_TIMEOUT(menuOnScreen(menu), qPrintable(TopWindows::describe()), 20000);

    if (elsewhere == QLatin1String("tab")) {
        clickAt(centreOf(rig.ui.mRadioButtonGeneralSettings));
        QTRY_COMPARE_WITH_TIMEOUT(rig.ui.stackedWidget->currentIndex(), 0, 20000);
    } else if (elsewhere == QLatin1String("button")) {
        clickAt(centreOf(rig.ui.mButtonCheckUpdate));
    } else if (elsewhere == QLatin1String("other window")) {
        other->move(rig.window->frameGeometry().right() + 20, 0);
        other->show();
        QVERIFY(QTest::qWaitForWindowExposed(other, 20000));
        QVERIFY(menuOnScreen(menu));
        clickAt(other->mapToGlobal(QPoint(10, 10)));
    } else if (elsewhere == QLatin1String("page")) {
        rig.ui.mRadioButtonFileShare->click();
    } else if (elsewhere == QLatin1String("hide")) {
        rig.window->hide();
    } else {
        rig.window->showMinimized();
    }
    QTRY_VERIFY2_WITH_TIMEOUT(!menuOnScreen(menu), qPrintable(TopWindows::describe()), 20000);
    QVERIFY(menu->isHidden());

    // A window mapped again takes X clicks only after the window manager's
    // own handling of it (tst_sequences reopens the drop-down there).
    if (elsewhere == QLatin1String("hide") || elsewhere == QLatin1String("minimise"))
        return;

    // Back on the support page, one click opens it again.
    if (rig.ui.stackedWidget->currentIndex() != 3) {
        clickAt(centreOf(rig.ui.mRadioButtonSupportAndService));
        QTRY_COMPARE_WITH_TIMEOUT(rig.ui.stackedWidget->currentIndex(), 3, 20000);
    }
    QVERIFY(menu->isHidden());
    clickAt(centreOf(rig.ui.mButtonSelectViewLanguage));
    QTRY_VERIFY2_WITH_TIMEOUT(menuOnScreen(menu), qPrintable(TopWindows::describe()), 20000);
    rig.window->hide();
}

void TestMainWindowX11Clicks::englishStatusLineWithTheShippedFont_data()
{
    QTest::addColumn<bool>("is2k");
    QTest::newRow("1920") << false;
    QTest::newRow("2k") << true;
}

// The screen's picture of the status strip: one blank between
// "...receiver or" and "connect via Bluetooth".
void TestMainWindowX11Clicks::englishStatusLineWithTheShippedFont()
{
    QFETCH(bool, is2k);
    MainWindowRig rig(is2k, { { QStringLiteral("ViewLanguage"), 1 } });
    rig.window->move(0, 0);
    rig.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(rig.window, 20000));
    rig.window->updateDeviceStatus2(1);
    QCOMPARE(rig.ui.mLabelDeviceStatus->text(),
             QStringLiteral("Pointer disconnected. Please plug in the receiver or"));

    QWidget* strip = rig.ui.frameDongleRemind;
    const QFont font = rig.ui.mLabelDeviceStatus->font();
    auto onScreen = [strip, &font] {
        const QPoint at = strip->mapToGlobal(QPoint(0, 0));
        const QImage picture = QGuiApplication::primaryScreen()
                                   ->grabWindow(0, at.x(), at.y(), strip->width(), strip->height())
                                   .toImage();
        return StatusLine::goesOnAsASentence(picture, font);
    };
    QString wrong;
    QVERIFY2(QTest::qWaitFor([&] { return (wrong = onScreen()).isEmpty(); }, 20000), qPrintable(wrong));
    rig.window->hide();
}

void TestMainWindowX11Clicks::languageMenuClosesForAnotherProgram_data()
{
    QTest::addColumn<QString>("manager");
    QTest::addColumn<bool>("is2k");
    QTest::addColumn<int>("language");
    for (const char* manager : { "openbox", "xfwm4", "mutter" }) {
        for (bool is2k : { false, true }) {
            for (int language : { 0, 1 })
                QTest::addRow("%s %s %s", manager, is2k ? "2k" : "1920", language ? "English" : "Chinese")
                    << QString::fromLatin1(manager) << is2k << language;
        }
    }
}

// The drop-down is open on the support page and the presenter clicks the
// slides, another program: it closes as a menu does. Neither opening it
// nor a click on it (which moves the focus between the program's windows)
// counts as the program losing the focus.
void TestMainWindowX11Clicks::languageMenuClosesForAnotherProgram()
{
    QFETCH(QString, manager);
    QFETCH(bool, is2k);
    QFETCH(int, language);
    if (mWindowManager.name() != manager) {
        QString why;
        QVERIFY2(mWindowManager.start(manager, &why), qPrintable(why));
    }
    MainWindowRig rig(is2k, { { QStringLiteral("ViewLanguage"), language } });
    QWidget* menu = rig.window->family().viewLangButtonMenu();
    QProcess slides;
    const auto cleanup = qScopeGuard([&] {
        menu->hide();
        rig.window->hide();
        slides.kill();
        slides.waitForFinished(10000);
    });
    rig.window->move(0, 0);
    rig.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(rig.window, 20000));

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QPoint slidesAt
        = screen.bottomRight() - QPoint(kSlidesSize.width(), kSlidesSize.height()) - QPoint(40, 40);
    slides.setProcessChannelMode(QProcess::ForwardedChannels);
    slides.start(
        QCoreApplication::applicationFilePath(),
        { QStringLiteral("--slides"), QString::number(slidesAt.x()), QString::number(slidesAt.y()) });
    QVERIFY(slides.waitForStarted(20000));
    QList<QPoint> slidesOrigins;
    QTRY_VERIFY2_WITH_TIMEOUT(!(slidesOrigins = TopWindows::origins(kSlidesSize)).isEmpty(),
                              qPrintable(TopWindows::describe()), 60000);
    const QPoint onSlides = slidesOrigins.first() + QPoint(kSlidesSize.width() / 2, kSlidesSize.height() / 2);

    clickAt(centreOf(rig.ui.mRadioButtonSupportAndService));
    QTRY_COMPARE_WITH_TIMEOUT(rig.ui.stackedWidget->currentIndex(), 3, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::applicationState(), Qt::ApplicationActive, 20000);
    clickAt(centreOf(rig.ui.mButtonSelectViewLanguage));
    QTRY_VERIFY2_WITH_TIMEOUT(menuOnScreen(menu), qPrintable(TopWindows::describe()), 20000);
    // Whatever the manager does with the focus of a new window of the
    // program's: a time that must pass, not a condition to wait for.
    QTest::qWait(1500);
    QVERIFY2(menuOnScreen(menu), qPrintable(TopWindows::describe()));
    // On a busy machine the toolkit may take the program as inactive while
    // the focus moves between its own windows, before it hears where the
    // focus went: that alone closes nothing.
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    QVERIFY(!menu->isHidden());

    clickAt(onSlides);
    QTRY_VERIFY2_WITH_TIMEOUT(!menuOnScreen(menu), qPrintable(TopWindows::describe()), 20000);
    QVERIFY(menu->isHidden());

    // Back in the program, one click opens it again, and a click on it
    // chooses the other language.
    clickAt(centreOf(rig.ui.mButtonSelectViewLanguage));
    QTRY_VERIFY2_WITH_TIMEOUT(menuOnScreen(menu), qPrintable(TopWindows::describe()), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::applicationState(), Qt::ApplicationActive, 20000);
    auto* choice = menu->findChild<QPushButton*>(language == 0 ? QStringLiteral("mButtonEnglish")
                                                               : QStringLiteral("mButtonSimChinese"));
    QVERIFY(choice);
    clickAt(centreOf(choice));
    QTRY_COMPARE_WITH_TIMEOUT(rig.window->presenter()->viewLanguage(), 1 - language, 20000);
    QTRY_VERIFY2_WITH_TIMEOUT(!menuOnScreen(menu), qPrintable(TopWindows::describe()), 20000);

    if (!qEnvironmentVariableIsEmpty("SW_SHOTS_DIR")) {
        clickAt(centreOf(rig.ui.mButtonSelectViewLanguage));
        QTRY_VERIFY_WITH_TIMEOUT(menuOnScreen(menu), 20000);
        clickAt(onSlides);
        QTRY_VERIFY_WITH_TIMEOUT(!menuOnScreen(menu), 20000);
        QGuiApplication::primaryScreen()->grabWindow(0).save(
            qEnvironmentVariable("SW_SHOTS_DIR")
            + QStringLiteral("/menu-%1-%2-%3.png")
                  .arg(manager, QLatin1String(is2k ? "2k" : "1920"))
                  .arg(language));
    }
}

int main(int argc, char** argv)
{
    if (argc == 4 && qstrcmp(argv[1], "--slides") == 0)
        return runSlides(argc, argv);
    QApplication app(argc, argv);
    TestMainWindowX11Clicks test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_mainwindow_x11clicks.moc"
