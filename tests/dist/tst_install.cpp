// The program installed the way a user installs it from source (cmake
// --install, prefix /usr, into a scratch DESTDIR): the files a Linux desktop
// expects, each where it looks for it and valid by its own checker, and the
// installed executable docking in a real tray while it reads its files from
// share/slidewand, and exporting to the libraries it loads only the HID
// functions.

#include "Autostart.h"
#include "DistCheck.h"
#include "ProgramRig.h"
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
    // login and the launcher are named by it.
    for (const QByteArray& line : check.output.split('\n'))
        QVERIFY2(!QRegularExpression("^[EWI]: ").match(QString::fromUtf8(line)).hasMatch(), line.constData());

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
// which the libraries it loads look up by name, and none of the program's
// own code: nothing loaded later binds to, or shadows, the program's insides.
void TestInstall::exportedSymbols()
{
    // The 21 functions of the HID library, sorted.
    const QStringList hid
        = QStringLiteral(
              "hid_close hid_enumerate hid_error hid_exit hid_free_enumeration hid_get_feature_report "
              "hid_get_indexed_string hid_get_input_report_length hid_get_manufacturer_string "
              "hid_get_output_report_length hid_get_product_string hid_get_serial_number_string hid_init "
              "hid_open hid_open_path hid_read hid_read_timeout hid_send_feature_report hid_set_event "
              "hid_set_nonblocking hid_write")
              .split(' ');
    const QString program = installed("bin/Slidewand");
    // "0000000000012340 T hid_init": name by type.
    const auto defined = [](const QString& file) {
        QMultiMap<QByteArray, QString> byType;
        const DistCheck::Run symbols = DistCheck::run("nm", { "-D", "--defined-only", file });
        for (const QByteArray& line : symbols.output.split('\n')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() == 3)
                byType.insert(fields.at(1), QString::fromUtf8(fields.at(2)).section('@', 0, 0));
        }
        return byType;
    };
    const QMultiMap<QByteArray, QString> own = defined(program);
    QStringList functions = own.values("T");
    functions.sort();
    QCOMPARE(functions, hid);

    // Beside them only what the linker adds: its markers, and the symbols
    // the program shares with a library it links, so that both use one copy
    // (inline code and type information that both define, data the library
    // owns and the program reads directly).
    QSet<QString> shared { "_IO_stdin_used", "__bss_start", "_edata", "_end" };
    const DistCheck::Run libraries = DistCheck::run("ldd", { program });
    QCOMPARE(libraries.code, 0);
    for (const QByteArray& line : libraries.output.split('\n')) {
        // "\tlibQt5Core.so.5 => /lib/x86_64-linux-gnu/libQt5Core.so.5 (0x...)"
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() == 4 && fields.at(1) == "=>") {
            const QList<QString> names = defined(QString::fromUtf8(fields.at(2))).values();
            shared.unite(QSet<QString>(names.cbegin(), names.cend()));
        }
    }
    QStringList unexplained;
    for (auto it = own.cbegin(); it != own.cend(); ++it)
        if (!hid.contains(it.value()) && !shared.contains(it.value()))
            unexplained << it.key() + " " + it.value();
    QVERIFY2(unexplained.isEmpty(),
             qPrintable(unexplained.mid(0, 20).join('\n')
                        + QStringLiteral("\n(%1 in all)").arg(unexplained.size())));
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
