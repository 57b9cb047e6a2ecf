#pragma once

// A fake sysfs tree of hidraw nodes for the hidraw backend, with each opened
// node served by a socket pair whose other end the test holds.

#include <QByteArray>
#include <QMap>
#include <QMetaType>
#include <QMutex>
#include <QString>
#include <QTemporaryDir>

struct FakeHidNode
{
    int number = 0;
    unsigned short bus = 3; // USB; 5 is Bluetooth
    unsigned short vendorId = 0x0615;
    unsigned short productId = 0x3000;
    QString bcdDevice = QStringLiteral("0104");
    QString interfaceNumber = QStringLiteral("05"); // null: no attribute
    QString manufacturer; // null: no attribute
    QString product;
    QString serial;
    QString hidName;
    QString hidUniq;
    QByteArray descriptor;
};

class LinuxHidFakeSysfs
{
public:
    // Points the backend at the tree and at the socket pairs.
    LinuxHidFakeSysfs();
    ~LinuxHidFakeSysfs();

    // A vendor collection with input and output reports of reportSize bytes.
    static QByteArray vendorDescriptor(unsigned short usagePage, unsigned char reportId, int reportSize);

    QByteArray add(const FakeHidNode& node); // "/dev/hidrawN"
    void remove(const QByteArray& path); // the node goes and its open sockets hang up
    void refuseOpen(const QByteArray& path, int error);
    void push(const QByteArray& path, const QByteArray& report);
    QByteArray take(const QByteArray& path, int timeoutMs);
    int openCalls() const;

private:
    int open(const char* path);

    QTemporaryDir mDir;
    mutable QMutex mMutex;
    QMap<QByteArray, QList<int>> mPeers;
    QMap<QByteArray, int> mRefused;
    int mOpenCalls = 0;
};

Q_DECLARE_METATYPE(FakeHidNode)
