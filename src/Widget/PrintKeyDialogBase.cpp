/*
 * Writes key events as lines into the log that a derived dialog hands to initLog(); until then, or
 * with a null log, printing and clearing do nothing.
 */
#include "PrintKeyDialogBase.h"

#include "DialogSupport.h"
#include "TextLog.h"

#include <QTextBrowser>

PrintKeyDialogBase::PrintKeyDialogBase(QWidget* parent)
    : QDialog(parent)
{ }

PrintKeyDialogBase::~PrintKeyDialogBase() = default;

void PrintKeyDialogBase::initLog(QTextBrowser* log)
{
    mLog = log;
    keepProductTitle(this);
    if (mLog)
        TextLog::setUp(mLog);
}

void PrintKeyDialogBase::printKeyEvent(int key, int status)
{
    // Key 5 with status 1 becomes "key: 5, status: 1".
    printKeyText(QStringLiteral("key: %1, status: %2").arg(key).arg(status));
}

void PrintKeyDialogBase::printKeyText(const QString& text)
{
    if (mLog)
        TextLog::append(mLog, text);
}

void PrintKeyDialogBase::onButtonClear()
{
    if (mLog)
        mLog->clear();
}
