// Photographs the windows and dialogs registered with UiShotRegistrar.
// Usage: ui_screenshot OUTDIR LANGUAGE [NAME-FILTER]
//   LANGUAGE 0 Chinese, 1 English (the English catalogue is installed first)
// Writes OUTDIR/<name>_<zh|en>.png for every shot whose name contains the filter.

#include "AppFont.h"
#include "KProxyStyle.h"
#include "UiShots.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QTranslator>
#include <QWidget>
#include <QWindow>

#include <cstdio>

// Keeps the process-wide list of shots and walks it in main, turning each chosen entry into a PNG
// cut from the screen. The style, the font and the translator are in place before the first shot
// builds its widget, so that order must stay. Shots are taken one at a time: show, wait, grab,
// save, hide. The first one that fails ends the run with exit code 1, leaving the pictures written
// before it in place.
std::vector<UiShot>& uiShots()
{
    // Built on the first call, so code that runs before main can already add shots, whatever order
    // the source files are initialised in.
    static std::vector<UiShot> shots;
    return shots;
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: ui_screenshot OUTDIR LANGUAGE [NAME-FILTER]\n");
        return 2;
    }
    const QString outDir = QString::fromLocal8Bit(argv[1]);
    // Only the exact argument "1" selects English; any other text gives the _zh file names and
    // installs no translator.
    const bool english = QByteArray(argv[2]) == "1";
    const QString filter = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setStyle(new KProxyStyle);
    registerApplicationFont();
    // Installing a translator does not hand over ownership, so it lives in main's scope and
    // outlasts every shot.
    QTranslator translator;
    if (english) {
        if (!translator.load(QStringLiteral(":/res_lang/lang_En.qm"))) {
            std::fprintf(stderr, "ui_screenshot: no English catalogue\n");
            return 1;
        }
        QCoreApplication::installTranslator(&translator);
    }
    QDir().mkpath(outDir);

    int taken = 0;
    for (const UiShot& shot : uiShots()) {
        const QString name = QString::fromLatin1(shot.name);
        if (!filter.isEmpty() && !name.contains(filter))
            continue;
        QWidget* widget = shot.show();
        if (!widget || !QTest::qWaitForWindowExposed(widget->window(), 10000)) {
            std::fprintf(stderr, "ui_screenshot: %s did not show\n", shot.name);
            return 1;
        }
        // Let pending layout and paint events through before the picture.
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
            QTest::qWait(20);
        }
        // Taken in global coordinates because the grab reads the screen, not the widget. A shot
        // may return a child widget, and then only that child's area is cut out of its window.
        const QRect area(widget->mapToGlobal(QPoint(0, 0)), widget->size());
        QScreen* screen = widget->window()->windowHandle() ? widget->window()->windowHandle()->screen()
                                                           : QGuiApplication::primaryScreen();
        const QPixmap picture = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height());
        const QString file = outDir + QLatin1Char('/') + name + (english ? "_en.png" : "_zh.png");
        if (!picture.save(file)) {
            std::fprintf(stderr, "ui_screenshot: cannot write %s\n", qPrintable(file));
            return 1;
        }
        std::printf("screenshots: %s\n", qPrintable(file));
        widget->window()->hide();
        ++taken;
    }
    // An empty list without a filter still counts as success; only a filter that matched nothing
    // is an error.
    if (taken == 0 && !filter.isEmpty()) {
        std::fprintf(stderr, "ui_screenshot: no shot matches\n");
        return 1;
    }
    return 0;
}
