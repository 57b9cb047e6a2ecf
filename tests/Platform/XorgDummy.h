#pragma once

// An Xorg server with the dummy video driver, for tests that change the
// screens while the program runs: unlike Xvfb it switches modes and adds,
// moves and removes monitors as xrandr asks. Start it before the
// application object, so that Qt connects to it. Needs root and the packages
// xserver-xorg-core, xserver-xorg-video-dummy and x11-xserver-utils
// (scripts/install-deps.sh); where it cannot start, error() says why.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

class XorgDummy
{
public:
    XorgDummy() = default;
    XorgDummy(const XorgDummy&) = delete;
    XorgDummy& operator=(const XorgDummy&) = delete;
    ~XorgDummy() { stop(); }

    // Starts the server on a display it picks itself; true once it listens.
    bool start()
    {
        const QString xorg = QStandardPaths::findExecutable(QStringLiteral("Xorg"));
        if (xorg.isEmpty())
            return fail(QStringLiteral("Xorg is not installed (xserver-xorg-core)"));
        if (!QFileInfo::exists(QStringLiteral("/usr/lib/xorg/modules/drivers/dummy_drv.so")))
            return fail(QStringLiteral("the dummy video driver is not installed (xserver-xorg-video-dummy)"));
        if (QStandardPaths::findExecutable(QStringLiteral("xrandr")).isEmpty())
            return fail(QStringLiteral("xrandr is not installed (x11-xserver-utils)"));
        if (geteuid() != 0)
            return fail(QStringLiteral("Xorg with the dummy driver needs root here"));
        if (!mDir.isValid())
            return fail(QStringLiteral("no temporary folder"));
        const QString config = mDir.filePath(QStringLiteral("xorg.conf"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly) || file.write(configText()) < 0)
            return fail(QStringLiteral("cannot write %1").arg(config));
        file.close();
        mLog = mDir.filePath(QStringLiteral("xorg.log"));

        int fds[2];
        if (pipe(fds) != 0)
            return fail(QStringLiteral("no pipe"));
        const QByteArray program = QFile::encodeName(xorg);
        const QByteArray fd = QByteArray::number(fds[1]);
        const QByteArray configArg = QFile::encodeName(config);
        const QByteArray logArg = QFile::encodeName(mLog);
        const QByteArray out = QFile::encodeName(mDir.filePath(QStringLiteral("xorg.out")));
        mPid = fork();
        if (mPid < 0)
            return fail(QStringLiteral("fork failed"));
        if (mPid == 0) {
            // Gone with the test, however it ends.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            close(fds[0]);
            const int sink = open(out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (sink >= 0) {
                dup2(sink, 1);
                dup2(sink, 2);
            }
            execl(program.constData(), program.constData(), "-displayfd", fd.constData(), "-config",
                  configArg.constData(), "-logfile", logArg.constData(), "-noreset", "-nolisten", "tcp",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        // The server writes its display number once it accepts connections.
        QByteArray number;
        pollfd p { fds[0], POLLIN, 0 };
        while (poll(&p, 1, 60000) > 0) {
            char c = 0;
            if (read(fds[0], &c, 1) != 1 || c == '\n')
                break;
            number += c;
        }
        close(fds[0]);
        if (number.isEmpty()) {
            stop();
            QFile log(mDir.filePath(QStringLiteral("xorg.out")));
            log.open(QIODevice::ReadOnly);
            const QList<QByteArray> lines = log.readAll().trimmed().split('\n');
            return fail(QStringLiteral("Xorg did not start: %1")
                            .arg(QString::fromLocal8Bit(lines.mid(qMax(0, lines.size() - 3)).join(" / "))));
        }
        mDisplay = QStringLiteral(":") + QString::fromLatin1(number);
        return true;
    }

    void stop()
    {
        if (mPid > 0) {
            kill(mPid, SIGTERM);
            int status = 0;
            waitpid(mPid, &status, 0);
            mPid = -1;
        }
    }

    QString display() const { return mDisplay; }
    QString error() const { return mError; }

    // Runs xrandr on this server; true when it succeeds.
    bool xrandr(const QStringList& args) const
    {
        QProcess p;
        p.start(QStringLiteral("xrandr"), QStringList { QStringLiteral("-display"), mDisplay } + args);
        if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            qWarning("xrandr %s: %s", qPrintable(args.join(QLatin1Char(' '))),
                     p.readAllStandardError().constData());
            return false;
        }
        return true;
    }

private:
    bool fail(const QString& why)
    {
        mError = why;
        return false;
    }

    // Room for 5120x2880 at 32 bits a pixel; the dummy driver offers sixteen
    // outputs, the first one connected.
    static QByteArray configText()
    {
        return "Section \"Device\"\n"
               "    Identifier \"dummy\"\n"
               "    Driver \"dummy\"\n"
               "    VideoRam 256000\n"
               "EndSection\n"
               "Section \"Monitor\"\n"
               "    Identifier \"monitor\"\n"
               "    HorizSync 5.0 - 1000.0\n"
               "    VertRefresh 5.0 - 200.0\n"
               "EndSection\n"
               "Section \"Screen\"\n"
               "    Identifier \"screen\"\n"
               "    Device \"dummy\"\n"
               "    Monitor \"monitor\"\n"
               "    DefaultDepth 24\n"
               "    SubSection \"Display\"\n"
               "        Depth 24\n"
               "        Modes \"1920x1080\"\n"
               "        Virtual 5120 2880\n"
               "    EndSubSection\n"
               "EndSection\n"
               "Section \"ServerFlags\"\n"
               "    Option \"AutoAddDevices\" \"false\"\n"
               "    Option \"AutoAddGPU\" \"false\"\n"
               "EndSection\n";
    }

    QTemporaryDir mDir;
    QString mDisplay;
    QString mError;
    QString mLog;
    pid_t mPid = -1;
};
