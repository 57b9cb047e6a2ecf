#pragma once

#include "MainWindowBase.h"

// The tray-resident main window of the 2k layout family.
class MainWindow2k : public MainWindowBase
{
    Q_OBJECT
public:
    static MainWindow2k* instance();

    explicit MainWindow2k(QWidget* parent = nullptr);
};
