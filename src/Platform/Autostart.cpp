#include "Autostart.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QStandardPaths>

namespace Autostart {

namespace {

// The general escapes of a string value: "\s", "\n", "\t", "\r", "\\".
QString escapeString(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString unescapeString(const QString& text)
{
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\\') || i + 1 == text.size()) {
            out += c;
            continue;
        }
        const QChar next = text.at(++i);
        switch (next.unicode()) {
        case 's':
            out += QLatin1Char(' ');
            break;
        case 'n':
            out += QLatin1Char('\n');
            break;
        case 't':
            out += QLatin1Char('\t');
            break;
        case 'r':
            out += QLatin1Char('\r');
            break;
        case '\\':
            out += QLatin1Char('\\');
            break;
        default:
            out += c;
            out += next;
        }
    }
    return out;
}

// The keys of the entry's main group, as written.
QHash<QString, QString> readMainGroup()
{
    QHash<QString, QString> keys;
    QFile file(entryPath());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    bool inMainGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        if (inMainGroup && eq >= 0)
            keys.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    return keys;
}

} // namespace

QString entryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/autostart/") + QStringLiteral(SLIDEWAND_APP_ID ".desktop");
}

QString execValue(const QString& program)
{
    // Always quoted, so blanks and shell characters stay part of the path;
    // inside quotes ", `, $ and \ take a backslash; % is doubled. The general
    // string escapes come on top, so a literal backslash becomes four.
    QString quoted = QStringLiteral("\"");
    for (const QChar c : program) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%');
        quoted += c;
    }
    quoted += QLatin1Char('"');
    return escapeString(quoted);
}

QString programFromExec(const QString& value)
{
    const QString exec = unescapeString(value).trimmed();
    QString program;
    int i = 0;
    if (exec.startsWith(QLatin1Char('"'))) {
        for (i = 1; i < exec.size(); ++i) {
            const QChar c = exec.at(i);
            if (c == QLatin1Char('"'))
                break;
            if (c == QLatin1Char('\\') && i + 1 < exec.size())
                program += exec.at(++i);
            else
                program += c;
        }
    } else {
        program = exec.section(QLatin1Char(' '), 0, 0);
    }
    program.replace(QLatin1String("%%"), QLatin1String("%"));
    return program;
}

QString readProgram()
{
    const QHash<QString, QString> keys = readMainGroup();
    if (keys.value(QStringLiteral("Hidden")) == QLatin1String("true"))
        return QString();
    return programFromExec(keys.value(QStringLiteral("Exec")));
}

QString readTryExec()
{
    return unescapeString(readMainGroup().value(QStringLiteral("TryExec")));
}

bool writeProgram(const QString& program)
{
    const QString path = entryPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The launcher's id and icon, so the desktop shows the login entry as the same program.
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=Slidewand\n"
                                  "Icon=" SLIDEWAND_APP_ID "\nTerminal=false\n");
    if (program.isEmpty())
        text += QStringLiteral("Exec=\nHidden=true\n");
    // Once the program is gone the desktop skips the entry instead of
    // failing to start it at every login.
    else
        text += QStringLiteral("Exec=%1\nTryExec=%2\n").arg(execValue(program), escapeString(program));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
        qDebug() << "Autostart: cannot write" << path << file.errorString();
        return false;
    }
    // Earlier versions named the entry after the program; left, it would start a second copy.
    QFile::remove(QFileInfo(path).absolutePath() + QStringLiteral("/Slidewand.desktop"));
    return true;
}

} // namespace Autostart
