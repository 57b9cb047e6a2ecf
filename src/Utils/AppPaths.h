#pragma once

#include <QString>

// Where the program keeps its files. Writable files (Data/, Log/, dumps/,
// Download/) live under one base folder; the read-only shipped files in one
// folder that every reader asks resDir() for.
namespace AppPaths {

// SLIDEWAND_HOME when set; else the executable's folder when writable and not
// an installed bin/; else the per-user data folder.
QString baseDir();

QString dataDir(); // <base>/Data
QString settingsFile(); // <base>/Data/ini
QString logDir(); // <base>/Log
QString logFile(); // <base>/Log/SlidewandLog.txt
QString dumpsDir(); // <base>/dumps
QString downloadDir(); // <base>/Download
// <executable folder>/res when it exists, else <executable folder>/../share/slidewand
// when that exists, else <executable folder>/res.
QString resDir();

} // namespace AppPaths
