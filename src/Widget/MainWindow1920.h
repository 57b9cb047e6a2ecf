#pragma once

#include "MainWindowBase.h"

// The tray-resident main window of the 1920 layout family.
class MainWindow1920 : public MainWindowBase
{
    Q_OBJECT
public:
    static MainWindow1920* instance();

    explicit MainWindow1920(QWidget* parent = nullptr);
};
