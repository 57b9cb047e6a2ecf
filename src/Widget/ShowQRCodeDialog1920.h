/*
 * Declares the viewer over the 1920 form; the pictures and the buttons are handled in the base
 * class.
 */
#pragma once

#include "ShowQRCodeDialogBase.h"

namespace Ui {
class ShowQRCodeDialog1920;
}

class ShowQRCodeDialog1920 : public ShowQRCodeDialogBase
{
    Q_OBJECT
public:
    static ShowQRCodeDialog1920* instance(QWidget* parent = nullptr);
    explicit ShowQRCodeDialog1920(QWidget* parent = nullptr);
    ~ShowQRCodeDialog1920() override;

    void retranslate() override;

private:
    Ui::ShowQRCodeDialog1920* ui;
};
