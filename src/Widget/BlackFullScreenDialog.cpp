#include "BlackFullScreenDialog.h"

#include "DialogSupport.h"
#include "ui_BlackFullScreenDialog.h"

#include <QDebug>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QMutex>
#include <QScreen>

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
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens << screen->geometry();
    showOver(screens);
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
    setGeometry(desktop);
    // Not exactly the desktop's size, so the system does not take it for a
    // full-screen window.
    move(desktop.topLeft());
    resize(desktop.width() - 1, desktop.height() + 1);
    show();
}

void BlackFullScreenDialog::mousePressEvent(QMouseEvent* event)
{
    hide();
    QDialog::mousePressEvent(event);
}
