#pragma once

#include "MainWindowBase.h"

// The main window of the 2k layout family: its form and its constants.
class MainWindow2k : public MainWindowBase
{
    Q_OBJECT
public:
    static MainWindow2k* instance();

    explicit MainWindow2k(QWidget* parent = nullptr);
    // Tests: the presenter gets these instead of the program's own.
    MainWindow2k(IDeviceManager* devices, DataManager* settings, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
};
