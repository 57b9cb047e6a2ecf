/*
 * Formats the real user id, not the effective one, as decimal.
 */
#include "CurrentUser.h"

#include <unistd.h>

namespace CurrentUser {

QString id()
{
    return QString::number(static_cast<qulonglong>(::getuid()));
}

} // namespace CurrentUser
