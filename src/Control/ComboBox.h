/*
 * Wraps the popup calls of the stock combo box to track and signal the list's state.
 */
#pragma once

#include <QComboBox>

// A combo box that reports when its list opens and closes.
class ComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit ComboBox(QWidget* parent = nullptr);

    void showPopup() override;
    void hidePopup() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void isPopup(bool popup);
    // The flag is the popup state at the time of the text change, not whether the user chose an
    // entry.
    void signalActivated(bool isActice, QString text);

public slots:
    void onCurrentTextChanged(const QString& text);
    void onActivated(const QString& text);
    void onCurrentIndexChanged(const QString& text);

private:
    bool mPopupShown = false;
    // While false, showPopup returns without opening or signalling.
    bool mPopupEnabled = true;
};
