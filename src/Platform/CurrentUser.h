#pragma once

#include <QString>

// The account the process runs as.
namespace CurrentUser {

// Numeric user id as text; names per-user resources (local socket, shared memory).
QString id();

} // namespace CurrentUser
