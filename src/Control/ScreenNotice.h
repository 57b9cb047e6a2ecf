#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>

// A short notice in the middle of the screen under the pointer: a line of
// white text on a dark rounded badge, gone after a few seconds. Like the
// tools it takes no focus and lets every click through, so a presenter's
// slides keep the keyboard; it needs no tray or notification service.
class ScreenNotice : public QWidget
{
    Q_OBJECT
public:
    explicit ScreenNotice(QWidget* parent = nullptr);

    // Shows the text for ms milliseconds from now (a text shown meanwhile is
    // replaced).
    void showText(const QString& text, int ms = 6000);
    QString text() const { return mText; }
    // Tests: the timer that puts the notice away.
    const QTimer* closeTimer() const { return &mClose; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString mText;
    QTimer mClose;
};
