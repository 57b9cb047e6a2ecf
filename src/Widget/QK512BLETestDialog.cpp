/*
 * Shows lines of test output and passes a press of the open button on as signalOpenDevice, so the
 * opening itself is left to whoever is connected to that signal.
 */
#include "QK512BLETestDialog.h"

#include "DialogSupport.h"
#include "TextLog.h"

#include "ui_QK512BLETestDialog.h"

QK512BLETestDialog::QK512BLETestDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::QK512BLETestDialog)
{
    ui->setupUi(this);
    keepProductTitle(this);
    TextLog::setUp(ui->textBrowser);
    connect(ui->mButtonOpenDevice, &QPushButton::clicked, this, &QK512BLETestDialog::signalOpenDevice);
    connect(ui->mButtonClear, &QPushButton::clicked, ui->textBrowser, &QTextBrowser::clear);
}

QK512BLETestDialog::~QK512BLETestDialog()
{
    delete ui;
}

void QK512BLETestDialog::append(const QString& text)
{
    TextLog::append(ui->textBrowser, text);
}
