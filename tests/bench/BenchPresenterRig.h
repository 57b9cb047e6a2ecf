#pragma once

#include "DataManager.h"
#include "FakeMainWindowView.h"
#include "MainWindowPresenter.h"
#include "SimulatedReceiver.h"
#include "SimulatedRemote.h"

#include "BenchLoop.h"

#include <QByteArray>

#include <memory>

// The presenter over a simulated model-3 remote behind the simulated HID
// backend, past its first start and its start-up requests. The presenter,
// as the program's, is never deleted.
struct BenchPresenterRig
{
    SimulatedRemote remote;
    std::unique_ptr<SimulatedReceiver> receiver;
    FakeMainWindowView view;
    MainWindowPresenter* presenter = nullptr;

    // False when the model is missing or the device manager never opens it.
    bool start(const QByteArray& path)
    {
        DataManager::instance()->setValue("IsAppFirstStart", false);
        DataManager::instance()->setValue("IsAutoStart", false);
        const DeviceModelInfo* model = SimulatedReceiver::lastModelOfType(3);
        if (!model)
            return false;
        receiver = std::make_unique<SimulatedReceiver>(&remote, path, *model);
        presenter = new MainWindowPresenter(&view);
        if (!SimulatedReceiver::waitForManagerOpen(10000))
            return false;
        spin(2000); // the start-up requests
        return true;
    }
};
