#pragma once

// What the HID library contract test needs from a backend's test double. One
// implementation per backend; each test executable links one of them.

#include <QByteArray>
#include <QString>

#include <memory>

struct HidRigInterface
{
    unsigned short vendorId = 0x0615;
    unsigned short productId = 0x3000;
    unsigned short usagePage = 0xFF00;
    unsigned char reportId = 0; // 0: reports are unnumbered
    int reportSize = 64; // payload bytes of input and output reports
    int interfaceNumber = 5;
    QString manufacturer = QStringLiteral("Tavik");
    QString product = QStringLiteral("Receiver");
    QString serial; // null: the interface has none
};

class HidContractRig
{
public:
    static std::unique_ptr<HidContractRig> create();
    virtual ~HidContractRig() = default;

    // The interface appears; returns its path.
    virtual QByteArray add(const HidRigInterface& interface) = 0;
    // A report as the kernel delivers it to every open handle of path.
    virtual void push(const QByteArray& path, const QByteArray& report) = 0;
    // The oldest report written to path; empty when none came within timeoutMs.
    virtual QByteArray take(const QByteArray& path, int timeoutMs = 1000) = 0;
    virtual void unplug(const QByteArray& path) = 0;
    virtual void refuseOpen(const QByteArray& path) = 0;
};
