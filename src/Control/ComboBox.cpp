/*
 * Keeps a flag for whether the list is open, announces each change of it, and adds it to the text
 * that onCurrentTextChanged forwards.
 */
#include "ComboBox.h"

#include <QDebug>

ComboBox::ComboBox(QWidget* parent)
    : QComboBox(parent)
{
    installEventFilter(this);
}

void ComboBox::showPopup()
{
    if (!mPopupEnabled)
        return;
    mPopupShown = true;
    // Emitted before the base class opens the list, so directly connected receivers can still
    // adjust the items.
    emit isPopup(true);
    QComboBox::showPopup();
}

void ComboBox::hidePopup()
{
    mPopupShown = false;
    emit isPopup(false);
    QComboBox::hidePopup();
}

bool ComboBox::eventFilter(QObject* watched, QEvent* event)
{
    return QComboBox::eventFilter(watched, event);
}

void ComboBox::onCurrentTextChanged(const QString& text)
{
    qDebug() << "onCurrentTextChanged: " << text;
    emit signalActivated(mPopupShown, text);
}

void ComboBox::onActivated(const QString& text)
{
    qDebug() << "onActivated: " << text;
}

void ComboBox::onCurrentIndexChanged(const QString& text)
{
    qDebug() << "onCurrentIndexChanged: " << text;
}
