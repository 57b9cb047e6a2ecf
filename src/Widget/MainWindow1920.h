#pragma once

#include "MainWindowBase.h"

// The main window of the 1920 layout family: its form and its constants.
class MainWindow1920 : public MainWindowBase
{
    Q_OBJECT
public:
    static MainWindow1920* instance();

    explicit MainWindow1920(QWidget* parent = nullptr);
    // Tests: the presenter gets these instead of the program's own.
    MainWindow1920(IDeviceManager* devices, DataManager* settings, QWidget* parent = nullptr);
};
