#pragma once

#include <QComboBox>

// A combo box whose list never opens.
class KeyFuncComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit KeyFuncComboBox(QWidget* parent = nullptr);

    void showPopup() override;
    void hidePopup() override;
};
