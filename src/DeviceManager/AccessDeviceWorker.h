#ifndef ACCESSDEVICEWORKER_H
#define ACCESSDEVICEWORKER_H

#include <QMutex>
#include <QObject>
#include <QString>

class KDevice;

// Lives on the device manager's access thread: creates, opens and closes the
// device objects. A device it stops holding is closed at once but handed
// back through signalDeviceReleased and deleted only once the manager has
// let go of it, so nothing on the GUI thread can reach a deleted device.
class AccessDeviceWorker : public QObject
{
    Q_OBJECT

public:
    AccessDeviceWorker();
    ~AccessDeviceWorker() override;

    // The device the worker holds right now (any thread); null when none.
    KDevice* heldDevice() const;

signals:
    void signalOpenDeviceResult(bool result, KDevice* device, int productType, int connectType);
    void signalCloseDevice(int connectType);
    // A device the worker closed and no longer holds; the receiver deletes it.
    void signalDeviceReleased(KDevice* device);

public slots:
    void onOpenDevice(QString path, int productType, int connectType);
    void onCloseDevice(QString path);

private:
    void releaseDevice();
    void setHeld(KDevice* device);

    KDevice* mDevice = nullptr;
    QMutex mMutex;
    mutable QMutex mHeldMutex;
    KDevice* mHeld = nullptr;
};

#endif // ACCESSDEVICEWORKER_H
