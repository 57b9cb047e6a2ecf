#include "MessageHandler.h"

#include "AppPaths.h"
#include "DataManager.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QTextStream>

QtMessageHandler gPreviousMessageHandler = nullptr;

namespace {

QMutex& logMutex()
{
    static QMutex mutex;
    return mutex;
}

// Set once by installMessageHandler; read under the log mutex.
QString& logFilePath()
{
    static QString path;
    return path;
}

QString levelWord(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return QStringLiteral("Debug:");
    case QtWarningMsg:
        return QStringLiteral("Warning:");
    case QtCriticalMsg:
        return QStringLiteral("Critical:");
    case QtFatalMsg:
        return QStringLiteral("Fatal:");
    default:
        return QString();
    }
}

// The day whose fresh file this handler has started but not yet stored;
// until it is stored the old day in the store must not start another file.
QString& pendingDay()
{
    static QString day;
    return day;
}

// Set while this thread holds the log mutex.
thread_local bool tHoldsLog = false;

struct HoldFlag
{
    HoldFlag() { tHoldsLog = true; }
    ~HoldFlag() { tHoldsLog = false; }
};

void appendLine(const QString& path, const QString& line)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        // No codec: the locale's 8-bit encoding, no byte-order mark.
        QTextStream stream(&file);
        stream << line << "\r\n";
        stream.flush();
        file.close();
    }
}

} // namespace

void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // One multi-argument arg(): placeholders inside the message stay as they are.
    const auto format = [&] {
        return QStringLiteral("%1 %2 %3 %4")
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")),
                 levelWord(type), QString(), message);
    };
    QString line;
    if (tHoldsLog) {
        // Raised by this handler's own work while it holds the log: the lock
        // is this thread's already, and the day has just been checked.
        line = format();
        appendLine(logFilePath(), line);
    } else {
        QString newDay;
        {
            QMutexLocker lock(&logMutex());
            const HoldFlag hold;
            QString& path = logFilePath();
            if (path.isEmpty())
                path = AppPaths::logFile();
            const QString folder = QFileInfo(path).absolutePath();
            if (!QDir(folder).exists())
                QDir().mkpath(folder);

            const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
            QString& pending = pendingDay();
            if (pending != today
                && DataManager::instance()->value(QStringLiteral("LogDate")).toString() != today) {
                QFile::remove(path);
                pending = today;
                newDay = today;
            } else {
                line = format();
                appendLine(path, line);
            }
        }
        if (!newDay.isEmpty()) {
            // Stored without the log lock, before the day's first line: the
            // store's write may log, and a thread inside that write may be
            // waiting for the lock.
            DataManager::instance()->setValue(QStringLiteral("LogDate"), newDay);
            QMutexLocker lock(&logMutex());
            const HoldFlag hold;
            if (pendingDay() == newDay)
                pendingDay().clear();
            line = format();
            appendLine(logFilePath(), line);
        }
    }
    if (gPreviousMessageHandler)
        gPreviousMessageHandler(type, context, line);
}

void installMessageHandler()
{
    {
        QMutexLocker lock(&logMutex());
        logFilePath() = AppPaths::logFile();
    }
    const QtMessageHandler previous = qInstallMessageHandler(messageHandler);
    // Installing twice must not make the handler call itself.
    if (previous != messageHandler)
        gPreviousMessageHandler = previous;
}
