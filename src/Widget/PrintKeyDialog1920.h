/*
 * Declares the key viewer with a form of its own, held by a pointer that the destructor frees.
 */
#pragma once

#include "PrintKeyDialogBase.h"

namespace Ui {
class PrintKeyDialog1920;
}

class PrintKeyDialog1920 : public PrintKeyDialogBase
{
    Q_OBJECT
public:
    static PrintKeyDialog1920* instance(QWidget* parent = nullptr);
    explicit PrintKeyDialog1920(QWidget* parent = nullptr);
    ~PrintKeyDialog1920() override;

private:
    Ui::PrintKeyDialog1920* ui;
};
