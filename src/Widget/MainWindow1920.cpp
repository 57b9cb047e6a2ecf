#include "MainWindow1920.h"

MainWindow1920* MainWindow1920::instance()
{
    static MainWindow1920* const window = new MainWindow1920(nullptr);
    return window;
}

MainWindow1920::MainWindow1920(QWidget* parent)
    : MainWindowBase(QSize(1000, 640), parent)
{ }
