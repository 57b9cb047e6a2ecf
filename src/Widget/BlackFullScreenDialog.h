#pragma once

#include <QDialog>
#include <QList>
#include <QRect>

namespace Ui {
class BlackFullScreenDialog;
}

// The black cover over the whole desktop; a click or Esc takes it away.
class BlackFullScreenDialog : public QDialog
{
    Q_OBJECT
public:
    static BlackFullScreenDialog* instance();
    explicit BlackFullScreenDialog(QWidget* parent = nullptr);
    ~BlackFullScreenDialog() override;

    // Covers every screen and shows.
    void toShow();
    // The same over the given screen rectangles.
    void showOver(const QList<QRect>& screens);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    Ui::BlackFullScreenDialog* ui;
};
