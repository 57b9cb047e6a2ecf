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

} // namespace

void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    QString line;
    {
        QMutexLocker lock(&logMutex());
        // One multi-argument arg(): placeholders inside the message stay as they are.
        line = QStringLiteral("%1 %2 %3 %4")
                   .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")),
                        levelWord(type), QString(), message);

        QString& path = logFilePath();
        if (path.isEmpty())
            path = AppPaths::logFile();
        const QString folder = QFileInfo(path).absolutePath();
        if (!QDir(folder).exists())
            QDir().mkpath(folder);

        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        DataManager* store = DataManager::instance();
        if (store->value(QStringLiteral("LogDate")).toString() != today) {
            QFile::remove(path);
            store->setValue(QStringLiteral("LogDate"), today);
        }

        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Append)) {
            // No codec: the locale's 8-bit encoding, no byte-order mark.
            QTextStream stream(&file);
            stream << line << "\r\n";
            stream.flush();
            file.close();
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
