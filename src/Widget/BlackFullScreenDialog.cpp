#include "BlackFullScreenDialog.h"

#include "DialogSupport.h"
#include "ScreenLayout.h"
#include "ui_BlackFullScreenDialog.h"

#include <QDebug>
#include <QMouseEvent>
#include <QMutex>

BlackFullScreenDialog* BlackFullScreenDialog::instance()
{
    static BlackFullScreenDialog* sInstance = nullptr;
    static QMutex sMutex;
    if (!sInstance) {
        QMutexLocker locker(&sMutex);
        if (!sInstance)
            sInstance = new BlackFullScreenDialog();
    }
    return sInstance;
}

BlackFullScreenDialog::BlackFullScreenDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::BlackFullScreenDialog)
{
    ui->setupUi(this);
    keepProductTitle(this);
    // A popup takes all input until it is clicked away or closed with Esc.
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);
}

BlackFullScreenDialog::~BlackFullScreenDialog()
{
    delete ui;
}

void BlackFullScreenDialog::toShow()
{
    showOver(ScreenLayout::screenGeometries());
}

void BlackFullScreenDialog::showOver(const QList<QRect>& screens)
{
    if (screens.isEmpty()) {
        qDebug() << "BlackFullScreenDialog::show error: No screen";
        return;
    }
    QRect desktop = screens.first();
    for (const QRect& rect : screens)
        desktop = desktop.united(rect);
    // Every pixel of every screen: an X server gives an override-redirect
    // window exactly the rectangle asked for, so a cover any smaller leaves
    // a line of the slide showing.
    setGeometry(desktop);
    show();
}

void BlackFullScreenDialog::mousePressEvent(QMouseEvent* event)
{
    hide();
    QDialog::mousePressEvent(event);
}
