#pragma once

#include "KeyFuncChooser.h"

namespace Ui {
class KeyFuncComboBox2k;
}

// Button-function chooser whose title and default/disable texts come from its host
class KeyFuncComboBox2k : public KeyFuncChooser
{
    Q_OBJECT
public:
    explicit KeyFuncComboBox2k(QWidget* parent = nullptr);
    ~KeyFuncComboBox2k() override;

    void setTitle(const QString& title) { setTitleText(title); }

private:
    void retranslateForm() override;

    Ui::KeyFuncComboBox2k* ui;
};
