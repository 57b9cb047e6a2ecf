#pragma once

#include <QString>

// A folder only the current user can reach, for files the program later runs.
namespace PrivateDir {

// Creates the folder with mode 0700 when it is missing (parents as needed).
// Fails when the path is a symbolic link, not a folder, or owned by another
// user; an existing folder of ours is narrowed to 0700.
bool ensure(const QString& path);

} // namespace PrivateDir
