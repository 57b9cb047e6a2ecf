#pragma once

#include "PrintKeyDialogBase.h"

namespace Ui {
class PrintKeyDialog2k;
}

// An empty window: the 2k main view shows no key events.
class PrintKeyDialog2k : public PrintKeyDialogBase
{
    Q_OBJECT
public:
    explicit PrintKeyDialog2k(QWidget* parent = nullptr);
    ~PrintKeyDialog2k() override;

private:
    Ui::PrintKeyDialog2k* ui;
};
