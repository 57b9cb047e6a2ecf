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
#include <QVector>

#include <cstdio>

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

QString formatLine(const QDateTime& when, QtMsgType type, const QString& message)
{
    // One multi-argument arg(): placeholders inside the message stay as they are.
    return QStringLiteral("%1 %2 %3 %4")
        .arg(when.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")), levelWord(type), QString(), message);
}

struct HeldMessage
{
    QDateTime when;
    QtMsgType type;
    QString message;
};

QMutex& heldMutex()
{
    static QMutex mutex;
    return mutex;
}

// Lines said before the log was open; bounded, as a start that never opens
// the log must not grow without end.
QVector<HeldMessage>& heldMessages()
{
    static QVector<HeldMessage> held;
    return held;
}

constexpr int kMaxHeld = 1000;

QtMessageHandler gBeforeHolding = nullptr;

void holdingHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    {
        QMutexLocker lock(&heldMutex());
        if (heldMessages().size() < kMaxHeld)
            heldMessages().append({ QDateTime::currentDateTime(), type, message });
    }
    if (gBeforeHolding) {
        gBeforeHolding(type, context, message);
    } else {
        // What Qt's own handler prints.
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
        std::fflush(stderr);
    }
}

QVector<HeldMessage> takeHeldMessages()
{
    QMutexLocker lock(&heldMutex());
    QVector<HeldMessage> held;
    held.swap(heldMessages());
    return held;
}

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

// Writes one line into the log, starting the day's fresh file as needed.
QString logLine(QtMsgType type, const QString& message, const QDateTime& when)
{
    const auto format = [&] {
        return formatLine(when, type, message);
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
    return line;
}

} // namespace

void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const QString line = logLine(type, message, QDateTime::currentDateTime());
    if (gPreviousMessageHandler)
        gPreviousMessageHandler(type, context, line);
}

void installMessageHandler()
{
    {
        QMutexLocker lock(&logMutex());
        logFilePath() = AppPaths::logFile();
    }
    QtMessageHandler previous = qInstallMessageHandler(messageHandler);
    // Held lines went to the handler before already.
    if (previous == holdingHandler)
        previous = gBeforeHolding;
    // Installing twice must not make the handler call itself.
    if (previous != messageHandler)
        gPreviousMessageHandler = previous;
    for (const HeldMessage& held : takeHeldMessages())
        logLine(held.type, held.message, held.when);
}

void holdEarlyMessages()
{
    const QtMessageHandler previous = qInstallMessageHandler(holdingHandler);
    if (previous != holdingHandler)
        gBeforeHolding = previous;
}

void appendHeldMessages()
{
    const QtMessageHandler previous = qInstallMessageHandler(gBeforeHolding);
    if (previous != holdingHandler) {
        qInstallMessageHandler(previous); // not holding: nothing to add
        return;
    }
    const QVector<HeldMessage> held = takeHeldMessages();
    if (held.isEmpty())
        return;
    const QString path = AppPaths::logFile();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QMutexLocker lock(&logMutex());
    for (const HeldMessage& line : held)
        appendLine(path, formatLine(line.when, line.type, line.message));
}
