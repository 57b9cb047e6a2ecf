#pragma once

#include <QString>
#include <QStringList>

// Starting another program, detached from this one.
namespace ProcessStart {

// Opens the program file once and runs exactly that open file (through its
// descriptor), so a path swapped for another file meanwhile starts nothing
// else; "/proc/self/fd/<n>" of a HeldFile runs the held file. The started
// program outlives this one and is not its child. True once it runs; false,
// with a log line, when the file cannot be opened or run.
bool startDetached(const QString& program, const QStringList& arguments, const QString& workingDir);

} // namespace ProcessStart
