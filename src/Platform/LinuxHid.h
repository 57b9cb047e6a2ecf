#pragma once

// Settings of the hidraw backend of the HID library. Both exist so that the
// backend can be run against a fake sysfs tree; the program never changes them.

#include <QString>

#include <functional>

namespace LinuxHid {

// Root of the sysfs tree read by enumeration and open ("/sys" by default).
void setSysfsRoot(const QString& root);
QString sysfsRoot();

// Replaces open(2) of a /dev/hidrawN node: returns a file descriptor the
// backend then owns, or -1 with errno set. An empty function restores open(2).
using OpenFunction = std::function<int(const char* path)>;
void setOpenFunction(OpenFunction function);

} // namespace LinuxHid
