/*
 * Replaces Qt's message handler with one that stores the text of each message in a list shared by
 * the whole process. A mutex guards the list, since any thread may log.
 */
#pragma once

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QtGlobal>

// Collects every log line of the process, for tests that check what was logged.
class LogCapture
{
public:
    static void install() { qInstallMessageHandler(&LogCapture::handler); }
    static QStringList lines()
    {
        QMutexLocker lock(&mutex());
        return store();
    }
    static void clear()
    {
        QMutexLocker lock(&mutex());
        store().clear();
    }
    // Counts lines equal to the whole text, not lines containing it.
    static int count(const QString& line) { return lines().count(line); }

private:
    static QMutex& mutex()
    {
        static QMutex m;
        return m;
    }
    static QStringList& store()
    {
        static QStringList s;
        return s;
    }
    static void handler(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        QMutexLocker lock(&mutex());
        store().append(message);
    }
};
