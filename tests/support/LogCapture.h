#pragma once

#include <QStringList>
#include <QtGlobal>

// Keeps the text of every message logged while it is installed, and passes
// each on to the handler it replaced.
namespace LogCapture {

inline QStringList& lines()
{
    static QStringList kept;
    return kept;
}

inline QtMessageHandler& previous()
{
    static QtMessageHandler handler = nullptr;
    return handler;
}

inline void keep(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    lines().append(message);
    if (previous())
        previous()(type, context, message);
}

inline void install()
{
    previous() = qInstallMessageHandler(keep);
}

} // namespace LogCapture
