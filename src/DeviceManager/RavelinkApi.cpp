/*
 * Looks up the Bluetooth LE bridge's functions by name and returns them as one struct. A missing
 * name does not stop the others, so callers have to test a pointer before calling it.
 */
#include "RavelinkApi.h"

#include <QDebug>
#include <QLibrary>

namespace {
template<typename Function> void resolveOne(QLibrary* library, const char* name, Function* function)
{
    QFunctionPointer f = library->resolve(name);
    // The null is stored as well, which is how a caller learns of the gap.
    if (!f)
        qDebug().noquote() << name << "load failed";
    *function = reinterpret_cast<Function>(f);
}
} // namespace

RavelinkApi RavelinkApi::resolve(QLibrary* library)
{
    RavelinkApi api;
    resolveOne(library, "initializeDevice", &api.initializeDevice);
    resolveOne(library, "registerBleCallback", &api.registerBleCallback);
    resolveOne(library, "unregisterBleCallback", &api.unregisterBleCallback);
    resolveOne(library, "writeBleMsg", &api.writeBleMsg);
    resolveOne(library, "closeBleDevice", &api.closeBleDevice);
    resolveOne(library, "isDeviceExist", &api.isDeviceExist);
    return api;
}
