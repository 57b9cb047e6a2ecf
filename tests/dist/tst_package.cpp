// The Debian package, made by cpack from this build: the same files as an
// install under /usr, dependencies worked out by dpkg-shlibdeps and the
// interface's font, a post-install step that reloads udev where there is one
// and never fails, and nothing that Debian's own checker (lintian) rejects.

#include "DistCheck.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestPackage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void files();
    void control();
    void lintian();
    void postinst_data();
    void postinst();

private:
    QTemporaryDir mScratch;
    QString mDeb;
};

void TestPackage::initTestCase()
{
    QVERIFY(mScratch.isValid());
    // Into the scratch folder, so that nothing lands in the build folder.
    const DistCheck::Run pack = DistCheck::run(
        QStringLiteral(SW_CPACK),
        { "-G", "DEB", "-B", mScratch.path(), "--config", SW_BUILD_DIR "/CPackConfig.cmake" }, 900000);
    QVERIFY2(pack.code == 0, pack.output.constData());
    const QStringList debs = QDir(mScratch.path()).entryList({ "*.deb" }, QDir::Files);
    QCOMPARE(debs, QStringList { "slidewand_" SW_VERSION "_amd64.deb" });
    mDeb = mScratch.filePath(debs.first());
}

void TestPackage::files()
{
    const DistCheck::Run list = DistCheck::run("dpkg-deb", { "-c", mDeb });
    QCOMPARE(list.code, 0);
    QStringList files;
    QStringList executables;
    QMap<QString, QString> links;
    for (const QByteArray& line : list.output.split('\n')) {
        // "-rwxr-xr-x root/root 123 2026-01-01 00:00 ./usr/bin/Slidewand",
        // "lrwxrwxrwx root/root 0 2026-01-01 00:00 ./usr/bin/slidewand -> Slidewand"
        if (!line.startsWith('-') && !line.startsWith('l'))
            continue;
        QString path = QString::fromUtf8(line.mid(line.indexOf(" ./") + 3));
        if (line.startsWith('l')) {
            links.insert(path.section(" -> ", 0, 0), path.section(" -> ", 1));
            path = path.section(" -> ", 0, 0);
        } else if (line.at(3) == 'x') {
            executables << path;
        }
        files << path;
    }
    files.sort();
    QCOMPARE(files, DistCheck::expected());
    QCOMPARE(executables, QStringList { "usr/bin/Slidewand" });
    QCOMPARE(links, DistCheck::links());
}

void TestPackage::control()
{
    const DistCheck::Run fields
        = DistCheck::run("dpkg-deb", { "-f", mDeb, "Package", "Version", "Depends", "Recommends" });
    QCOMPARE(fields.code, 0);
    const QString text = QString::fromUtf8(fields.output);
    QVERIFY2(text.contains("Package: slidewand\n"), fields.output.constData());
    QVERIFY2(text.contains("Version: " SW_VERSION "\n"), fields.output.constData());
    const QString depends = text.section("Depends: ", 1).section('\n', 0, 0);
    QStringList packages;
    for (const QString& alternatives : depends.split(", "))
        packages << alternatives.section(' ', 0, 0);
    // What the executable links, as the shared-library database names it.
    for (const char* expected : { "libc6", "libqt5core5a", "libqt5gui5", "libqt5widgets5", "libqt5network5",
                                  "libqt5svg5", "libssl3", "libudev1", "libx11-6", "libxi6", "libxtst6" })
        QVERIFY2(packages.contains(expected), qPrintable(expected + (" missing from " + depends)));
    // The Chinese interface is boxes without a CJK font: never left to the
    // recommendations. Qt's dialogs stay English without its catalogues,
    // which is no breakage.
    QVERIFY2(packages.contains("fonts-wqy-microhei"), qPrintable(depends));
    QCOMPARE(text.section("Recommends: ", 1).section('\n', 0, 0), QStringLiteral("qttranslations5-l10n"));
}

// Debian's checker, pedantic: no error and no warning. What it only
// mentions (I:, P:) is shown with them, for whoever reads a failure.
void TestPackage::lintian()
{
    const DistCheck::Run check = DistCheck::run(
        "lintian", { "--pedantic", "--display-info", "--tag-display-limit", "0", "--fail-on", "error,warning", mDeb },
        240000);
    QStringList rejected;
    for (const QByteArray& line : check.output.split('\n'))
        if (line.startsWith("E: ") || line.startsWith("W: "))
            rejected << QString::fromUtf8(line);
    QVERIFY2(check.code == 0 && rejected.isEmpty(),
             check.output.isEmpty() ? "lintian did not finish" : check.output.constData());
}

// Runs the package's postinst with a udevadm of the row's kind on PATH.
void TestPackage::postinst_data()
{
    QTest::addColumn<QString>("udevadm"); // the fake's body; empty: none on PATH
    QTest::addColumn<QString>("calls");
    QTest::newRow("udev there") << "echo \"$*\" >>\"$CALLS\""
                                << "control --reload-rules\ntrigger --subsystem-match=hidraw\n";
    QTest::newRow("udev failing, as in a container") << "echo \"$*\" >>\"$CALLS\"; exit 1"
                                                     << "control --reload-rules\n";
    QTest::newRow("no udev") << ""
                             << "";
}

void TestPackage::postinst()
{
    QFETCH(QString, udevadm);
    QFETCH(QString, calls);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString control = dir.filePath("control");
    QCOMPARE(DistCheck::run("dpkg-deb", { "-e", mDeb, control }).code, 0);
    const QString script = control + "/postinst";
    QVERIFY(QFileInfo(script).isExecutable());

    const QString bin = dir.filePath("bin");
    QVERIFY(QDir().mkpath(bin));
    if (!udevadm.isEmpty()) {
        QFile fake(bin + "/udevadm");
        QVERIFY(fake.open(QIODevice::WriteOnly));
        fake.write("#!/bin/sh\n" + udevadm.toUtf8() + "\n");
        fake.close();
        QVERIFY(fake.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    QProcessEnvironment env;
    env.insert("PATH", bin); // only the fake, if any: the system's udevadm stays out of it
    env.insert("CALLS", dir.filePath("calls"));
    const DistCheck::Run run = DistCheck::run("/bin/sh", { script, "configure" }, 30000, env);
    QVERIFY2(run.code == 0, run.output.constData());
    QFile made(dir.filePath("calls"));
    QCOMPARE(made.open(QIODevice::ReadOnly) ? QString::fromUtf8(made.readAll()) : QString(), calls);
}

QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
