#pragma once

#include <QString>
#include <QtGlobal>

// The process-wide log handler: one line per message appended to
// Log/SlidewandLog.txt, a fresh file each day.
void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message);

// Installs messageHandler and keeps the handler it replaces. The log file's
// place is fixed now; the settings store should exist already.
void installMessageHandler();

// The handler that messageHandler replaced; receives every formatted line.
extern QtMessageHandler gPreviousMessageHandler;
