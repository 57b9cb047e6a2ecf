#pragma once

class QString;
class QTextBrowser;

// A text browser used as a line log: lines are taken as plain text (a line
// that looks like markup is shown as it is) and only the newest lines are
// kept, so a log left open for hours stays small.
namespace TextLog {

constexpr int kMaxLines = 5000;

void setUp(QTextBrowser* log);
void append(QTextBrowser* log, const QString& line);

} // namespace TextLog
