/*
 * Declares the viewer over the 2k form, which it owns; fitting a picture and closing are
 * inherited.
 */
#pragma once

#include "ShowQRCodeDialogBase.h"

namespace Ui {
class ShowQRCodeDialog2k;
}

class ShowQRCodeDialog2k : public ShowQRCodeDialogBase
{
    Q_OBJECT
public:
    static ShowQRCodeDialog2k* instance(QWidget* parent = nullptr);
    explicit ShowQRCodeDialog2k(QWidget* parent = nullptr);
    ~ShowQRCodeDialog2k() override;

    void retranslate() override;

private:
    Ui::ShowQRCodeDialog2k* ui;
};
