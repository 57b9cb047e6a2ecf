// scripts/install-deps.sh and the scripts that call it, run against stand-ins
// for apt-get, dpkg-query, id, sudo and cmake on PATH: each purpose asks for
// what it needs and no more; packages are installed only when missing, as
// root or through sudo; without either the script names what is missing and
// the root command that installs it, and stops before building anything;
// apt's lock held by another package manager is waited for, for a bounded
// time.

#include "DistCheck.h"

#include <QFile>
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
    const QStringList testing { "mutter", "kwin-x11", "xfwm4", "openbox", "clang-14", "lintian", "trayer" };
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

QTEST_GUILESS_MAIN(TestScripts)
#include "tst_scripts.moc"
