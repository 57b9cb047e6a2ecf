#pragma once

#include <QString>

// A folder only the current user can reach, for files the program later runs.
namespace PrivateDir {

// Creates the folder with mode 0700 when it is missing (parents as needed).
// Fails when the path is a symbolic link, not a folder, or owned by another
// user, and when another user could rename or replace a folder on the way to
// it: every folder from it up to the home folder, through any links, must be
// this user's or root's and writable by nobody else unless sticky (writable
// by the user's own private group counts as by nobody else). An
// existing folder of ours is narrowed to 0700. why, when given, receives the
// reason of a refusal.
bool ensure(const QString& path, QString* why = nullptr);
// The same with the home folder given (the one of the environment a launch
// runs in, rather than this process's HOME).
bool ensure(const QString& path, const QString& home, QString* why = nullptr);

} // namespace PrivateDir
