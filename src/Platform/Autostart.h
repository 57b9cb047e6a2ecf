#pragma once

#include <QString>

// Start at login through an XDG autostart entry of our own,
// $XDG_CONFIG_HOME/autostart/<SLIDEWAND_APP_ID>.desktop, named and drawn like
// the installed launcher.
namespace Autostart {

QString entryPath();

// The program our entry starts; empty when there is no entry, it is
// switched off (Hidden=true) or it names no program.
QString readProgram();

// The entry's TryExec, the program whose absence makes the desktop skip it;
// empty where it has none (entries of earlier versions).
QString readTryExec();

// Writes our entry to start `program`, or, for an empty one, an entry that is
// switched off. false (and one log line) when the file cannot be written.
bool writeProgram(const QString& program);

// Exec value of an entry that starts `program` with no arguments, quoted and
// escaped as desktop entries require, and the program named by an Exec value.
QString execValue(const QString& program);
QString programFromExec(const QString& value);

} // namespace Autostart
