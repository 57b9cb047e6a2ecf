// The Debian package, made by cpack from this build: the same files as an
// install under /usr (the udev rule in /usr/lib/udev/rules.d), dependencies
// worked out by dpkg-shlibdeps and the interface's font, a post-install step
// that reloads udev where there is one, wakes only the receivers and never
// fails, nothing that Debian's own checker (lintian) rejects, and the same
// bytes each time this build is packed, whatever the packer's umask. One
// package serves every check; only the comparison packs a second one.

#include "DistCheck.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

namespace {

// cpack's package of this build, made in `dir` under `umask`; empty on
// failure (and the reason in `why`). The date a caller may have set is left
// out: the package's own choice is what is checked. This test's dependencies
// have built what the package holds; cpack's own pre-install step would walk
// the whole build tree (every test) again for each package, most of the
// packing time, which naming a generator without that step skips: the same
// install, the same bytes.
QString pack(const QString& dir, const QString& umask, QByteArray* why)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("SOURCE_DATE_EPOCH"));
    const DistCheck::Run run = DistCheck::run("/bin/sh",
                                              { "-c", "umask \"$0\" && exec \"$@\"", umask, SW_CPACK, "-G",
                                                "DEB", "-D", "CPACK_CMAKE_GENERATOR=Ninja", "-B", dir,
                                                "--config", SW_BUILD_DIR "/CPackConfig.cmake" },
                                              900000, env);
    const QStringList debs = QDir(dir).entryList({ "*.deb" }, QDir::Files);
    if (run.code != 0 || debs != QStringList { "slidewand_" SW_VERSION "_amd64.deb" }) {
        *why = run.output + "\n.deb files: " + debs.join(' ').toUtf8();
        return QString();
    }
    return QDir(dir).filePath(debs.first());
}

QByteArray sha256(const QString& path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    return file.open(QIODevice::ReadOnly) && hash.addData(&file) ? hash.result().toHex() : QByteArray();
}

// The members of a .deb (an ar archive) with their time stamps.
QMap<QString, qint64> arMembers(const QString& path)
{
    QMap<QString, qint64> members;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.read(8) != "!<arch>\n")
        return members;
    for (QByteArray header = file.read(60); header.size() == 60; header = file.read(60)) {
        const QString name = QString::fromLatin1(header.left(16)).trimmed();
        members.insert(name, header.mid(16, 12).trimmed().toLongLong());
        const qint64 size = header.mid(48, 10).trimmed().toLongLong();
        file.seek(file.pos() + size + (size % 2));
    }
    return members;
}

} // namespace

class TestPackage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void files();
    void manualPage();
    void exportedSymbols();
    void control();
    void lintian();
    void postinst_data();
    void postinst();
    void reproducible();

private:
    QString unpacked(const QString& path) const { return mScratch.filePath("root/" + path); }

    QTemporaryDir mScratch;
    QString mDeb;
};

void TestPackage::initTestCase()
{
    QVERIFY(mScratch.isValid());
    // Into the scratch folder, so that nothing lands in the build folder;
    // under a umask that opens folders to the group, which the package's
    // modes must not follow.
    QByteArray why;
    mDeb = pack(mScratch.filePath("first"), "002", &why);
    QVERIFY2(!mDeb.isEmpty(), why.constData());
    const DistCheck::Run unpack = DistCheck::run("dpkg-deb", { "-x", mDeb, mScratch.filePath("root") });
    QVERIFY2(unpack.code == 0, unpack.output.constData());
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
        if (line.isEmpty())
            continue;
        QString path = QString::fromUtf8(line.mid(line.indexOf(" ./") + 3));
        // Owned by root, and modes of their own, not the packer's umask's.
        const QByteArray mode = line.left(10);
        QVERIFY2(line.simplified().split(' ').value(1) == "root/root", line.constData());
        if (line.startsWith('d'))
            QVERIFY2(mode == "drwxr-xr-x", line.constData());
        else if (line.startsWith('-'))
            QVERIFY2(mode == (path == "usr/bin/Slidewand" ? "-rwxr-xr-x" : "-rw-r--r--"), line.constData());
        else
            QVERIFY2(mode == "lrwxrwxrwx", line.constData());
        if (!line.startsWith('-') && !line.startsWith('l'))
            continue;
        if (line.startsWith('l')) {
            links.insert(path.section(" -> ", 0, 0), path.section(" -> ", 1));
            path = path.section(" -> ", 0, 0);
        } else if (line.at(3) == 'x') {
            executables << path;
        }
        files << path;
    }
    files.sort();
    QCOMPARE(files, DistCheck::expected(DistCheck::packageUdevRulesDir()));
    QCOMPARE(executables, QStringList { "usr/bin/Slidewand" });
    QCOMPARE(links, DistCheck::links());
}

// Every absolute path the manual page names is one the package ships.
void TestPackage::manualPage()
{
    const DistCheck::Run page
        = DistCheck::run("gzip", { "-dc", unpacked("usr/share/man/man1/Slidewand.1.gz") });
    QCOMPARE(page.code, 0);
    QStringList named;
    for (const QByteArray& line : page.output.split('\n'))
        if (line.startsWith(".I /"))
            named << QString::fromUtf8(line.mid(3)).remove('\\');
    QVERIFY2(named.contains("/usr/lib/udev/rules.d/70-slidewand.rules"), qPrintable(named.join('\n')));
    for (const QString& path : named) {
        const QFileInfo shipped(unpacked(path.mid(1)));
        QVERIFY2(shipped.exists() && !shipped.isSymLink() && shipped.isDir() == path.endsWith('/'),
                 qPrintable(path));
    }
}

// The packaged program exports the HID library's functions, which the
// libraries it loads look up by name, and nothing else: not even the template
// code it shares with a library it links, which would bind that library to
// the program's copy.
void TestPackage::exportedSymbols()
{
    QCOMPARE(DistCheck::exportedSymbols(unpacked("usr/bin/Slidewand")), DistCheck::hidExports());
}

void TestPackage::control()
{
    const DistCheck::Run fields = DistCheck::run(
        "dpkg-deb", { "-f", mDeb, "Package", "Version", "Depends", "Recommends", "Suggests" });
    QCOMPARE(fields.code, 0);
    const QString text = QString::fromUtf8(fields.output);
    QVERIFY2(text.contains("Package: slidewand\n"), fields.output.constData());
    QVERIFY2(text.contains("Version: " SW_VERSION "\n"), fields.output.constData());
    const QString depends = text.section("Depends: ", 1).section('\n', 0, 0);
    QStringList packages;
    for (const QString& alternatives : depends.split(", "))
        packages << alternatives.section(' ', 0, 0);
    // What the executable links, by the packages that hold those libraries
    // on this release (their names change between releases: libqt5core5a
    // became libqt5core5t64).
    const DistCheck::Run arch = DistCheck::run("dpkg-architecture", { "-qDEB_HOST_MULTIARCH" });
    QCOMPARE(arch.code, 0);
    const QString multiarch = QString::fromUtf8(arch.output).trimmed();
    for (const char* library :
         { "libc.so.6", "libQt5Core.so.5", "libQt5Gui.so.5", "libQt5Widgets.so.5", "libQt5Network.so.5",
           "libQt5Svg.so.5", "libssl.so.3", "libcurl.so.4", "libjpeg.so.62", "libudev.so.1", "libX11.so.6",
           "libXi.so.6", "libXtst.so.6" }) {
        const DistCheck::Run owner
            = DistCheck::run("dpkg-query", { "-S", QStringLiteral("*/%1/%2").arg(multiarch, library) });
        QStringList holders;
        for (const QByteArray& line : owner.output.split('\n')) {
            if (line.isEmpty() || line.startsWith("diversion "))
                continue;
            for (const QString& holder : QString::fromUtf8(line).section(": ", 0, 0).split(", "))
                holders << holder.section(':', 0, 0);
        }
        QVERIFY2(owner.code == 0 && !holders.isEmpty(), owner.output.constData());
        const bool named = std::any_of(holders.cbegin(), holders.cend(),
                                       [&](const QString& holder) { return packages.contains(holder); });
        QVERIFY2(named, qPrintable(holders.join(" or ") + " missing from " + depends));
    }
    // The Chinese interface is boxes without a CJK font: never left to the
    // recommendations. Qt's dialogs stay English without its catalogues,
    // which is no breakage.
    QVERIFY2(packages.contains("fonts-wqy-microhei"), qPrintable(depends));
    // https answers are checked against the system's store.
    QVERIFY2(packages.contains("ca-certificates"), qPrintable(depends));
    QCOMPARE(text.section("Recommends: ", 1).section('\n', 0, 0), QStringLiteral("qttranslations5-l10n"));
    // GNOME's tray host, which GNOME does not install by itself.
    QCOMPARE(text.section("Suggests: ", 1).section('\n', 0, 0),
             QStringLiteral("gnome-shell-extension-appindicator"));
}

// Debian's checker, pedantic: no error and no warning. What it only
// mentions (I:, P:) is shown with them, for whoever reads a failure.
void TestPackage::lintian()
{
    const DistCheck::Run check = DistCheck::run(
        "lintian",
        { "--pedantic", "--display-info", "--tag-display-limit", "0", "--fail-on", "error,warning", mDeb },
        240000);
    QStringList rejected;
    for (const QByteArray& line : check.output.split('\n'))
        if (line.startsWith("E: ") || line.startsWith("W: "))
            rejected << QString::fromUtf8(line);
    QVERIFY2(check.code == 0 && rejected.isEmpty(),
             check.output.isEmpty() ? "lintian did not finish" : check.output.constData());
}

// Runs the package's postinst with a udevadm of the row's kind on PATH and a
// USB device tree of the row's making in place of /sys/bus/usb/devices.
void TestPackage::postinst_data()
{
    QTest::addColumn<QString>("udevadm"); // the fake's body; empty: none on PATH
    QTest::addColumn<QStringList>("devices"); // "name vendor product"
    QTest::addColumn<QString>("calls"); // %1: the device tree's folder
    QTest::addColumn<QString>("said"); // what the script prints

    // Two receivers among other USB devices, a hub and an interface (which
    // has no ids of its own).
    const QStringList mixed { "1-1 0615 3000", "1-1:1.0",       "1-2 046d c52b", "1-3 0211 0002",
                              "2-1 0211 0003", "2-2 0618 3000", "usb1 1d6b 0002" };
    const QString trigger = "trigger --action=change --subsystem-match=hidraw --parent-match=%1/";
    QTest::newRow("udev there, receivers plugged in")
        << "echo \"$*\" >>\"$CALLS\"" << mixed
        << "control --reload-rules\n" + trigger + "1-1\n" + trigger + "1-3\n" + trigger + "2-2\n"
        << "";
    QTest::newRow("udev there, every receiver model")
        << "echo \"$*\" >>\"$CALLS\""
        << QStringList { "3-1 0211 0001", "3-2 0211 0002", "3-3 0615 3000", "3-4 0618 3000" }
        << "control --reload-rules\n" + trigger + "3-1\n" + trigger + "3-2\n" + trigger + "3-3\n" + trigger
            + "3-4\n"
        << "";
    QTest::newRow("udev there, no receiver")
        << "echo \"$*\" >>\"$CALLS\"" << QStringList { "1-2 046d c52b", "usb1 1d6b 0002" }
        << "control --reload-rules\n"
        << "";
    QTest::newRow("udev there, no USB at all")
        << "echo \"$*\" >>\"$CALLS\"" << QStringList() << "control --reload-rules\n"
        << "";
    QTest::newRow("a trigger failing")
        << "echo \"$*\" >>\"$CALLS\"; [ \"$1\" = control ] || { echo trigger failed >&2; exit 1; }" << mixed
        << "control --reload-rules\n" + trigger + "1-1\n" + trigger + "1-3\n" + trigger + "2-2\n"
        << "";
    // The reload's failure in one line, its first.
    QTest::newRow("udev failing, as in a container")
        << "echo \"$*\" >>\"$CALLS\"; echo 'Failed to send reload request: No such file or directory' >&2; "
           "echo 'second line' >&2; exit 1"
        << mixed << "control --reload-rules\n"
        << "slidewand: udev did not reload its rules (Failed to send reload request: No such file or "
           "directory); the receivers' access applies from udev's next start\n";
    QTest::newRow("udev failing silently")
        << "echo \"$*\" >>\"$CALLS\"; exit 1" << mixed << "control --reload-rules\n"
        << "slidewand: udev did not reload its rules (udevadm control "
           "failed); the receivers' access applies from udev's next start\n";
    QTest::newRow("no udev") << "" << mixed << ""
                             << "";
}

void TestPackage::postinst()
{
    QFETCH(QString, udevadm);
    QFETCH(QStringList, devices);
    QFETCH(QString, calls);
    QFETCH(QString, said);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString control = dir.filePath("control");
    QCOMPARE(DistCheck::run("dpkg-deb", { "-e", mDeb, control }).code, 0);
    const QString script = control + "/postinst";
    QVERIFY(QFileInfo(script).isExecutable());

    // As in sysfs: the bus folder holds links to the devices' own folders,
    // and udevadm is given the latter.
    const QString sys = QFileInfo(dir.path()).canonicalFilePath() + "/sys";
    const QString tree = sys + "/devices/pci0000:00/0000:00:14.0";
    const QString bus = sys + "/bus/usb/devices";
    QVERIFY(QDir().mkpath(bus));
    for (const QString& device : devices) {
        const QStringList fields = device.split(' ');
        const QString path = tree + "/" + fields.at(0);
        QVERIFY(QDir().mkpath(path));
        QVERIFY(QFile::link(path, bus + "/" + fields.at(0)));
        for (int i = 1; i < fields.size(); ++i) {
            QFile id(path + (i == 1 ? "/idVendor" : "/idProduct"));
            QVERIFY(id.open(QIODevice::WriteOnly));
            id.write(fields.at(i).toUtf8() + "\n");
        }
    }
    // The shipped script, with the stand-in tree in place of the real one.
    QFile shipped(script);
    QVERIFY(shipped.open(QIODevice::ReadOnly));
    QByteArray text = shipped.readAll();
    const QByteArray real = "\nusb_devices=/sys/bus/usb/devices\n";
    QCOMPARE(text.count(real), 1);
    text.replace(real, "\nusb_devices=" + bus.toUtf8() + "\n");
    QFile copy(dir.filePath("postinst"));
    QVERIFY(copy.open(QIODevice::WriteOnly));
    copy.write(text);
    copy.close();

    const QString bin = dir.filePath("bin");
    QVERIFY(QDir().mkpath(bin));
    QVERIFY(QFile::link(QStandardPaths::findExecutable("cat"), bin + "/cat"));
    if (!udevadm.isEmpty()) {
        QFile fake(bin + "/udevadm");
        QVERIFY(fake.open(QIODevice::WriteOnly));
        fake.write("#!/bin/sh\n" + udevadm.toUtf8() + "\n");
        fake.close();
        QVERIFY(fake.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    QProcessEnvironment env;
    env.insert("PATH", bin); // cat and the fake, if any: the system's udevadm stays out of it
    env.insert("CALLS", dir.filePath("calls"));
    const DistCheck::Run run = DistCheck::run("/bin/sh", { copy.fileName(), "configure" }, 30000, env);
    QVERIFY2(run.code == 0, run.output.constData());
    QCOMPARE(QString::fromUtf8(run.output), said);
    QFile made(dir.filePath("calls"));
    QCOMPARE(made.open(QIODevice::ReadOnly) ? QString::fromUtf8(made.readAll()) : QString(), calls.arg(tree));
}

// Packing the same build again, elsewhere, later and under another umask,
// gives the same bytes: every time stamp in the package is the changelog's
// date, not the hour of packing, and no mode follows the umask. (That the build itself is alike is
// scripts/package.sh's part.)
void TestPackage::reproducible()
{
    const DistCheck::Run parsed
        = DistCheck::run("dpkg-parsechangelog", { "-l", SW_CHANGELOG, "-STimestamp" });
    QVERIFY2(parsed.code == 0, parsed.output.constData());
    bool ok = false;
    const qint64 epoch = parsed.output.trimmed().toLongLong(&ok);
    QVERIFY2(ok, parsed.output.constData());

    const QMap<QString, qint64> members = arMembers(mDeb);
    QCOMPARE(members.keys(), QStringList({ "control.tar.gz", "data.tar.gz", "debian-binary" }));
    for (auto it = members.cbegin(); it != members.cend(); ++it)
        QVERIFY2(it.value() == epoch, qPrintable(it.key() + " stamped " + QString::number(it.value())));

    // Every entry of the file tree, in UTC: "drwxr-xr-x root/root 0 2026-12-16 12:00 ./usr/".
    QProcessEnvironment utc = QProcessEnvironment::systemEnvironment();
    utc.insert("TZ", "UTC");
    const DistCheck::Run list = DistCheck::run("dpkg-deb", { "-c", mDeb }, 60000, utc);
    QCOMPARE(list.code, 0);
    const QString stamp = QDateTime::fromSecsSinceEpoch(epoch, Qt::UTC).toString("yyyy-MM-dd HH:mm");
    int entries = 0;
    for (const QByteArray& line : list.output.split('\n')) {
        if (line.isEmpty())
            continue;
        ++entries;
        QVERIFY2(line.simplified().split(' ').mid(3, 2).join(' ') == stamp.toUtf8(), line.constData());
    }
    QVERIFY(entries > DistCheck::expected().size());
    QTemporaryDir control;
    QVERIFY(control.isValid());
    QCOMPARE(DistCheck::run("dpkg-deb", { "-e", mDeb, control.filePath("c") }).code, 0);
    const QStringList controlFiles = DistCheck::under(control.filePath("c"));
    QVERIFY(controlFiles.contains("md5sums"));
    for (const QString& name : controlFiles)
        QVERIFY2(QFileInfo(control.filePath("c/" + name)).lastModified().toSecsSinceEpoch() == epoch,
                 qPrintable(name));

    // Under a umask that closes everything to others: the same bytes.
    QByteArray why;
    const QString again = pack(mScratch.filePath("again"), "077", &why);
    QVERIFY2(!again.isEmpty(), why.constData());
    QCOMPARE(sha256(again), sha256(mDeb));
}

QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
