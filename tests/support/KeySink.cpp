/*
 * Runs the key-printing program as a child process and collects its output line by line. start()
 * launches it and returns its first line, and keysUntil() gathers later lines and then kills it,
 * so each start() serves one collection.
 */
#include "KeySink.h"

#include <QElapsedTimer>
#include <QTest>

KeySink::KeySink(const QString& program)
    : mProgram(program)
{
    mProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
}

KeySink::~KeySink()
{
    if (mProcess.state() != QProcess::NotRunning) {
        mProcess.kill();
        mProcess.waitForFinished();
    }
}

QByteArray KeySink::start(int timeoutMs)
{
    mProcess.start(mProgram, QStringList());
    if (!mProcess.waitForStarted())
        return {};
    QElapsedTimer wait;
    wait.start();
    // Polls with qWait so that events are still handled; canReadLine() holds back a line until its
    // newline has come.
    while (!mProcess.canReadLine() && wait.elapsed() < timeoutMs)
        QTest::qWait(20);
    return mProcess.canReadLine() ? mProcess.readLine().trimmed() : QByteArray();
}

void KeySink::readKeys(QByteArrayList* keys)
{
    while (mProcess.canReadLine())
        keys->append(mProcess.readLine().trimmed());
}

QByteArrayList KeySink::keysUntil(const QByteArray& key, int timeoutMs, int settleMs)
{
    QByteArrayList keys;
    QElapsedTimer wait;
    wait.start();
    while (!keys.contains(key) && wait.elapsed() < timeoutMs) {
        QTest::qWait(20);
        readKeys(&keys);
    }
    // Catches keys that arrive after the awaited one, such as unwanted repeats.
    if (settleMs > 0) {
        QTest::qWait(settleMs);
        readKeys(&keys);
    }
    mProcess.kill();
    mProcess.waitForFinished();
    return keys;
}
