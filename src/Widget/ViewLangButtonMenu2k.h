/*
 * Declares the language menu over the 2k form, which it owns; the base class connects the two
 * language buttons.
 */
#pragma once

#include "ViewLangButtonMenuBase.h"

namespace Ui {
class ViewLangButtonMenu2k;
}

class ViewLangButtonMenu2k : public ViewLangButtonMenuBase
{
    Q_OBJECT
public:
    static ViewLangButtonMenu2k* instance(QWidget* parent = nullptr);
    explicit ViewLangButtonMenu2k(QWidget* parent = nullptr);
    ~ViewLangButtonMenu2k() override;

    void retranslate() override;

private:
    Ui::ViewLangButtonMenu2k* ui;
};
