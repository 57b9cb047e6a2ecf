/*
 * Stands in for the device side by answering getters from public fields and turning each forwarded
 * call into a line of text. The overrides that act go through record(), which appends to calls,
 * while the four getters leave no trace there. Nothing links the two halves:
 * enableDigitallaser(true), for example, is logged but changes no field that a getter returns.
 */
#pragma once

#include "IDeviceManager.h"

#include <QStringList>

// A device manager without a device layer: tests emit its signals directly
// and read which forwarding methods were called, as text such as
// "enableKeyS5OpenMouse(true)" or "setCpi(3, 5)".
class FakeDeviceManager : public IDeviceManager
{
    Q_OBJECT
public:
    using IDeviceManager::IDeviceManager;

    // What the getters answer; the defaults are those of no open device.
    bool open = false;
    int link = -1;
    int model = 0;
    bool physicalLaserOn = false;

    // Grows in call order and is not emptied by this class, so a test that checks one step in
    // isolation clears it beforehand.
    QStringList calls;

    bool isOpen() override { return open; }
    int connectType() override { return link; }
    int productType() override { return model; }
    bool isPhysicalLaserOn() override { return physicalLaserOn; }

    void setCpi(int mouse, int value) override
    {
        // Each arg() fills the lowest-numbered marker left, so mouse goes to %1 and value to %2.
        record(QStringLiteral("setCpi(%1, %2)").arg(mouse).arg(value));
    }
    void getCurrentCursorFunction() override { record(QStringLiteral("getCurrentCursorFunction()")); }
    void setCountDownShakeStatus(bool status, int time) override
    {
        record(QStringLiteral("setCountDownShakeStatus(%1, %2)").arg(flag(status)).arg(time));
    }
    void setBleModeActive(bool active) override { record(call("setBleModeActive", active)); }
    void enableSplotlight(bool enable) override { record(call("enableSplotlight", enable)); }
    void enableMagnifier(bool enable) override { record(call("enableMagnifier", enable)); }
    void enableDigitallaser(bool enable) override { record(call("enableDigitallaser", enable)); }
    void enableKeyS6LongPress(bool enable) override { record(call("enableKeyS6LongPress", enable)); }
    void enableKeyS5OpenMouse(bool enable) override { record(call("enableKeyS5OpenMouse", enable)); }
    void enableMouseOffsets(bool enable) override { record(call("enableMouseOffsets", enable)); }
    void setPhysicalLaserLevel(int level) override
    {
        record(QStringLiteral("setPhysicalLaserLevel(%1)").arg(level));
    }
    void scanDevice() override { record(QStringLiteral("scanDevice()")); }

private:
    static QString flag(bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); }
    static QString call(const char* name, bool on)
    {
        // With "enableMagnifier" and true this gives "enableMagnifier(true)"; the name is a
        // literal at the call site and has to match the method that logs it.
        return QStringLiteral("%1(%2)").arg(QLatin1String(name), flag(on));
    }
    void record(const QString& text) { calls.append(text); }
};
