#pragma once

// An in-process HID backend for tests: interfaces are declared with the record
// and report lengths the hidraw backend would give, input is pushed to them,
// output is taken from them, and they can be unplugged or refuse to open.
// Linking the test support library selects it as the HID library's backend.

#include <QByteArray>
#include <QString>

struct SimHidInterface
{
    QByteArray path;
    unsigned short vendorId = 0;
    unsigned short productId = 0;
    unsigned short release = 0;
    QString manufacturer; // a null string is "unreadable"
    QString product;
    QString serial;
    unsigned short usagePage = 0;
    unsigned short usage = 0;
    int interfaceNumber = -1;
    unsigned short inputReportLength = 65;
    unsigned short outputReportLength = 65;
};

class SimHidBackend
{
public:
    struct Counters
    {
        int enumerations = 0;
        int opens = 0;
        int failedOpens = 0;
        int closes = 0;
        int reads = 0;
        int writes = 0;
        int wakes = 0;
    };

    // Forgets every interface and counter; handles still open become unplugged.
    static void reset();
    // The interface appears at the end of the enumeration order.
    static void addInterface(const SimHidInterface& interface);
    // The interface leaves the enumeration; its open handles fail to read and write.
    static void unplug(const QByteArray& path);
    static void setFailOpen(const QByteArray& path, bool fail);
    // A report as hidraw would deliver it: unnumbered without, numbered with its id byte.
    static void pushInput(const QByteArray& path, const QByteArray& report);
    // The oldest report written to path, waiting up to timeoutMs; empty when none came.
    static QByteArray takeOutput(const QByteArray& path, int timeoutMs = 1000);
    static int openHandles(const QByteArray& path);
    // Waits until path has an open handle.
    static bool waitForOpen(const QByteArray& path, int timeoutMs = 2000);
    static Counters counters();
};
