#include "MainWindowBase.h"

#include <QFrame>
#include <QStackedWidget>

namespace {

const int kFunctionPage = 1;

} // namespace

void MainWindowBase::showTab(int page)
{
    mUi.stackedWidget->setCurrentIndex(page);
    // The manual picture of the function page fills it; the status strip
    // would cover its bottom.
    mUi.frameDongleRemind->setVisible(page != kFunctionPage);
}

void MainWindowBase::showToolPanel(int page)
{
    mUi.stackedWidgetModeSettings->setCurrentIndex(page);
}
