// scripts/install-deps.sh and the scripts that call it, run against stand-ins
// for apt-get, dpkg-query, id, sudo and cmake on PATH: each purpose asks for
// what it needs and no more; packages are installed only when missing, as
// root or through sudo; without either the script names what is missing and
// the root command that installs it, and stops before building anything.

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
    bool ok = writeTool(bin + "/dpkg-query",
                        "for p; do pkg=$p; done\n"
                        "case \" $INSTALLED \" in *\" all \"*|*\" $pkg \"*) printf installed;; esac")
        && writeTool(bin + "/id", "[ \"$1\" = -u ] && echo \"$FAKE_UID\"")
        && writeTool(bin + "/apt-get", log + (setup.aptFails ? "\nexit 100" : ""))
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

QTEST_GUILESS_MAIN(TestScripts)
#include "tst_scripts.moc"
