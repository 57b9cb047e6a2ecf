/*
 * Answers the cursor calls without changing anything: replacing reports failure, and restoring
 * reports success.
 */
#include "SystemCursor.h"

#include <QDebug>
#include <QString>

namespace SystemCursor {

bool replaceArrow(const QString& cursorFile)
{
    qDebug() << "SystemCursor: the desktop cursor cannot be replaced on X11, not loading" << cursorFile;
    return false;
}

bool restore()
{
    return true;
}

} // namespace SystemCursor
