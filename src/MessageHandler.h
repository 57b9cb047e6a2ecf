#pragma once

#include <QString>
#include <QtGlobal>

// The process-wide log handler: one line per message appended to
// Log/SlidewandLog.txt, a fresh file each day.
void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message);

// Installs messageHandler and keeps the handler it replaces. The log file's
// place is fixed now; the settings store should exist already. Lines held
// since holdEarlyMessages() go into the log first, with their own times.
void installMessageHandler();

// From now until installMessageHandler(), every message is passed on as
// before (to stderr) and also kept in memory, so that what the start-up says
// before the log's place is known still reaches the log.
void holdEarlyMessages();

// For a launch that ends without starting, beside a copy that owns the log:
// appends the held lines to the log file and stops holding, taking nothing
// over (no fresh day's file, nothing stored in the settings).
void appendHeldMessages();

// The handler that messageHandler replaced; receives every formatted line.
extern QtMessageHandler gPreviousMessageHandler;
