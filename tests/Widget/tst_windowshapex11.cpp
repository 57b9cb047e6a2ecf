// Under a real X server: every window with see-through parts shows the
// desktop around what it draws, with and without a compositing manager, and
// follows a compositing manager that starts or stops between two shows.
// SW_SHAPE_SHOTS=DIR keeps a picture of each window and its surroundings.

#include "../Platform/TestCompositor.h"
#include "AppFont.h"
#include "BlackFullScreenDialog.h"
#include "BlackScreenDialog1920.h"
#include "BlackScreenDialog2k.h"
#include "BleConnectDialog1920.h"
#include "BleConnectDialog2k.h"
#include "CursorPosition.h"
#include "FileShareButtonMenu1920.h"
#include "FileShareButtonMenu2k.h"
#include "KProxyStyle.h"
#include "MainWindowRig.h"
#include "OverlayWindow.h"
#include "ScreenPixels.h"
#include "SelectDeviceDialog1920.h"
#include "SelectDeviceDialog2k.h"
#include "ShowQRCodeDialog1920.h"
#include "ShowQRCodeDialog2k.h"
#include "UpdateDialog1920.h"
#include "UpdateDialog2k.h"
#include "UploadFileStatusDialog1920.h"
#include "UploadFileStatusDialog2k.h"
#include "ViewLangButtonMenu1920.h"
#include "ViewLangButtonMenu2k.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QScreen>
#include <QTranslator>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

using ScreenPixels::near;


// A plain desktop colour that no window draws.
const QRgb kDesktop = qRgb(40, 170, 90);
// Where the windows stand; the pointer stays away from them.
const QPoint kPlace(120, 100);

// One window under test, built in the language installed at the time.
class Subject
{
public:
    virtual ~Subject() = default;
    virtual QWidget* window() const = 0;
    // Shows it the way the program does.
    virtual void show() = 0;
};

template<class W> class DialogSubject : public Subject
{
public:
    explicit DialogSubject(std::function<void(W*)> showIt)
        : mWindow(std::make_unique<W>())
        , mShow(std::move(showIt))
    {
        mWindow->move(kPlace);
    }
    QWidget* window() const override { return mWindow.get(); }
    void show() override { mShow(mWindow.get()); }

private:
    std::unique_ptr<W> mWindow;
    std::function<void(W*)> mShow;
};

class MainWindowSubject : public Subject
{
public:
    explicit MainWindowSubject(bool is2k)
        : mRig(is2k)
    {
        mRig.window->move(kPlace);
    }
    QWidget* window() const override { return mRig.window; }
    void show() override { mRig.window->show(); }

private:
    MainWindowRig mRig;
};

template<class W> std::unique_ptr<Subject> plainShow()
{
    return std::make_unique<DialogSubject<W>>([](W* w) { w->show(); });
}

std::unique_ptr<Subject> makeSubject(const QString& name, bool is2k, bool english)
{
    if (name == QLatin1String("language menu"))
        return is2k ? plainShow<ViewLangButtonMenu2k>() : plainShow<ViewLangButtonMenu1920>();
    if (name == QLatin1String("share menu"))
        return is2k ? plainShow<FileShareButtonMenu2k>() : plainShow<FileShareButtonMenu1920>();
    if (name == QLatin1String("upload notice")) {
        auto show = [](UploadFileStatusDialogBase* w) {
            w->showStatus(0);
        };
        if (is2k)
            return std::make_unique<DialogSubject<UploadFileStatusDialog2k>>(show);
        return std::make_unique<DialogSubject<UploadFileStatusDialog1920>>(show);
    }
    if (name == QLatin1String("update dialog")) {
        auto show = [](UpdateDialogBase* w) {
            w->showPage(Newest);
        };
        if (is2k)
            return std::make_unique<DialogSubject<UpdateDialog2k>>(show);
        return std::make_unique<DialogSubject<UpdateDialog1920>>(show);
    }
    if (name == QLatin1String("model selection"))
        return is2k ? plainShow<SelectDeviceDialog2k>() : plainShow<SelectDeviceDialog1920>();
    if (name == QLatin1String("pairing help")) {
        auto show = [english](BleConnectDialogBase* w) {
            w->setLanguage(english ? 1 : 0);
            w->show();
        };
        if (is2k)
            return std::make_unique<DialogSubject<BleConnectDialog2k>>(show);
        return std::make_unique<DialogSubject<BleConnectDialog1920>>(show);
    }
    if (name == QLatin1String("code viewer")) {
        auto show = [](ShowQRCodeDialogBase* w) {
            QPixmap code(300, 300);
            code.fill(Qt::white);
            w->toShow(code);
        };
        if (is2k)
            return std::make_unique<DialogSubject<ShowQRCodeDialog2k>>(show);
        return std::make_unique<DialogSubject<ShowQRCodeDialog1920>>(show);
    }
    if (name == QLatin1String("countdown")) {
        // Each show starts the count, whose first second would turn the
        // digits drawn for the comparison into others on the screen: the
        // count stands still while the two are compared.
        auto show = [](BlackScreenDialogBase* w) {
            w->setCountdown(30);
            w->toShow(true);
            w->stopCountdown();
        };
        if (is2k)
            return std::make_unique<DialogSubject<BlackScreenDialog2k>>(show);
        return std::make_unique<DialogSubject<BlackScreenDialog1920>>(show);
    }
    if (name == QLatin1String("cover"))
        return std::make_unique<DialogSubject<BlackFullScreenDialog>>(
            [](BlackFullScreenDialog* w) { w->toShow(); });
    if (name == QLatin1String("main window"))
        return std::make_unique<MainWindowSubject>(is2k);
    return nullptr;
}

QString hex(QRgb c)
{
    return QStringLiteral("#%1").arg(c & 0xffffff, 6, 16, QLatin1Char('0'));
}

// What a compositing manager shows: the window's premultiplied pixel over the desktop.
QRgb over(QRgb drawn, QRgb desktop)
{
    const int rest = 255 - qAlpha(drawn);
    return qRgb(qRed(drawn) + qRed(desktop) * rest / 255, qGreen(drawn) + qGreen(desktop) * rest / 255,
                qBlue(drawn) + qBlue(desktop) * rest / 255);
}

// Compares the screen over the window with its own rendering. Pixels it
// leaves (all but) see-through must show the desktop; opaque ones what it draws.
// Without compositing a partly see-through pixel shows either the desktop or
// the pixel as drawn, with compositing the two blended.
bool matches(const QImage& drawn, const QImage& screen, bool composited, QString* seen)
{
    int clearWrong = 0;
    int opaqueWrong = 0;
    int opaque = 0;
    int partWrong = 0;
    QStringList examples;
    if (screen.size() != drawn.size()) {
        *seen = QStringLiteral("the screen holds only part of the window");
        return false;
    }
    for (int y = 0; y < drawn.height(); ++y) {
        const auto* drawnLine = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
        const auto* screenLine = reinterpret_cast<const QRgb*>(screen.constScanLine(y));
        for (int x = 0; x < drawn.width(); ++x) {
            const QRgb d = drawnLine[x];
            const QRgb s = screenLine[x];
            const int alpha = qAlpha(d);
            bool ok;
            if (alpha < 16) {
                // What a compositing manager shows all but unchanged must not be a dark speck.
                ok = near(s, kDesktop, 16);
                clearWrong += ok ? 0 : 1;
            } else if (alpha == 255) {
                ++opaque;
                ok = near(s, d, 16);
                opaqueWrong += ok ? 0 : 1;
            } else {
                ok = composited ? near(s, over(d, kDesktop), 24) : near(s, kDesktop, 16) || near(s, d, 24);
                partWrong += ok ? 0 : 1;
            }
            if (!ok && examples.size() < 6)
                examples << QStringLiteral("%1,%2 shows %3 for %4 alpha %5")
                                .arg(x)
                                .arg(y)
                                .arg(hex(s), hex(d))
                                .arg(alpha);
        }
    }
    *seen
        = QStringLiteral("%1 (nearly) see-through pixels not the desktop, %2 of %3 opaque ones and %4 partly "
                         "see-through ones wrong: %5")
              .arg(clearWrong)
              .arg(opaqueWrong)
              .arg(opaque)
              .arg(partWrong)
              .arg(examples.join(QStringLiteral("; ")));
    // A blinking text cursor or a hover may differ from the rendering.
    return clearWrong == 0 && partWrong == 0 && opaqueWrong <= opaque / 200;
}

// A rounded dark card over a see-through window, filling whatever size it has.
class Card : public QWidget
{
public:
    Card()
    {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        setAttribute(Qt::WA_TranslucentBackground);
        OverlayWindow::followDrawnShape(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(24, 37, 51));
        painter.drawRoundedRect(rect(), 20, 20);
    }
};

} // namespace

class TestWindowShapeX11 : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void desktopAroundDrawnShape_data();
    void desktopAroundDrawnShape();
    void followsResize();

private:
    QImage screenOver(const QWidget* window) const;
    bool showsShape(QWidget* window, const std::function<void()>& show, bool composited, QString* seen,
                    const QString& shotName);

    std::unique_ptr<QWidget> mDesktop;
};

void TestWindowShapeX11::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setStyle(new KProxyStyle);
    registerApplicationFont();

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    mDesktop = std::make_unique<QWidget>();
    mDesktop->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    mDesktop->setStyleSheet(QStringLiteral("background: %1;").arg(hex(kDesktop)));
    mDesktop->setAttribute(Qt::WA_StyledBackground);
    mDesktop->setGeometry(screen);
    mDesktop->show();
    QVERIFY(QTest::qWaitForWindowExposed(mDesktop.get()));
    // Out of every window's way, so that nothing shows a hover.
    const QPoint away = screen.bottomRight() - QPoint(2, 2);
    QVERIFY(CursorPosition::set(away));
    QTRY_COMPARE(QCursor::pos(), away);
}

void TestWindowShapeX11::cleanupTestCase()
{
    mDesktop.reset();
}

QImage TestWindowShapeX11::screenOver(const QWidget* window) const
{
    const QRect area(window->mapToGlobal(QPoint(0, 0)), window->size());
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

bool TestWindowShapeX11::showsShape(QWidget* window, const std::function<void()>& show, bool composited,
                                    QString* seen, const QString& shotName)
{
    // What a compositing manager would blend, whatever the window is cut to.
    QImage drawn(window->size(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    window->render(&drawn, QPoint(), QRegion(),
                   QWidget::DrawWindowBackground | QWidget::DrawChildren | QWidget::IgnoreMask);
    QImage screen;
    const bool ok = QTest::qWaitFor(
        [&] {
            // Shown again each time, as a notice that hides itself is.
            show();
            screen = screenOver(window);
            return matches(drawn, screen, composited, seen);
        },
        10000);
    const QString shots = qEnvironmentVariable("SW_SHAPE_SHOTS");
    if (!shots.isEmpty()) {
        const QRect area(window->mapToGlobal(QPoint(0, 0)) - QPoint(16, 16), window->size() + QSize(32, 32));
        QGuiApplication::primaryScreen()
            ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
            .save(QDir(shots).filePath(shotName + QStringLiteral(".png")));
    }
    return ok;
}

void TestWindowShapeX11::desktopAroundDrawnShape_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("is2k");
    QTest::addColumn<bool>("english");
    // The points, in the window, that must show the desktop (none: -1) and what it draws.
    QTest::addColumn<QPoint>("clear");
    QTest::addColumn<QPoint>("drawn");
    struct Row
    {
        const char* name;
        QPoint clear1920, drawn1920, clear2k, drawn2k;
        bool oneForBoth = false; // the same window in both families
    };
    const Row rows[] = {
        // Above the bubble, beside its arrow; the bubble's middle.
        { "language menu", { 84, 1 }, { 45, 50 }, { 138, 2 }, { 72, 80 } },
        { "share menu", { 84, 1 }, { 45, 50 }, { 84, 1 }, { 45, 50 } },
        // The rounded corner; the badge's body left of its text.
        { "upload notice", { 0, 0 }, { 8, 42 }, { 0, 0 }, { 12, 68 } },
        { "update dialog", { 0, 0 }, { 188, 130 }, { 0, 0 }, { 300, 208 } },
        // The 2k form's last row.
        { "pairing help", { -1, -1 }, { 20, 20 }, { 20, 657 }, { 30, 30 } },
        // Windows that paint every pixel: nothing of them may go missing.
        { "model selection", { -1, -1 }, { 20, 20 }, { -1, -1 }, { 30, 30 } },
        { "code viewer", { -1, -1 }, { 20, 20 }, { -1, -1 }, { 30, 30 } },
        { "main window", { -1, -1 }, { 40, 40 }, { -1, -1 }, { 60, 60 } },
        { "countdown", { -1, -1 }, { 40, 40 }, { -1, -1 }, { 60, 60 } },
        { "cover", { -1, -1 }, { 40, 40 }, { -1, -1 }, { 60, 60 }, true },
    };
    for (const Row& row : rows) {
        for (bool english : { false, true }) {
            const char* language = english ? "en" : "zh";
            QTest::addRow("%s%s %s", row.name, row.oneForBoth ? "" : " 1920", language)
                << row.name << false << english << row.clear1920 << row.drawn1920;
            if (!row.oneForBoth)
                QTest::addRow("%s 2k %s", row.name, language)
                    << row.name << true << english << row.clear2k << row.drawn2k;
        }
    }
}

void TestWindowShapeX11::desktopAroundDrawnShape()
{
    QFETCH(QString, name);
    QFETCH(bool, is2k);
    QFETCH(bool, english);
    QFETCH(QPoint, clear);
    QFETCH(QPoint, drawn);

    QTranslator translator;
    if (english) {
        QVERIFY(translator.load(QStringLiteral(":/res_lang/lang_En.qm")));
        QCoreApplication::installTranslator(&translator);
    }
    TestCompositor compositor;
    QVERIFY(compositor.stop());
    std::unique_ptr<Subject> subject = makeSubject(name, is2k, english);
    QVERIFY(subject);
    QWidget* window = subject->window();
    const QString shot = QStringLiteral("%1-%2-%3")
                             .arg(name, is2k ? "2k" : "1920", english ? "en" : "zh")
                             .replace(QLatin1Char(' '), QLatin1Char('_'));

    // Plain X first, then with a compositing manager, then without again:
    // each show follows the server as it is then.
    for (bool composited : { false, true, false }) {
        if (composited)
            QVERIFY(compositor.start());
        else
            QVERIFY(compositor.stop());
        subject->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        if (composited)
            QVERIFY2(window->mask().isEmpty(), "a window under a compositing manager is shown whole");

        QString seen;
        const QString shotName = shot + (composited ? "-xcompmgr" : "-plain");
        QVERIFY2(showsShape(
                     window, [&] { subject->show(); }, composited, &seen, shotName),
                 qPrintable(seen));
        // The named points: where nothing is drawn, and where the window is.
        const QImage screen = screenOver(window);
        if (clear.x() >= 0) {
            QVERIFY2(near(screen.pixel(clear), kDesktop, 16),
                     qPrintable(QStringLiteral("%1,%2 shows %3")
                                    .arg(clear.x())
                                    .arg(clear.y())
                                    .arg(hex(screen.pixel(clear)))));
        }
        QVERIFY2(!near(screen.pixel(drawn), kDesktop, 8),
                 qPrintable(QStringLiteral("%1,%2 shows the desktop").arg(drawn.x()).arg(drawn.y())));

        window->hide();
        QTRY_VERIFY_WITH_TIMEOUT(near(screenOver(window).pixel(drawn), kDesktop, 16), 10000);
    }
    if (english)
        QCoreApplication::removeTranslator(&translator);
}

// A window that grows while shown takes its new shape, not a cut of the old one.
void TestWindowShapeX11::followsResize()
{
    TestCompositor compositor;
    QVERIFY(compositor.stop());
    Card card;
    card.setGeometry(QRect(kPlace, QSize(120, 80)));
    card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    QString seen;
    const auto keepUp = [] {
    };
    QVERIFY2(showsShape(&card, keepUp, false, &seen, QStringLiteral("card-small")), qPrintable(seen));

    card.resize(300, 200);
    QTRY_COMPARE(card.size(), QSize(300, 200));
    QVERIFY2(showsShape(&card, keepUp, false, &seen, QStringLiteral("card-large")), qPrintable(seen));
    const QImage screen = screenOver(&card);
    QVERIFY(near(screen.pixel(299, 0), kDesktop, 16));
    QVERIFY(near(screen.pixel(250, 150), qRgb(24, 37, 51), 16));
}

QTEST_MAIN(TestWindowShapeX11)
#include "tst_windowshapex11.moc"
