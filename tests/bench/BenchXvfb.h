#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// An Xvfb of the given size ("1920x1080"), for benches that measure on a
// screen of their own; its display name, empty when it did not start.
// Without -noreset the server resets each time its last client leaves, and a
// client that connects during the reset (the compositing manager started
// right after a run) is turned away.
inline QString startBenchXvfb(QProcess& server, const QString& size)
{
    server.start(QStringLiteral("Xvfb"),
                 { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                   QStringLiteral("0"), size + QStringLiteral("x24"), QStringLiteral("-nolisten"),
                   QStringLiteral("tcp"), QStringLiteral("-noreset") });
    if (!server.waitForStarted(5000) || !server.waitForReadyRead(10000))
        return QString();
    return QLatin1Char(':') + QString::fromLatin1(server.readLine().trimmed());
}
