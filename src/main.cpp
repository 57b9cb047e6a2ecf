#include "AppFont.h"
#include "AppPaths.h"
#include "CrashHandler.h"
#include "DataManager.h"
#include "GlIntegration.h"
#include "HeapTuning.h"
#include "KProxyStyle.h"
#include "MainWindow1920.h"
#include "MainWindow2k.h"
#include "MessageHandler.h"
#include "ScreenLayout.h"
#include "SingleApplication.h"
#include "WindowLayout.h"

#include <QDebug>
#include <QIcon>
#include <QLoggingCategory>
#include <QScreen>
#include <QThreadPool>

int main(int argc, char** argv)
{
    // Whatever is said before the log opens reaches it then.
    holdEarlyMessages();
    HeapTuning::returnLargeBlocks();
    GlIntegration::skipUnlessChosen();
    // The windows' class (WM_CLASS), which the launcher's StartupWMClass names:
    // Qt would take it from the name the program was started by, such as
    // the lower-case link.
    QCoreApplication::setApplicationName(QStringLiteral("Slidewand"));
    auto* app = new SingleApplication(argc, argv);
    if (app->isRunning()) {
        // Silent when the running copy took the hand-over as it should.
        if (!app->copyAnswered())
            appendHeldMessages();
        delete app;
        return 0;
    }

    QApplication::setQuitOnLastWindowClosed(false);
    // Ties the windows to the installed launcher (its name and icon in the task bar).
    QGuiApplication::setDesktopFileName(QStringLiteral(SLIDEWAND_APP_ID));
    // The launcher's drawing on every window (_NET_WM_ICON), for task bars that
    // show the window's own icon.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/res1/slidewand.svg")));
    QApplication::setStyle(new KProxyStyle);
    QLoggingCategory::setFilterRules(QStringLiteral("qt.bluetooth* = true"));

    if (!app->claimInstance()) {
        if (!app->copyAnswered())
            appendHeldMessages();
        delete app;
        return 0;
    }

    QThreadPool::globalInstance()->setMaxThreadCount(50);
    // Created here, on the GUI thread, rather than by whichever thread logs first.
    DataManager::instance();
    installMessageHandler();
    installCrashHandler();
    // Qt closes the program's menus when it loses the focus, and takes that
    // loss in a moment after a window is put away: the log shows when.
    QObject::connect(app, &QGuiApplication::applicationStateChanged, [](Qt::ApplicationState state) {
        qDebug("application %s", state == Qt::ApplicationActive ? "active" : "inactive");
    });
    registerApplicationFont();
    // A window left on a screen that went away comes back onto one that is there.
    ScreenLayout::keepWindowsOnScreens();

    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect deskRect = screen ? screen->geometry() : QRect();
    qDebug() << "current deskRect: " << deskRect.width() << deskRect.height();
    // Where the read-only files come from: beside the program or its installed share/.
    qDebug().noquote() << "shipped files:" << AppPaths::resDir();

    QMainWindow* window = nullptr;
    if (chooseWindowLayout(deskRect.width()) == WindowLayout::Layout2k)
        window = MainWindow2k::instance();
    else
        window = MainWindow1920::instance();
    app->setMainWindow(window);
    window->setWindowTitle(QStringLiteral("Slidewand"));
    window->hide();

    app->exec();

    delete app;
    return 0;
}
