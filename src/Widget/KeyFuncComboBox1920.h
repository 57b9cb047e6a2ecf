#pragma once

#include "KeyFuncChooser.h"

namespace Ui {
class KeyFuncComboBox1920;
}

// Button-function chooser whose title and default/disable texts come from its host
class KeyFuncComboBox1920 : public KeyFuncChooser
{
    Q_OBJECT
public:
    explicit KeyFuncComboBox1920(QWidget* parent = nullptr);
    ~KeyFuncComboBox1920() override;

    void setTitle(const QString& title) { setTitleText(title); }

private:
    void retranslateForm() override;

    Ui::KeyFuncComboBox1920* ui;
};
