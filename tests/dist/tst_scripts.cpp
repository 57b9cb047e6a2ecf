// scripts/install-deps.sh and the scripts that call it, run against stand-ins
// for apt-get, dpkg-query, id, sudo and cmake on PATH: each purpose asks for
// what it needs and no more; packages are installed only when missing, as
// root or through sudo; without either the script names what is missing and
// the root command that installs it, and stops before building anything;
// apt's lock held by another package manager is waited for, for a bounded
// time.

#include "DistCheck.h"

#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Setup
{
    int uid = 1000;
    bool sudo = false;
    QString installed; // "all", or the installed packages, space-separated
    bool aptFails = false;
    bool display = true;
    // The apt-get calls, counted from 1, that find apt's lock held ("all":
    // every one), and what apt says of the holder after "held by process".
    QString locked = QString();
    QString holder = QStringLiteral("4321 (unattended-upgr)");
    QString lockWait = QString(); // INSTALL_DEPS_LOCK_WAIT; empty: unset
    // More of the environment, "NAME=value" each.
    QStringList env = QStringList();
    // Whether a tray host answers on the session bus.
    bool trayHost = false;
};

struct Outcome
{
    int code = -1;
    QString output;
    QString calls; // one line per call of a stand-in
};

bool writeTool(const QString& path, const QByteArray& body)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("#!/bin/sh\n" + body + "\n");
    file.close();
    return file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

Outcome runScript(const QString& script, const QStringList& args, const Setup& setup)
{
    Outcome outcome;
    QTemporaryDir dir;
    const QString bin = dir.filePath("bin");
    if (!dir.isValid() || !QDir().mkpath(bin))
        return outcome;
    const QByteArray log = "echo \"$(basename \"$0\") $*\" >>\"$CALLS\"";
    // apt-get, which finds apt's lock held at the calls that $LOCKED names
    // and then says so as apt does.
    const QByteArray aptGet = log
        + "\nn=0; [ ! -f \"$CALLS.apt\" ] || read -r n <\"$CALLS.apt\"; n=$((n + 1)); echo $n >\"$CALLS.apt\""
          "\ncase \" $LOCKED \" in *\" all \"*|*\" $n \"*)"
          "\n  lock=/var/lib/dpkg/lock-frontend; [ \"$1\" != update ] || lock=/var/lib/apt/lists/lock"
          "\n  echo \"E: Could not get lock $lock.${HOLDER:+ It is held by process $HOLDER}\" >&2"
          "\n  echo 'E: Unable to lock the administration directory' >&2; exit 100;; esac"
        + (setup.aptFails ? "\necho 'E: Failed to fetch http://deb.debian.org/x.deb' >&2; exit 100" : "");
    bool ok = writeTool(bin + "/dpkg-query",
                        "for p; do pkg=$p; done\n"
                        "case \" $INSTALLED \" in *\" all \"*|*\" $pkg \"*) printf installed;; esac")
        && writeTool(bin + "/id", "[ \"$1\" = -u ] && echo \"$FAKE_UID\"")
        && writeTool(bin + "/apt-get", aptGet) && writeTool(bin + "/sleep", log)
        && writeTool(bin + "/cmake", log) && writeTool(bin + "/nproc", "echo 1")
        && writeTool(bin + "/dbus-send", "echo \"   boolean $TRAY_HOST\"")
        && (!setup.sudo || writeTool(bin + "/sudo", log + "\nexec \"$@\""));
    // The few real tools the scripts use besides the shell's own commands.
    for (const char* tool : { "sh", "env", "dirname", "basename" })
        ok = ok && QFile::link(QStandardPaths::findExecutable(tool), bin + "/" + tool);
    if (!ok)
        return outcome;

    QProcessEnvironment env;
    env.insert("PATH", bin); // no real apt-get, sudo or cmake can be reached
    env.insert("CALLS", dir.filePath("calls"));
    env.insert("INSTALLED", setup.installed);
    env.insert("FAKE_UID", QString::number(setup.uid));
    env.insert("LOCKED", setup.locked);
    env.insert("HOLDER", setup.holder);
    if (!setup.lockWait.isEmpty())
        env.insert("INSTALL_DEPS_LOCK_WAIT", setup.lockWait);
    env.insert("HOME", dir.path());
    if (setup.display)
        env.insert("DISPLAY", ":99");
    env.insert("TRAY_HOST", setup.trayHost ? "true" : "false");
    for (const QString& var : setup.env)
        env.insert(var.section('=', 0, 0), var.section('=', 1));
    const DistCheck::Run run = DistCheck::run(
        "/bin/sh", QStringList { QStringLiteral(SW_SOURCE "/") + script } + args, 30000, env);
    outcome.code = run.code;
    outcome.output = QString::fromUtf8(run.output);
    QFile calls(dir.filePath("calls"));
    if (calls.open(QIODevice::ReadOnly))
        outcome.calls = QString::fromUtf8(calls.readAll());
    return outcome;
}

// The packages a refusal names: the line after "packages are missing:".
QStringList namedMissing(const QString& output)
{
    const QStringList lines = output.split('\n');
    for (int i = 0; i + 1 < lines.size(); ++i)
        if (lines.at(i).endsWith("packages are missing:"))
            return lines.at(i + 1).split(' ', Qt::SkipEmptyParts);
    return {};
}

// A copy of run.sh and install-deps.sh with everything installed and a
// stand-in for the built program, which notes in $CALLS where it starts
// and, when it is stopped, whether its X server still answered; with
// STAY set it runs until stopped, else it ends at once. Xvfb and xset are
// the real ones.
class RunTree
{
public:
    bool make()
    {
        const QString bin = mDir.filePath("bin");
        const QString program = mDir.filePath("build/bin");
        if (!mDir.isValid() || !QDir().mkpath(bin) || !QDir().mkpath(program)
            || !QDir().mkpath(mDir.filePath("scripts")))
            return false;
        const QByteArray log = "echo \"$(basename \"$0\") $*\" >>\"$CALLS\"";
        const QByteArray answers = "state=gone; xset q >/dev/null 2>&1 && state=answering";
        bool ok = true;
        for (const char* name : { "run.sh", "install-deps.sh", "wayland-notes.sh" })
            ok = ok && QFile::copy(QStringLiteral(SW_SOURCE "/scripts/") + name, mDir.filePath("scripts/") + name);
        ok = ok && writeTool(bin + "/dpkg-query", "printf installed") && writeTool(bin + "/id", "echo 1000")
            && writeTool(bin + "/cmake", log) && writeTool(bin + "/nproc", "echo 1")
            && writeTool(program + "/Slidewand",
                         answers + "\necho \"Slidewand on $DISPLAY ($state)\" >>\"$CALLS\"\ntrap '" + answers
                             + "; echo \"Slidewand stopped, its display $state\" >>\"$CALLS\"; exit 0' TERM"
                               "\n[ -n \"${STAY:-}\" ] || exit 0\nwhile :; do sleep 0.1; done");
        for (const char* tool :
             { "sh", "env", "dirname", "basename", "mktemp", "cat", "rm", "sleep", "setsid", "Xvfb", "xset" })
            ok = ok && QFile::link(QStandardPaths::findExecutable(tool), bin + "/" + tool);
        return ok;
    }
    QString script() const { return mDir.filePath("scripts/run.sh"); }
    QString log() const { return mDir.filePath("build/bin/Log/SlidewandLog.txt"); }
    QString runningNote() const { return mDir.filePath("build/run-headless"); }
    QProcessEnvironment environment(const QString& display, bool stay) const
    {
        QProcessEnvironment env;
        env.insert("PATH", mDir.filePath("bin"));
        env.insert("CALLS", mDir.filePath("calls"));
        env.insert("HOME", mDir.path());
        if (!display.isEmpty())
            env.insert("DISPLAY", display);
        if (stay)
            env.insert("STAY", "1");
        return env;
    }
    // The X servers started from this tree that are still there, known by
    // the environment they were given: a later server on the same display
    // number is another one.
    QStringList servers() const
    {
        QStringList found;
        const QByteArray mine = "CALLS=" + mDir.filePath("calls").toUtf8();
        for (const QString& pid : QDir("/proc").entryList(QDir::Dirs)) {
            QFile cmdline("/proc/" + pid + "/cmdline");
            QFile environ("/proc/" + pid + "/environ");
            if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().startsWith("Xvfb")
                && environ.open(QIODevice::ReadOnly) && environ.readAll().split('\0').contains(mine))
                found << pid;
        }
        return found;
    }
    QString calls() const
    {
        QFile file(mDir.filePath("calls"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private:
    QTemporaryDir mDir;
};

// Whether an X server answers on `display`.
bool answers(const QString& display)
{
    return DistCheck::run("xset", { "-display", display, "q" }, 30000).code == 0;
}

// The display the stand-in program started on, as run.sh's notice names it.
QString noticedDisplay(const QString& output)
{
    const QRegularExpressionMatch match
        = QRegularExpression("virtual X server \\(Xvfb, display (:[0-9]+),").match(output);
    return match.captured(1);
}

} // namespace

class TestScripts : public QObject
{
    Q_OBJECT

private slots:
    void rootAndSudo_data();
    void rootAndSudo();
    void purposes_data();
    void purposes();
    void packageLock_data();
    void packageLock();
    void runFindsADisplay_data();
    void runFindsADisplay();
    void runWhileOneRuns_data();
    void runWhileOneRuns();
    void waylandNotes_data();
    void waylandNotes();
};

void TestScripts::rootAndSudo_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("uid");
    QTest::addColumn<bool>("sudo");
    QTest::addColumn<bool>("aptFails");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("calls");
    QTest::addColumn<QString>("output"); // what the output holds; empty: nothing at all

    // Everything but two packages of the build is there.
    const QString install = "apt-get install -y --no-install-recommends cmake qtbase5-dev\n";
    const QString hint
        = "su -c 'apt-get update && apt-get install -y --no-install-recommends cmake qtbase5-dev'";
    QTest::newRow("missing, no root, no sudo")
        << "scripts/install-deps.sh" << QStringList { "run" } << 1000 << false << false << 1 << "" << hint;
    QTest::newRow("missing, as root") << "scripts/install-deps.sh" << QStringList { "run" } << 0 << false
                                      << false << 0 << "apt-get update\n" + install << "cmake qtbase5-dev";
    QTest::newRow("missing, through sudo")
        << "scripts/install-deps.sh" << QStringList { "run" } << 1000 << true << false << 0
        << "sudo apt-get update\napt-get update\nsudo env DEBIAN_FRONTEND=noninteractive " + install + install
        << "asking sudo";
    QTest::newRow("missing, apt failing") << "scripts/install-deps.sh" << QStringList { "run" } << 1000
                                          << true << true << 1 << "sudo apt-get update\napt-get update\n"
                                          << hint;
    // The callers stop before building.
    QTest::newRow("run.sh, no root, no sudo")
        << "scripts/run.sh" << QStringList() << 1000 << false << false << 1 << "" << hint;
    QTest::newRow("package.sh, no root, no sudo")
        << "scripts/package.sh" << QStringList() << 1000 << false << false << 1 << "" << hint;
}

void TestScripts::rootAndSudo()
{
    QFETCH(QString, script);
    QFETCH(QStringList, args);
    QFETCH(int, uid);
    QFETCH(bool, sudo);
    QFETCH(bool, aptFails);
    QFETCH(int, code);
    QFETCH(QString, calls);
    QFETCH(QString, output);

    // Installed: what the script asks for but cmake and qtbase5-dev, known
    // from a run that finds nothing installed.
    Setup setup { uid, sudo, QString(), aptFails, true };
    const QStringList wanted
        = namedMissing(runScript("scripts/install-deps.sh", { "run", "package" }, {}).output);
    QVERIFY(wanted.contains("cmake") && wanted.contains("qtbase5-dev") && wanted.contains("dpkg-dev"));
    QStringList present = wanted;
    present.removeAll("cmake");
    present.removeAll("qtbase5-dev");
    setup.installed = present.join(' ');

    const Outcome outcome = runScript(script, args, setup);
    QVERIFY2(outcome.code == code, qPrintable(outcome.output));
    QCOMPARE(outcome.calls, calls);
    QVERIFY2(outcome.output.contains(output), qPrintable(outcome.output));
    if (code != 0)
        QCOMPARE(namedMissing(outcome.output), QStringList({ "cmake", "qtbase5-dev" }));

    // With nothing missing nothing is asked for, with or without root.
    setup.installed = "all";
    const Outcome nothing = runScript("scripts/install-deps.sh", args, setup);
    QCOMPARE(nothing.code, 0);
    QCOMPARE(nothing.calls, QString());
    QCOMPARE(nothing.output, QString());
}

// What each purpose asks for on a system with nothing installed.
void TestScripts::purposes_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("display");
    QTest::addColumn<QStringList>("wanted");
    QTest::addColumn<QStringList>("unwanted");

    const QStringList build { "cmake", "g++", "qtbase5-dev", "libudev-dev", "fonts-wqy-microhei" };
    const QStringList testing { "mutter", "kwin-x11",        "xfwm4",   "openbox",
                                "clang",  "libclang-rt-dev", "lintian", "trayer" };
    QTest::newRow("run") << QStringList { "run" } << true << build
                         << testing + QStringList { "xvfb", "dpkg-dev" };
    QTest::newRow("run, virtual X server")
        << QStringList { "run", "xvfb" } << true << build + QStringList { "xvfb" } << testing;
    QTest::newRow("test") << QStringList { "test" } << true << build + testing + QStringList { "xvfb" }
                          << QStringList();
    QTest::newRow("package") << QStringList { "package" } << true
                             << build + QStringList { "dpkg-dev", "file" }
                             << testing + QStringList { "xvfb" };
    // run.sh asks for the virtual X server only without a display.
    QTest::newRow("run.sh with a display")
        << QStringList { "@run.sh" } << true << build << testing + QStringList { "xvfb" };
    QTest::newRow("run.sh without a display")
        << QStringList { "@run.sh" } << false << build + QStringList { "xvfb" } << testing;
    QTest::newRow("test.sh") << QStringList { "@test.sh" } << true << build + testing << QStringList();
    // run.sh asks xset whether a display answers; format.sh needs clang-format.
    QTest::newRow("run: xset") << QStringList { "run" } << true << QStringList { "x11-xserver-utils" }
                               << QStringList { "clang-format" };
    QTest::newRow("test: clang-format")
        << QStringList { "test" } << true << QStringList { "clang-format" } << QStringList();
}

void TestScripts::purposes()
{
    QFETCH(QStringList, args);
    QFETCH(bool, display);
    QFETCH(QStringList, wanted);
    QFETCH(QStringList, unwanted);
    QString script = "scripts/install-deps.sh";
    if (args.first().startsWith('@'))
        script = "scripts/" + args.takeFirst().mid(1);
    Setup setup;
    setup.display = display;
    const Outcome outcome = runScript(script, args, setup);
    QCOMPARE(outcome.code, 1);
    QCOMPARE(outcome.calls, QString());
    QStringList named = namedMissing(outcome.output);
    for (const QString& package : wanted)
        QVERIFY2(named.contains(package), qPrintable(package + " not in: " + named.join(' ')));
    for (const QString& package : unwanted)
        QVERIFY2(!named.contains(package), qPrintable(package + " in: " + named.join(' ')));
    QCOMPARE(named.removeDuplicates(), 0);
}

// Another package manager holding apt's lock (unattended upgrades at a first
// boot): waited for, for a bounded time, saying for whom; and what a failure
// says to root, who needs no root command but only to try again.
void TestScripts::packageLock_data()
{
    QTest::addColumn<int>("uid");
    QTest::addColumn<bool>("sudo");
    QTest::addColumn<QString>("locked");
    QTest::addColumn<QString>("holder");
    QTest::addColumn<QString>("lockWait");
    QTest::addColumn<bool>("aptFails");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("calls");
    QTest::addColumn<QStringList>("says");
    QTest::addColumn<QStringList>("saysNot");

    const QString update = "apt-get update\n";
    const QString install = "apt-get install -y --no-install-recommends cmake qtbase5-dev\n";
    const QString pause = "sleep 5\n";
    const QString waiting = "waiting for it to finish";
    const QStringList root { "install them as root", "su -c" };
    QTest::newRow("held during the update, then free")
        << 0 << false << "1 2"
        << "777 (apt-get)"
        << "" << false << 0 << update + pause + update + pause + update + install
        << QStringList { "apt's lock is held by apt-get (process 777), another package manager",
                         waiting + " (up to 10 minutes in all)", "apt got its lock after a wait of 10 s.",
                         "install-deps: done." }
        << QStringList { "Could not get lock" };
    QTest::newRow("held during the install, then free, through sudo")
        << 1000 << true << "2"
        << "4321 (unattended-upgr)"
        << "" << false << 0
        << "sudo apt-get update\n" + update + "sudo env DEBIAN_FRONTEND=noninteractive " + install + install
            + pause + "sudo env DEBIAN_FRONTEND=noninteractive " + install + install
        << QStringList { "held by unattended-upgr (process 4321)", waiting, "after a wait of 5 s", "done." }
        << QStringList { "Could not get lock" };
    // A holder in another PID namespace (a container) goes unnamed.
    QTest::newRow("held by an unnamed process")
        << 0 << false << "1"
        << ""
        << "" << false << 0 << update + pause + update + install
        << QStringList { "apt's lock is held by another process", waiting, "done." } << QStringList();
    QTest::newRow("never free, as root")
        << 0 << false << "all"
        << "4321 (unattended-upgr)"
        << "" << false << 1 << update + (pause + update).repeated(120)
        << QStringList { "apt's lock is still held by unattended-upgr (process 4321) after 10 minutes; "
                         "these 2 packages are missing:",
                         "run this again once it has finished." }
        << QStringList { "done." } + root;
    QTest::newRow("never free, a shorter wait, through sudo")
        << 1000 << true << "all"
        << "4321 (unattended-upgr)"
        << "15" << false << 1
        << ("sudo apt-get update\n" + update + pause).repeated(3) + "sudo apt-get update\n" + update
        << QStringList { waiting + " (up to 15 s in all)",
                         "still held by unattended-upgr (process 4321) after 15 s",
                         "run this again once it has finished." }
        << root;
    QTest::newRow("apt failing, as root")
        << 0 << false << ""
        << ""
        << "" << true << 1 << update
        << QStringList { "E: Failed to fetch http://deb.debian.org/x.deb\n",
                         "apt-get update failed: E: Failed to fetch http://deb.debian.org/x.deb; these 2 "
                         "packages are missing:",
                         "running this again tries again." }
        << root + QStringList { waiting };
    QTest::newRow("held, then apt failing, as root")
        << 0 << false << "1"
        << "777 (apt-get)"
        << "" << true << 1 << update + pause + update
        << QStringList { waiting, "apt-get update failed: E: Failed to fetch", "tries again" } << root;
}

void TestScripts::packageLock()
{
    QFETCH(int, uid);
    QFETCH(bool, sudo);
    QFETCH(QString, locked);
    QFETCH(QString, holder);
    QFETCH(QString, lockWait);
    QFETCH(bool, aptFails);
    QFETCH(int, code);
    QFETCH(QString, calls);
    QFETCH(QStringList, says);
    QFETCH(QStringList, saysNot);

    const QStringList wanted = namedMissing(runScript("scripts/install-deps.sh", { "run" }, {}).output);
    QStringList present = wanted;
    present.removeAll("cmake");
    present.removeAll("qtbase5-dev");
    Setup setup { uid, sudo, present.join(' '), aptFails, true, locked, holder, lockWait };
    const Outcome outcome = runScript("scripts/install-deps.sh", { "run" }, setup);
    QVERIFY2(outcome.code == code, qPrintable(outcome.output));
    QCOMPARE(outcome.calls, calls);
    for (const QString& text : says)
        QVERIFY2(outcome.output.contains(text), qPrintable(text + " not in:\n" + outcome.output));
    for (const QString& text : saysNot)
        QVERIFY2(!outcome.output.contains(text), qPrintable(text + " in:\n" + outcome.output));
    // The wait is said once, not at every try.
    QVERIFY2(outcome.output.count("waiting for it") <= 1, qPrintable(outcome.output));
    if (code != 0)
        QCOMPARE(namedMissing(outcome.output), QStringList({ "cmake", "qtbase5-dev" }));
}

// run.sh starts the program on the display it is given when a server
// answers there, else on a virtual X server of its own, which it takes down
// once the program has ended.
void TestScripts::runFindsADisplay_data()
{
    QTest::addColumn<QString>("display"); // "@": this test's own, which answers
    QTest::addColumn<QString>("says");

    // A display number no server holds.
    int unused = 1999;
    while (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(unused)))
        ++unused;
    const QString stale = QStringLiteral(":%1").arg(unused);
    QTest::newRow("none") << ""
                          << "run: no display found: Slidewand runs on a virtual X server";
    QTest::newRow("one no server answers") << stale
                                           << "run: the display " + stale
            + " does not answer (its X server has ended, or lets no one in): taken "
              "as no display.\n";
    QTest::newRow("one that answers") << "@"
                                      << "";
}

void TestScripts::runFindsADisplay()
{
    QFETCH(QString, display);
    QFETCH(QString, says);
    if (display == "@") {
        display = qEnvironmentVariable("DISPLAY");
        QVERIFY2(answers(display), "no X server for this test");
    }
    RunTree tree;
    QVERIFY(tree.make());
    const DistCheck::Run run
        = DistCheck::run("/bin/sh", { tree.script() }, 120000, tree.environment(display, false));
    const QString output = QString::fromUtf8(run.output);
    QVERIFY2(run.code == 0, qPrintable(output));
    if (says.isEmpty()) {
        // Started there, with nothing said.
        QVERIFY2(!output.contains("run: ") || !output.contains("virtual"), qPrintable(output));
        QCOMPARE(tree.calls(),
                 "cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF "
                 "-DSLIDEWAND_BENCH=OFF\ncmake --build build -j 1\nSlidewand on "
                     + display + " (answering)\n");
        return;
    }
    QVERIFY2(output.contains(says), qPrintable(output));
    QVERIFY2(output.contains("run:   its log:  " + tree.log() + "\n"), qPrintable(output));
    const QString own = noticedDisplay(output);
    QVERIFY2(!own.isEmpty() && own != display, qPrintable(output));
    QVERIFY2(tree.calls().endsWith("\nSlidewand on " + own + " (answering)\n"), qPrintable(tree.calls()));
    // Its server ended with it, and so did the note of the running copy.
    QCOMPARE(tree.servers(), QStringList());
    QVERIFY(!QFile::exists(tree.runningNote()));
}

// A second run.sh while one runs on its own X server says where that copy
// is, and starts nothing; Ctrl+C in the first (the terminal's interrupt to
// the whole process group) or its kill stops the program while its X
// server still answers, then the server.
void TestScripts::runWhileOneRuns_data()
{
    QTest::addColumn<QString>("stop"); // how the first run is stopped
    QTest::addColumn<int>("code");
    QTest::newRow("Ctrl+C") << "kill -s INT -- -$0" << 130;
    QTest::newRow("kill") << "kill $0" << 143;
}

void TestScripts::runWhileOneRuns()
{
    QFETCH(QString, stop);
    QFETCH(int, code);
    RunTree tree;
    QVERIFY(tree.make());
    // In a session of its own, as a terminal's job is a process group of its own.
    QProcess first;
    first.setProcessEnvironment(tree.environment(QString(), true));
    first.setProcessChannelMode(QProcess::MergedChannels);
    first.start(QStandardPaths::findExecutable("setsid"), { "/bin/sh", tree.script() });
    QVERIFY(first.waitForStarted(30000));
    const QString pid = QString::number(first.processId());
    // Whatever fails below, nothing of the first run stays behind.
    const auto endFirst = qScopeGuard([&] {
        if (first.state() != QProcess::NotRunning) {
            QProcess::execute("/bin/sh", { "-c", "kill -- -$0", pid });
            first.waitForFinished(60000);
        }
    });
    QString output;
    QTRY_VERIFY_WITH_TIMEOUT((output += QString::fromUtf8(first.readAll())).contains("run:   stop it:"),
                             60000);
    const QString own = noticedDisplay(output);
    QVERIFY2(!own.isEmpty(), qPrintable(output));
    QTRY_VERIFY_WITH_TIMEOUT(tree.calls().contains("Slidewand on " + own + " (answering)\n"), 30000);
    QVERIFY2(output.contains("stop it:  Ctrl+C here, or kill " + pid + "\n"), qPrintable(output));

    const DistCheck::Run second
        = DistCheck::run("/bin/sh", { tree.script() }, 120000, tree.environment(QString(), true));
    const QString said = QString::fromUtf8(second.output);
    QVERIFY2(second.code == 0, qPrintable(said));
    QVERIFY2(said.contains("run: Slidewand already runs on the virtual X server (display " + own
                           + ") of the run.sh\nrun: that started it (process " + pid + ")"),
             qPrintable(said));
    QVERIFY2(said.contains("run:   its log:  " + tree.log() + "\n"), qPrintable(said));
    QVERIFY2(said.contains("DISPLAY=" + own + " import -window root"), qPrintable(said));
    QVERIFY2(!said.contains("no display found"), qPrintable(said));
    // Nothing built or started again.
    QCOMPARE(tree.calls().count("Slidewand on "), 1);
    QCOMPARE(tree.calls().count("cmake --build"), 1);
    QCOMPARE(tree.servers().size(), 1);

    QCOMPARE(QProcess::execute("/bin/sh", { "-c", stop, pid }), 0);
    QVERIFY(first.waitForFinished(60000));
    output += QString::fromUtf8(first.readAll());
    QCOMPARE(first.exitStatus(), QProcess::NormalExit);
    QVERIFY2(first.exitCode() == code, qPrintable(output));
    QVERIFY2(tree.calls().endsWith("Slidewand stopped, its display answering\n"), qPrintable(tree.calls()));
    QCOMPARE(tree.servers(), QStringList());
    QVERIFY(!QFile::exists(tree.runningNote()));
    // Gone with it: the next run starts a copy of its own.
    const DistCheck::Run third
        = DistCheck::run("/bin/sh", { tree.script() }, 120000, tree.environment(QString(), false));
    QVERIFY2(third.code == 0 && third.output.contains("no display found"), third.output.constData());
}

// What run.sh says of a Wayland session before it starts the program: only
// there, and what applies on this machine.
void TestScripts::waylandNotes_data()
{
    QTest::addColumn<QStringList>("env");
    QTest::addColumn<bool>("display");
    QTest::addColumn<QString>("installed");
    QTest::addColumn<bool>("trayHost");
    QTest::addColumn<QStringList>("says");
    QTest::addColumn<QStringList>("never");

    const QString portal = "xdg-desktop-portal xdg-desktop-portal-gnome";
    const QStringList gnome { "XDG_SESSION_TYPE=wayland", "XDG_CURRENT_DESKTOP=GNOME" };
    const QString xwayland = "runs through Xwayland";
    const QString click = "does not put the tools away";
    const QString portalMissing = "magnifier needs the desktop portal";
    const QString noTray = "no tray host runs";
    const QString extension = "gnome-shell-extension-appindicator";
    const QString noX = "needs Xwayland and will not start";
    QTest::newRow("X11 session") << QStringList { "XDG_SESSION_TYPE=x11" } << true << QString() << false
                                 << QStringList() << QStringList { xwayland };
    QTest::newRow("GNOME with its portal and the extension")
        << gnome << true << portal << true
        << QStringList { xwayland, click, "through the desktop portal", "remote desktop" }
        << QStringList { portalMissing, noTray, extension, noX, "QT_QPA_PLATFORM" };
    QTest::newRow("GNOME without a tray host")
        << gnome << true << portal << false << QStringList { noTray, extension }
        << QStringList { portalMissing };
    QTest::newRow("no portal") << gnome << true << QString() << true << QStringList { portalMissing }
                               << QStringList { noTray };
    QTest::newRow("sway, no tray host, WAYLAND_DISPLAY only")
        << QStringList { "WAYLAND_DISPLAY=wayland-1", "XDG_CURRENT_DESKTOP=sway" } << true
        << "xdg-desktop-portal xdg-desktop-portal-wlr" << false
        << QStringList { "(sway)", xwayland, noTray, "system tray" }
        << QStringList { extension, portalMissing };
    QTest::newRow("no X display") << gnome << false << portal << true << QStringList { noX } << QStringList();
    QTest::newRow("the user's platform")
        << gnome + QStringList { "QT_QPA_PLATFORM=wayland" } << true << portal << true
        << QStringList { "QT_QPA_PLATFORM=wayland", "ordinary windows" } << QStringList();
}

void TestScripts::waylandNotes()
{
    QFETCH(QStringList, env);
    QFETCH(bool, display);
    QFETCH(QString, installed);
    QFETCH(bool, trayHost);
    QFETCH(QStringList, says);
    QFETCH(QStringList, never);
    Setup setup;
    setup.display = display;
    setup.installed = installed;
    setup.trayHost = trayHost;
    setup.env = env;
    const Outcome outcome = runScript("scripts/wayland-notes.sh", {}, setup);
    QCOMPARE(outcome.code, 0);
    if (says.isEmpty())
        QCOMPARE(outcome.output, QString());
    for (const QString& part : says)
        QVERIFY2(outcome.output.contains(part), qPrintable(part + " not in:\n" + outcome.output));
    for (const QString& part : never)
        QVERIFY2(!outcome.output.contains(part), qPrintable(part + " in:\n" + outcome.output));
}

QTEST_GUILESS_MAIN(TestScripts)
#include "tst_scripts.moc"
