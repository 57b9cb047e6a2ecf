#pragma once

#include "KeyFuncChooser.h"

namespace Ui {
class KeyFunc2ComboBox1920;
}

// Chooser of the S6 long press; its default (wrist-tilt volume) text takes two
// lines, so its collapsed height follows the choice
class KeyFunc2ComboBox1920 : public KeyFuncChooser
{
    Q_OBJECT
public:
    explicit KeyFunc2ComboBox1920(QWidget* parent = nullptr);
    ~KeyFunc2ComboBox1920() override;

    void adjustContentHeight(bool twoLines) { adjustHeight(twoLines); }

private:
    void retranslateForm() override;

    Ui::KeyFunc2ComboBox1920* ui;
};
