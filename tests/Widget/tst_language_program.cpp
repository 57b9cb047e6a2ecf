// The program itself switches its language from the window's drop-down and
// back, every page and a running countdown following, on a 1920x1080 or a
// 2560x1440 screen (the family follows the screen). The program's window is
// compared with a window of the same family built in this process, switched
// the same way.

#include "AppFont.h"
#include "KProxyStyle.h"
#include "MainWindowRig.h"
#include "ProgramRig.h"
#include "TopWindows.h"
#include "ViewLangButtonMenuBase.h"
#include "XTestDriver.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QtTest>

namespace {

// Share of pixels that differ clearly between two pictures of one size.
double difference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull())
        return 1.0;
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            if (qAbs(p.red() - q.red()) > 40 || qAbs(p.green() - q.green()) > 40
                || qAbs(p.blue() - q.blue()) > 40)
                ++differing;
        }
    }
    return double(differing) / (a.width() * a.height());
}

void clickAt(const QPoint& global)
{
    QCursor::setPos(global);
    QTRY_COMPARE_WITH_TIMEOUT(QCursor::pos(), global, 20000);
    XTestDriver::click(1);
}

} // namespace

class TestLanguageProgram : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void switchToEnglishAndBack();

private:
    QPoint centerOf(QWidget* widget) const;
    int storedLanguage() const;
    QImage programPage() const;
    QImage referencePage();
    QImage withoutStatusStrip(QImage page) const;
    void chooseLanguage(const char* button);

    ProgramRig mRig;
    QString mFamily;
    QProcess mCompositor;
    QProcess mTrayHost;
    std::unique_ptr<MainWindowRig> mReference;
    QPoint mWindowPos;
};

void TestLanguageProgram::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY(XTestDriver::available());
    QApplication::setStyle(new KProxyStyle);
    registerApplicationFont();
    const QSize screen = QGuiApplication::primaryScreen()->size();
    mFamily = screen.width() > 2048 ? QStringLiteral("2k") : QStringLiteral("1920");

    // A desktop as the program meets it: a compositor for its translucent
    // windows and a tray for its icon.
    const QString compositor = QStandardPaths::findExecutable(QStringLiteral("xcompmgr"));
    const QString trayer = QStandardPaths::findExecutable(QStringLiteral("trayer"));
    QVERIFY2(!compositor.isEmpty() && !trayer.isEmpty(), "xcompmgr and trayer (scripts/install-deps.sh)");
    mCompositor.start(compositor, QStringList());
    QVERIFY(mCompositor.waitForStarted());
    mTrayHost.start(trayer,
                    { "--edge", "bottom", "--align", "right", "--widthtype", "pixel", "--width", "100",
                      "--heighttype", "pixel", "--height", "32" });
    QVERIFY(mTrayHost.waitForStarted());

    QVERIFY(mRig.prepare(QStringLiteral(SW_SLIDEWAND)));

    // An earlier run chose model 1 and Chinese.
    mRig.writeSettings({ { QStringLiteral("IsAppFirstStart"), false },
                         { QStringLiteral("IsAutoStart"), false },
                         { QStringLiteral("ViewLanguage"), 0 },
                         { QStringLiteral("SelectDeviceType"), 1 } });
    QVERIFY(mRig.start());

    // The same family here, over the same settings, for places and pictures.
    mReference = std::make_unique<MainWindowRig>(
        mFamily,
        QVariantMap { { QStringLiteral("ViewLanguage"), 0 }, { QStringLiteral("SelectDeviceType"), 1 } });
    mReference->window->hide();
    const QSize windowSize = mReference->window->size();

    // The stored model brings the window up once start-up is over; a second
    // launch does too, whichever comes first.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(mRig.home() + QStringLiteral("/Log/SlidewandLog.txt")), 60000);
    // A launch that comes before the window is built finds nobody to raise,
    // so it is repeated until the window shows.
    QList<QPoint> windows;
    QElapsedTimer waiting;
    waiting.start();
    while (windows.isEmpty() && waiting.elapsed() < 60000) {
        QVERIFY(mRig.launchAgain() != -1);
        if (QTest::qWaitFor([&] { return !(windows = TopWindows::origins(windowSize)).isEmpty(); }, 5000))
            break;
    }
    QVERIFY2(windows.size() == 1, qPrintable(TopWindows::describe()));
    mWindowPos = windows.first();
}

void TestLanguageProgram::cleanupTestCase()
{
    mReference.reset();
    mRig.stop();
    mTrayHost.kill();
    mTrayHost.waitForFinished();
    mCompositor.kill();
    mCompositor.waitForFinished();
}

QPoint TestLanguageProgram::centerOf(QWidget* widget) const
{
    return mWindowPos + widget->mapTo(mReference->window, widget->rect().center());
}

int TestLanguageProgram::storedLanguage() const
{
    return mRig.stored(QStringLiteral("ViewLanguage"), -1).toInt();
}

// The page area of the program's window as the screen shows it.
QImage TestLanguageProgram::programPage() const
{
    QStackedWidget* pages = mReference->ui.stackedWidget;
    const QPoint at = mWindowPos + pages->mapTo(mReference->window, QPoint(0, 0));
    return withoutStatusStrip(QGuiApplication::primaryScreen()
                                  ->grabWindow(0, at.x(), at.y(), pages->width(), pages->height())
                                  .toImage()
                                  .convertToFormat(QImage::Format_RGB32));
}

QImage TestLanguageProgram::referencePage()
{
    return withoutStatusStrip(
        mReference->ui.stackedWidget->grab().toImage().convertToFormat(QImage::Format_RGB32));
}

// The status strip stands over the pages on the screen, but a page's own
// picture leaves it out; the strip is no page's text.
QImage TestLanguageProgram::withoutStatusStrip(QImage page) const
{
    const QWidget* strip = mReference->ui.frameDongleRemind;
    if (strip && strip->isVisibleTo(mReference->window)) {
        // A sibling of the pages, so placed through the window.
        const QPoint at = strip->mapTo(mReference->window, QPoint(0, 0))
            - mReference->ui.stackedWidget->mapTo(mReference->window, QPoint(0, 0));
        QPainter painter(&page);
        painter.fillRect(QRect(at, strip->size()), Qt::black);
    }
    return page;
}

// Opens the drop-down with the language button, checks where it hangs, and
// presses one of its buttons.
void TestLanguageProgram::chooseLanguage(const char* button)
{
    ViewLangButtonMenuBase* menu = mReference->window->family().viewLangButtonMenu();
    clickAt(centerOf(mReference->ui.mButtonSelectViewLanguage));

    // Below the language button, with the arrow under its small arrow.
    const QPushButton* arrow = mReference->ui.mButtonSelectViewLanguage1;
    const bool is2k = mFamily == QLatin1String("2k");
    const QPoint expected = mWindowPos
        + QPoint(arrow->x() + arrow->width() / 2 - menu->width() / 2 + (is2k ? 25 : 16),
                 mReference->ui.mButtonSelectViewLanguage->height() - 1 + (is2k ? 291 : 188));
    QTRY_COMPARE_WITH_TIMEOUT(TopWindows::origins(menu->size()), QList<QPoint> { expected }, 30000);

    auto* choice = menu->findChild<QPushButton*>(QLatin1String(button));
    QVERIFY(choice);
    clickAt(expected + choice->mapTo(menu, choice->rect().center()));
    QTRY_VERIFY_WITH_TIMEOUT(TopWindows::origins(menu->size()).isEmpty(), 30000);
}

void TestLanguageProgram::switchToEnglishAndBack()
{
    // A countdown runs through both switches, here and in the program.
    QVERIFY(mReference->ui.mRadioButtonGeneralSettings->isChecked());
    mReference->ui.mButtonStartCountdown->click();
    clickAt(centerOf(mReference->ui.mButtonStartCountdown));

    // Every page in both languages, as this process draws them.
    const QList<QRadioButton*> pages { mReference->ui.mRadioButtonGeneralSettings,
                                       mReference->ui.mRadioButtonFunction,
                                       mReference->ui.mRadioButtonFileShare,
                                       mReference->ui.mRadioButtonSupportAndService };
    // Switched here the way the program is, through the drop-down's buttons
    // (the manual picture follows the stored language, not the window's).
    ViewLangButtonMenuBase* menu = mReference->window->family().viewLangButtonMenu();
    auto* toEnglish = menu->findChild<QPushButton*>(QStringLiteral("mButtonEnglish"));
    auto* toChinese = menu->findChild<QPushButton*>(QStringLiteral("mButtonSimChinese"));
    QVERIFY(toEnglish && toChinese);
    QList<QImage> chinese;
    QList<QImage> english;
    for (QRadioButton* page : pages) {
        page->click();
        chinese << referencePage();
        toEnglish->click();
        english << referencePage();
        toChinese->click();
    }
    QCOMPARE(mReference->ui.mButtonStartCountdown->text(), QStringLiteral("关闭倒计时"));

    // The screen shows a page in a language when it is much nearer to it
    // than the page's two languages are to each other (a little is lost to
    // the screen grab).
    auto showsEveryPage = [&](const QList<QImage>& expected, const QList<QImage>& other) {
        for (int i = 0; i < pages.size(); ++i) {
            const double apart = difference(expected.at(i), other.at(i));
            if (apart < 0.0002) {
                qWarning("page %d reads alike in both languages", i);
                return false;
            }
            // The same page here, for where the status strip stands.
            pages.at(i)->click();
            clickAt(centerOf(pages.at(i)));
            if (!QTest::qWaitFor([&] { return difference(programPage(), expected.at(i)) < apart / 4; },
                                 20000)) {
                qWarning("page %d: %f off, the languages %f apart", i,
                         difference(programPage(), expected.at(i)), apart);
                return false;
            }
        }
        return true;
    };
    QVERIFY(showsEveryPage(chinese, english));

    chooseLanguage("mButtonEnglish");
    QTRY_COMPARE_WITH_TIMEOUT(storedLanguage(), 1, 30000);
    QVERIFY(showsEveryPage(english, chinese));

    chooseLanguage("mButtonSimChinese");
    QTRY_COMPARE_WITH_TIMEOUT(storedLanguage(), 0, 30000);
    QVERIFY(showsEveryPage(chinese, english));
    QCOMPARE(mRig.process().state(), QProcess::Running);
}

QTEST_MAIN(TestLanguageProgram)
#include "tst_language_program.moc"
