#pragma once

#include "CrashSignals.h"

#include <QString>

// Crash handling: on a fatal signal, a dump in AppPaths::dumpsDir(), three
// log lines, then the process ends by that signal.

// Installs ApplicationCrashHandler for the fatal signals; call once at
// start-up, after the log handler. The dump folder is fixed here.
bool installCrashHandler();

// Writes the dump (signal-safe), then, under a short watchdog, logs
// "ApplicationCrashHandler", the description and the summary line. Returns 1:
// the caller ends the process.
long ApplicationCrashHandler(const CrashReport* info);

// The description of a signal and its si_code; also logged.
void GetExceptionDescription(int signal, int code, QString& text);

// The fuller writer, installed by nothing: restores the cursors, writes a
// dump with the threads, open files and status, and exits with the signal
// number as status.
void crashDumpAndExit(const CrashReport* info);
