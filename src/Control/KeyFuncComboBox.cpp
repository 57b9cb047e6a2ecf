/*
 * Overrides both popup calls with empty bodies, so nothing opens the list.
 */
#include "KeyFuncComboBox.h"

KeyFuncComboBox::KeyFuncComboBox(QWidget* parent)
    : QComboBox(parent)
{ }

void KeyFuncComboBox::showPopup() { }

void KeyFuncComboBox::hidePopup() { }
