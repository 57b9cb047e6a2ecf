#pragma once

#include <QFile>
#include <QString>

// VmRSS of a /proc/<pid>/status file, in MiB; -1 when it can't be read.
inline double residentMib(const QString& statusFile)
{
    QFile status(statusFile);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}
