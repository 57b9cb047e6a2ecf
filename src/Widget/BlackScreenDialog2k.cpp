/*
 * Supplies a form of its own to the countdown logic of the base, which draws into the label and
 * resizes the widget passed to initScreen(). The name given to the base makes toShow() and
 * hideNow() log under it.
 */
#include "BlackScreenDialog2k.h"

#include "ui_BlackScreenDialog2k.h"

#include <QMutex>

BlackScreenDialog2k* BlackScreenDialog2k::instance(QWidget* parent)
{
    static BlackScreenDialog2k* sInstance = nullptr;
    static QMutex sMutex;
    if (!sInstance) {
        QMutexLocker locker(&sMutex);
        if (!sInstance)
            sInstance = new BlackScreenDialog2k(parent);
    }
    return sInstance;
}

BlackScreenDialog2k::BlackScreenDialog2k(QWidget* parent)
    : BlackScreenDialogBase("BlackScreenDialog2k", parent)
    , ui(new Ui::BlackScreenDialog2k)
{
    ui->setupUi(this);
    initScreen(ui->widget, ui->label);
}

BlackScreenDialog2k::~BlackScreenDialog2k()
{
    delete ui;
}

void BlackScreenDialog2k::retranslate()
{
    ui->retranslateUi(this);
}
