#pragma once

// What an install puts where, relative to the install root (DESTDIR), for
// prefix /usr: the same list for cmake --install and for the Debian package;
// and the outside tools that build and check them.

#include <QDir>
#include <QDirIterator>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace DistCheck {

struct Run
{
    int code = -1; // -1: not found, not started or not ended in time
    QByteArray output; // stdout and stderr together
};

// Runs a tool found on PATH (scripts/install-deps.sh installs them).
inline Run run(const QString& tool, const QStringList& args, int timeoutMs = 60000,
               const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    Run result;
    const QString path = QDir::isAbsolutePath(tool) ? tool : QStandardPaths::findExecutable(tool);
    if (path.isEmpty()) {
        result.output = tool.toUtf8() + " not found (scripts/install-deps.sh installs it)";
        return result;
    }
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(path, args);
    if (process.waitForFinished(timeoutMs) && process.exitStatus() == QProcess::NormalExit)
        result.code = process.exitCode();
    else
        process.kill();
    result.output = process.readAll();
    return result;
}

// Where cmake --install puts the udev rule: under the prefix, unless the
// build names an absolute folder.
inline QString udevRulesDir()
{
    const QString dir = QStringLiteral(SW_UDEV_RULES_DIR);
    return QDir::isAbsolutePath(dir) ? dir.mid(1) : QStringLiteral("usr/") + dir;
}

// The package keeps it under /usr, where udev reads it on a merged /usr and a
// split one alike; lintian rejects the /lib alias.
inline QString packageUdevRulesDir()
{
    return QStringLiteral("usr/lib/udev/rules.d");
}

inline QStringList expected(const QString& rulesDir = udevRulesDir())
{
    const QString id = QStringLiteral(SW_APP_ID);
    QStringList files { QStringLiteral("usr/bin/Slidewand"),
                        QStringLiteral("usr/bin/slidewand"),
                        QStringLiteral("usr/share/man/man1/Slidewand.1.gz"),
                        QStringLiteral("usr/share/man/man1/slidewand.1.gz"),
                        QStringLiteral("usr/share/doc/slidewand/copyright"),
                        QStringLiteral("usr/share/doc/slidewand/changelog.gz"),
                        rulesDir + QStringLiteral("/70-slidewand.rules"),
                        QStringLiteral("usr/share/applications/") + id + QStringLiteral(".desktop"),
                        QStringLiteral("usr/share/metainfo/") + id + QStringLiteral(".metainfo.xml"),
                        QStringLiteral("usr/share/icons/hicolor/scalable/apps/") + id
                            + QStringLiteral(".svg"),
                        QStringLiteral("usr/share/icons/hicolor/48x48/apps/") + id + QStringLiteral(".png") };
    // Every file of the source's res/, in share/slidewand.
    const QDir res(QStringLiteral(SW_SOURCE_RES));
    QDirIterator it(res.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QStringLiteral("usr/share/slidewand/") + res.relativeFilePath(it.next());
    files.sort();
    return files;
}

// The lower-case command and manual page, links to the program's own.
inline QMap<QString, QString> links()
{
    return { { QStringLiteral("usr/bin/slidewand"), QStringLiteral("Slidewand") },
             { QStringLiteral("usr/share/man/man1/slidewand.1.gz"), QStringLiteral("Slidewand.1.gz") } };
}

// The 21 functions of the HID library, sorted: all that the program exports.
inline QStringList hidFunctions()
{
    return QStringLiteral(
               "hid_close hid_enumerate hid_error hid_exit hid_free_enumeration hid_get_feature_report "
               "hid_get_indexed_string hid_get_input_report_length hid_get_manufacturer_string "
               "hid_get_output_report_length hid_get_product_string hid_get_serial_number_string "
               "hid_init hid_open hid_open_path hid_read hid_read_timeout hid_send_feature_report "
               "hid_set_event hid_set_nonblocking hid_write")
        .split(' ');
}

// What an executable's dynamic symbol table defines, "T hid_init" each, sorted.
inline QStringList exportedSymbols(const QString& file)
{
    QStringList symbols;
    const Run nm = run(QStringLiteral("nm"), { "-D", "--defined-only", file });
    // "0000000000012340 T hid_init"
    for (const QByteArray& line : nm.output.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() == 3)
            symbols << QString::fromUtf8(fields.at(1) + ' ' + fields.at(2)).section('@', 0, 0);
    }
    symbols.sort();
    return nm.code == 0 ? symbols : QStringList { QString::fromUtf8(nm.output) };
}

// The HID functions as exportedSymbols() lists them.
inline QStringList hidExports()
{
    QStringList symbols;
    for (const QString& name : hidFunctions())
        symbols << QStringLiteral("T ") + name;
    return symbols;
}

// Every file below `root`, relative to it (links included).
inline QStringList under(const QString& root)
{
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(root).relativeFilePath(it.next());
    files.sort();
    return files;
}

} // namespace DistCheck
