#include "MainWindowBase.h"

void MainWindowBase::showTab(int page)
{
    Q_UNUSED(page)
}

void MainWindowBase::showToolPanel(int page)
{
    Q_UNUSED(page)
}
