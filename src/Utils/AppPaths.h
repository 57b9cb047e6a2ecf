#pragma once

#include <QString>

// Where the program keeps its files. Writable files (Data/, Log/, dumps/,
// Download/) live under one base folder; read-only shipped files under res/
// beside the executable.
namespace AppPaths {

// SLIDEWAND_HOME when set; else the executable's folder when writable; else
// the per-user data folder.
QString baseDir();

QString dataDir(); // <base>/Data
QString settingsFile(); // <base>/Data/ini
QString logDir(); // <base>/Log
QString logFile(); // <base>/Log/SlidewandLog.txt
QString dumpsDir(); // <base>/dumps
QString downloadDir(); // <base>/Download
QString resDir(); // <executable folder>/res

} // namespace AppPaths
