#include "MainWindow2k.h"

MainWindow2k* MainWindow2k::instance()
{
    static MainWindow2k* const window = new MainWindow2k(nullptr);
    return window;
}

MainWindow2k::MainWindow2k(QWidget* parent)
    : MainWindowBase(QSize(1340, 860), parent)
{ }
