#pragma once

// Finds the HID interfaces of supported remotes and reports their arrival and
// removal with path, model (productType) and link (connectType).

#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

class HidDeviceMonitor;
class QTimer;
struct HidDeviceInfo;

class KDeviceDiscovery : public QObject
{
    Q_OBJECT

public:
    explicit KDeviceDiscovery(QObject* parent = nullptr);
    ~KDeviceDiscovery() override;

    // Once: the first check, then the device notices.
    void start();
    // Checks again for a candidate after a close or a failed open.
    void scanDevice();
    void checkHidDevice();
    void registerUsbNative();

    // Recorded paths, in the order they were recorded, and what is known of each.
    const QStringList& devicePaths() const { return mDevicePaths; }
    const QMap<QString, QPair<int, int>>& devicePathInfos() const { return mDevicePathInfos; }

    // A supported remote's interface: true with its model and link.
    static bool classify(const HidDeviceInfo* info, int* productType, int* connectType);
    // Whether path is present now as that model and link (hidraw numbers are
    // reused, so a recorded path may meanwhile name another device).
    static bool isPresent(const QString& path, int productType, int connectType);

signals:
    void signalDeviceArrival(QString path, int productType, int connectType);
    void signalDeviceRemoved(QString path, int productType, int connectType);

public slots:
    void onCheckDevice();
    // A node appeared; name is its sysfs path in lower case.
    void onArrivalNotice(const QString& name);
    // A node went away; name is its device node.
    void onRemovalNotice(const QString& name);

private:
    void record(const QString& path, int productType, int connectType);
    void runScan();

    QTimer* mTimerCheckDevice = nullptr;
    QStringList mDevicePaths;
    QMap<QString, QPair<int, int>> mDevicePathInfos;
    bool mStarted = false;
    HidDeviceMonitor* mMonitor = nullptr;
};
