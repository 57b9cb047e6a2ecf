/*
 * Pairs the base's countdown with a separate form, reached through one shared instance.
 */
#pragma once

#include "BlackScreenDialogBase.h"

namespace Ui {
class BlackScreenDialog2k;
}

class BlackScreenDialog2k : public BlackScreenDialogBase
{
    Q_OBJECT
public:
    static BlackScreenDialog2k* instance(QWidget* parent = nullptr);
    explicit BlackScreenDialog2k(QWidget* parent = nullptr);
    ~BlackScreenDialog2k() override;

    void retranslate() override;

private:
    /* Owned here and deleted in the destructor, as it is no QObject child. */
    Ui::BlackScreenDialog2k* ui;
};
