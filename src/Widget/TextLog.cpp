#include "TextLog.h"

#include <QScrollBar>
#include <QString>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>

namespace TextLog {

void setUp(QTextBrowser* log)
{
    // The document drops its oldest blocks past this count by itself.
    log->document()->setMaximumBlockCount(kMaxLines);
}

void append(QTextBrowser* log, const QString& line)
{
    QScrollBar* bar = log->verticalScrollBar();
    const bool atEnd = bar->value() >= bar->maximum();
    QTextCursor cursor(log->document());
    cursor.movePosition(QTextCursor::End);
    if (!log->document()->isEmpty())
        cursor.insertBlock();
    cursor.insertText(line);
    // Follow the newest line unless the user scrolled back to read.
    if (atEnd)
        bar->setValue(bar->maximum());
}

} // namespace TextLog
