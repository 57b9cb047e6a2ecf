/*
 * Declares the language menu over the 1920 form; hiding and reporting the chosen language are
 * inherited from the base class.
 */
#pragma once

#include "ViewLangButtonMenuBase.h"

namespace Ui {
class ViewLangButtonMenu1920;
}

class ViewLangButtonMenu1920 : public ViewLangButtonMenuBase
{
    Q_OBJECT
public:
    static ViewLangButtonMenu1920* instance(QWidget* parent = nullptr);
    explicit ViewLangButtonMenu1920(QWidget* parent = nullptr);
    ~ViewLangButtonMenu1920() override;

    void retranslate() override;

private:
    Ui::ViewLangButtonMenu1920* ui;
};
