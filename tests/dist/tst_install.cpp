// The program installed the way a user installs it from source (cmake
// --install, prefix /usr, into a scratch DESTDIR): the files a Linux desktop
// expects, each where it looks for it and valid by its own checker, and the
// installed executable docking in a real tray while it reads its files from
// share/slidewand, and exporting to the libraries it loads only the HID
// functions.

#include "Autostart.h"
#include "DistCheck.h"
#include "ProgramRig.h"
#include "TopWindows.h"
#include "TrayHost.h"

#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

const QString kId = QStringLiteral(SW_APP_ID);

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The keys of a desktop entry's main group.
QMap<QString, QString> desktopKeys(const QString& path)
{
    QMap<QString, QString> keys;
    bool inMain = false;
    for (const QString& line : QString::fromUtf8(readAll(path)).split('\n')) {
        if (line.startsWith('['))
            inMain = line == QLatin1String("[Desktop Entry]");
        else if (inMain && line.contains('='))
            keys.insert(line.section('=', 0, 0), line.section('=', 1));
    }
    return keys;
}

// What xprop says of a window's properties.
QString xprop(const QString& window, const QStringList& properties)
{
    return QString::fromUtf8(DistCheck::run("xprop", QStringList { "-id", window } + properties).output);
}

// The shown top-level windows of a process, by their _NET_WM_PID.
QStringList programWindows(qint64 pid)
{
    QStringList windows;
    for (const TopWindow& window : TopWindows::viewable()) {
        const QString id = QString::number(window.id);
        if (!window.overrideRedirect
            && xprop(id, { "_NET_WM_PID" }).contains(QStringLiteral(" = %1\n").arg(pid)))
            windows << id;
    }
    return windows;
}

} // namespace

class TestInstall : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void layout();
    void desktopEntry();
    void metainfo();
    void icons();
    void exportedSymbols();
    void installedProgramDocksInTheTray();
    void windowClassWhateverTheName_data();
    void windowClassWhateverTheName();
    void installedProgramAuthenticatesTheRemote();

private:
    QString installed(const QString& path) const { return mRoot.filePath(QStringLiteral("usr/") + path); }
    QString logFile() const { return mRig.home() + QStringLiteral("/Log/SlidewandLog.txt"); }

    QTemporaryDir mRoot;
    TrayHost mTray;
    ProgramRig mRig;
};

void TestInstall::initTestCase()
{
    QVERIFY(mRoot.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DESTDIR"), mRoot.path());
    const DistCheck::Run install = DistCheck::run(
        QStringLiteral(SW_CMAKE), { "--install", SW_BUILD_DIR, "--prefix", "/usr" }, 120000, env);
    QVERIFY2(install.code == 0, install.output.constData());
}

void TestInstall::cleanupTestCase()
{
    mRig.stop();
    mTray.stop();
}

// Exactly the expected files: nothing left in bin/ but the program (no res/
// beside it), nothing of the tests or the build tools.
void TestInstall::layout()
{
    QCOMPARE(DistCheck::under(mRoot.path()), DistCheck::expected());
    QVERIFY(QFileInfo(installed("bin/Slidewand")).isExecutable());
    const QMap<QString, QString> links = DistCheck::links();
    for (auto it = links.cbegin(); it != links.cend(); ++it) {
        const QString link = mRoot.filePath(it.key());
        QVERIFY2(QFileInfo(link).isSymLink(), qPrintable(it.key()));
        QCOMPARE(QFileInfo(link).symLinkTarget(), QFileInfo(link).absolutePath() + "/" + it.value());
    }
    const QDir res(QStringLiteral(SW_SOURCE_RES));
    for (const QString& name : res.entryList(QDir::Files))
        QCOMPARE(readAll(installed("share/slidewand/") + name), readAll(res.filePath(name)));
}

void TestInstall::desktopEntry()
{
    const QString entry = installed("share/applications/") + kId + ".desktop";
    const DistCheck::Run check = DistCheck::run("desktop-file-validate", { entry });
    QVERIFY2(check.code == 0 && check.output.isEmpty(), check.output.constData());

    const QMap<QString, QString> keys = desktopKeys(entry);
    // Exec names the installed program, found on PATH under the prefix.
    QVERIFY2(QFileInfo(installed("bin/") + keys.value("Exec")).isExecutable(),
             qPrintable(keys.value("Exec")));
    QCOMPARE(keys.value("Icon"), kId);
    QCOMPARE(keys.value("Name"), QStringLiteral("Slidewand"));
    QCOMPARE(keys.value("Terminal"), QStringLiteral("false"));
    // What docks and task bars match a window to: the class its WM_CLASS
    // carries (installedProgramDocksInTheTray reads it off the window).
    QCOMPARE(keys.value("StartupWMClass"), QStringLiteral("Slidewand"));
    QVERIFY(keys.value("Categories").split(';').contains("Office"));
    QVERIFY(!keys.value("Comment").isEmpty());
    const QString chinese = keys.value("Comment[zh_CN]");
    QVERIFY(std::any_of(chinese.cbegin(), chinese.cend(), [](QChar c) { return c.unicode() >= 0x4e00; }));
}

void TestInstall::metainfo()
{
    const QString file = installed("share/metainfo/") + kId + ".metainfo.xml";
    const DistCheck::Run check
        = DistCheck::run("appstreamcli", { "validate", "--pedantic", "--no-net", file });
    QVERIFY2(check.code == 0, check.output.constData());
    // Pedantic notes (P:) only: the id's capitals stay, since the start at
    // login and the launcher are named by it. <developer_name> is what
    // appstream 0.16 reads (it knows no <developer>); appstream 1.0 still
    // reads it and notes it as deprecated, which is accepted from 1.0 on.
    const DistCheck::Run appstream = DistCheck::run("appstreamcli", { "--version" });
    const QRegularExpressionMatch number
        = QRegularExpression("(\\d+)\\.\\d+").match(QString::fromUtf8(appstream.output));
    QVERIFY2(number.hasMatch(), appstream.output.constData());
    QStringList accepted;
    if (number.captured(1).toInt() >= 1)
        accepted = QStringList { "developer-name-tag-deprecated", "developer-info-missing" };
    const QRegularExpression note("^[EWI]: [^:]*:(?:(?:\\d+|~):)? *(\\S+)");
    for (const QByteArray& line : check.output.split('\n')) {
        const QRegularExpressionMatch found = note.match(QString::fromUtf8(line));
        QVERIFY2(!found.hasMatch() || (line.startsWith("I: ") && accepted.contains(found.captured(1))),
                 line.constData());
    }

    QString id, launchable, version;
    QStringList summaryLanguages;
    QStringList modaliases;
    QXmlStreamReader xml(readAll(file));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringRef name = xml.name();
        if (name == QLatin1String("id"))
            id = xml.readElementText();
        else if (name == QLatin1String("launchable"))
            launchable = xml.readElementText();
        else if (name == QLatin1String("release"))
            version = xml.attributes().value("version").toString();
        else if (name == QLatin1String("summary"))
            summaryLanguages << xml.attributes().value("xml:lang").toString();
        else if (name == QLatin1String("modalias"))
            modaliases << xml.readElementText();
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(id, kId);
    // The launcher it describes is the one installed beside it.
    QCOMPARE(launchable, kId + ".desktop");
    QVERIFY(QFile::exists(installed("share/applications/") + launchable));
    QCOMPARE(version, QStringLiteral(SW_VERSION));
    QCOMPARE(summaryLanguages, QStringList({ "", "zh_CN" }));

    // A software centre offers the program for exactly the receivers the
    // installed udev rule opens to the user (the ids in capitals, as
    // modaliases spell them).
    QStringList ruled;
    const QRegularExpression ids(
        R"re(ATTRS\{idVendor\}=="([0-9a-fA-F]{4})".*ATTRS\{idProduct\}=="([0-9a-fA-F]{4})")re");
    for (const QString& line :
         QString::fromUtf8(readAll(mRoot.filePath(DistCheck::udevRulesDir() + "/70-slidewand.rules")))
             .split('\n')) {
        const QRegularExpressionMatch match = ids.match(line);
        if (!line.startsWith('#') && match.hasMatch())
            ruled << "usb:v" + match.captured(1).toUpper() + "p" + match.captured(2).toUpper() + "d*";
    }
    QCOMPARE(ruled.size(), 4);
    QCOMPARE(modaliases, ruled);
}

// The scalable icon renders, and the 48x48 one is that drawing, not a stale copy.
void TestInstall::icons()
{
    QSvgRenderer svg(installed("share/icons/hicolor/scalable/apps/") + kId + ".svg");
    QVERIFY(svg.isValid());
    QImage drawn(48, 48, QImage::Format_ARGB32);
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    svg.render(&painter);
    painter.end();

    const QString pngPath = installed("share/icons/hicolor/48x48/apps/") + kId + ".png";
    const QImage png(pngPath);
    QCOMPARE(png.size(), QSize(48, 48));
    QCOMPARE(png.convertToFormat(QImage::Format_ARGB32), drawn);
    QVERIFY(!QIcon(pngPath).pixmap(48).isNull());
}

// The executable's dynamic symbol table holds the HID library's functions,
// which the libraries it loads look up by name, and nothing else: none of
// the program's own code, nor what it shares with a library it links, so
// that nothing loaded later binds to, or shadows, the program's insides.
void TestInstall::exportedSymbols()
{
    QCOMPARE(DistCheck::exportedSymbols(installed("bin/Slidewand")), DistCheck::hidExports());
}

void TestInstall::installedProgramDocksInTheTray()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY(mTray.start());
    // The installed icon, shown by this process, marks the tray's first place
    // (and looks like the program's own icon there), then leaves it.
    QSystemTrayIcon probe(QIcon(installed("share/icons/hicolor/48x48/apps/") + kId + ".png"));
    probe.show();
    QVERIFY(mTray.learnFirstPlace(&probe, true));

    QVERIFY(!QFileInfo::exists(installed("bin/res")));
    const QString program = installed("bin/Slidewand");
    mRig.runInPlace(program);
    QVERIFY(mRig.start());
    QTRY_VERIFY_WITH_TIMEOUT(mTray.showsOurIcon(), 30000);
    QCOMPARE(mRig.process().state(), QProcess::Running);

    // Its shown window: the class the launcher names, and an icon of its own.
    QStringList windows;
    QTRY_VERIFY_WITH_TIMEOUT(!(windows = programWindows(mRig.process().processId())).isEmpty(), 30000);
    for (const QString& window : windows) {
        const QString text = xprop(window, { "WM_CLASS", "_NET_WM_ICON" });
        QVERIFY2(
            text.contains(
                "WM_CLASS(STRING) = \"Slidewand\", \""
                + desktopKeys(installed("share/applications/") + kId + ".desktop").value("StartupWMClass")
                + "\"\n"),
            qPrintable(text));
        QVERIFY2(QRegularExpression("_NET_WM_ICON\\(CARDINAL\\) = \\s*Icon \\((16|32|48|64) x \\1\\)")
                     .match(text)
                     .hasMatch(),
                 qPrintable(text.left(300)));
    }

    const QByteArray shipped = "shipped files: " + installed("share/slidewand").toUtf8() + "\r\n";
    QTRY_VERIFY_WITH_TIMEOUT(readAll(logFile()).contains("shipped files: "), 10000);
    QVERIFY2(readAll(logFile()).contains(shipped), readAll(logFile()).constData());
    // A first start turns the start at login on: the entry starts this very
    // installed program, under the launcher's id.
    QTRY_COMPARE_WITH_TIMEOUT(Autostart::readProgram(), program, 10000);
    QVERIFY(Autostart::entryPath().endsWith("/autostart/" + kId + ".desktop"));
    QCOMPARE(desktopKeys(Autostart::entryPath()).value("Icon"), kId);
    mRig.stop();
}

void TestInstall::windowClassWhateverTheName_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("Slidewand") << "bin/Slidewand";
    QTest::newRow("slidewand, the link") << "bin/slidewand";
}

// Docks match the launcher's StartupWMClass to the windows' class, which
// stays the same whichever of the two commands started the program; the
// instance part is the command's name, as the X conventions have it.
void TestInstall::windowClassWhateverTheName()
{
    QFETCH(QString, command);
    const QString wmClass
        = desktopKeys(installed("share/applications/") + kId + ".desktop").value("StartupWMClass");
    QCOMPARE(wmClass, QStringLiteral("Slidewand"));
    ProgramRig rig;
    rig.runInPlace(installed(command));
    QVERIFY(rig.start());
    QStringList windows;
    QTRY_VERIFY_WITH_TIMEOUT(!(windows = programWindows(rig.process().processId())).isEmpty(), 30000);
    for (const QString& window : windows) {
        const QString text = xprop(window, { "WM_CLASS" });
        QCOMPARE(text,
                 QStringLiteral("WM_CLASS(STRING) = \"%1\", \"%2\"\n")
                     .arg(QFileInfo(command).fileName(), wmClass));
    }
    rig.stop();
}

// A simulated remote behind the fake bridge, put beside the installed program,
// authenticates only against the values of share/slidewand/device-auth.ini.
void TestInstall::installedProgramAuthenticatesTheRemote()
{
    QVERIFY(QFile::copy(QCoreApplication::applicationDirPath() + "/libRavelink.so",
                        installed("bin/libRavelink.so")));
    mRig.runInPlace(installed("bin/Slidewand"));
    QVERIFY(mRig.listenForRemote());
    QVERIFY(mRig.start());
    QTRY_VERIFY_WITH_TIMEOUT(readAll(logFile()).contains("onDeviceAuthResult : "), 30000);
    const QByteArray log = readAll(logFile());
    QVERIFY2(log.contains("onDeviceAuthResult : 1\r\n") && !log.contains("onDeviceAuthResult : 0"),
             log.constData());
    QCOMPARE(mRig.process().state(), QProcess::Running);
    mRig.stop();
}

QTEST_MAIN(TestInstall)
#include "tst_install.moc"
