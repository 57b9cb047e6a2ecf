/*
 * Joins a generated form to the shared countdown screen: setupUi() must come first, since it
 * creates the widget and label that initScreen() hands to the base. The null log name keeps the
 * base's show and hide calls out of the log.
 */
#include "BlackScreenDialog1920.h"

#include "ui_BlackScreenDialog1920.h"

#include <QMutex>

BlackScreenDialog1920* BlackScreenDialog1920::instance(QWidget* parent)
{
    static BlackScreenDialog1920* sInstance = nullptr;
    static QMutex sMutex;
    if (!sInstance) {
        QMutexLocker locker(&sMutex);
        if (!sInstance)
            sInstance = new BlackScreenDialog1920(parent);
    }
    return sInstance;
}

BlackScreenDialog1920::BlackScreenDialog1920(QWidget* parent)
    : BlackScreenDialogBase(nullptr, parent)
    , ui(new Ui::BlackScreenDialog1920)
{
    ui->setupUi(this);
    initScreen(ui->widget, ui->label);
}

BlackScreenDialog1920::~BlackScreenDialog1920()
{
    delete ui;
}

void BlackScreenDialog1920::retranslate()
{
    ui->retranslateUi(this);
}
