#pragma once

#include <QString>
#include <QtGlobal>

#include <cstdio>

// The benches print their figures on stdout; the debug lines of the code
// they run (every key, every request) would only bury them. Warnings and the
// benches' own complaints still reach stderr.
inline void quietBenchLog()
{
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtDebugMsg || type == QtInfoMsg)
            return;
        std::fprintf(stderr, "%s\n", qPrintable(message));
    });
}
