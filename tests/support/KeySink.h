#pragma once

// The key sink: a window of another process, focused, that prints a line for
// each key it receives ("ready" first), so a test sees what the program types
// into other programs.

#include <QByteArrayList>
#include <QProcess>

class KeySink
{
public:
    explicit KeySink(const QString& program);
    ~KeySink();

    // Starts it; its first line, empty when none came in time.
    QByteArray start(int timeoutMs);
    // The keys it prints until one of them is `key` or the time is up, then
    // those that follow within `settleMs`. The event loop runs meanwhile:
    // what types the keys may need it.
    QByteArrayList keysUntil(const QByteArray& key, int timeoutMs, int settleMs = 0);

private:
    void readKeys(QByteArrayList* keys);

    QString mProgram;
    QProcess mProcess;
};
