// startup_to_window_built_ms: from starting the program until its main
// window and presenter are built and the event loop runs, median of 5, on a
// 1080p screen (1920 family) and a 1440p screen (2k family), each its own
// Xvfb. The end is seen from outside: a knock on the single-instance socket,
// written and closed for writing as a second launch does, is answered (the
// socket closed) only by the running event loop, which the program enters
// after building its window.
#include "BenchXvfb.h"
#include "SingleApplication.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <sys/socket.h>
#include <vector>

namespace {

// One start of the program; -1 when it did not come up within 20 s.
qint64 measureOnce(const QString& display)
{
    QTemporaryDir home;
    {
        QSettings ini(home.filePath(QStringLiteral("Data/ini")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("config/IsAppFirstStart"), false);
        ini.setValue(QStringLiteral("config/IsAutoStart"), false);
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("SLIDEWAND_HOME"), home.path());
    // Its warnings still show; its debug lines would bury the figures.
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*.debug=false;*.info=false"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.setStandardOutputFile(QProcess::nullDevice());

    QElapsedTimer clock;
    clock.start();
    program.start(QStringLiteral(SLIDEWAND_EXECUTABLE), QStringList());
    qint64 elapsed = -1;
    QLocalSocket knock;
    while (clock.elapsed() < 20000 && program.state() != QProcess::NotRunning) {
        knock.connectToServer(SingleApplication::serverName(env));
        if (knock.waitForConnected(50)) {
            knock.write("bench");
            knock.flush();
            // The end of the hand-over: the program answers as soon as its
            // loop reads that, not after its wait for a silent client.
            ::shutdown(int(knock.socketDescriptor()), SHUT_WR);
            if (knock.state() != QLocalSocket::UnconnectedState)
                knock.waitForDisconnected(20000);
            elapsed = clock.elapsed();
            break;
        }
        knock.abort();
        QThread::msleep(1);
    }
    program.kill();
    program.waitForFinished(5000);
    return elapsed;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const struct
    {
        const char* name;
        const char* size;
    } screens[] = { { "1080p", "1920x1080" }, { "1440p", "2560x1440" } };
    int failures = 0;
    for (const auto& screen : screens) {
        QProcess server;
        const QString display = startBenchXvfb(server, QString::fromLatin1(screen.size));
        if (display.size() < 2) {
            std::fprintf(stderr, "bench_mainwindow: Xvfb %s did not start\n", screen.size);
            return 1;
        }
        std::vector<qint64> runs;
        for (int i = 0; i < 5; ++i) {
            const qint64 ms = measureOnce(display);
            if (ms < 0)
                ++failures;
            else
                runs.push_back(ms);
        }
        server.kill();
        server.waitForFinished(5000);
        if (runs.empty())
            continue;
        std::sort(runs.begin(), runs.end());
        std::printf("startup_to_window_built_ms_%s: %lld ms\n", screen.name,
                    static_cast<long long>(runs[runs.size() / 2]));
    }
    return failures == 0 ? 0 : 1;
}
