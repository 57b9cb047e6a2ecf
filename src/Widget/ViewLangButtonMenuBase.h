#pragma once

#include <QDialog>
#include <QSize>

class ArrowWidget;
class QPushButton;

// The language drop-down: "简体中文" and "English" on a speech bubble whose
// arrow points up at the language button. The main window places it.
class ViewLangButtonMenuBase : public QDialog
{
    Q_OBJECT
public:
    ~ViewLangButtonMenuBase() override;

    virtual void retranslate() = 0;

signals:
    void signalSimChinese();
    void signalEnlish();

protected:
    struct Bubble
    {
        QSize size; // a little larger than the window, which cuts its edges off
        int arrowX;
        QSize arrow;
    };

    explicit ViewLangButtonMenuBase(QWidget* parent);
    // Called by the subclass once its form is built.
    void initMenu(ArrowWidget* bubble, QPushButton* chinese, QPushButton* english, const Bubble& look);
};
