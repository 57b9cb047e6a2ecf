#pragma once

#include <QDialog>

class QTextBrowser;

// The key viewer: the remote's key events as lines of text. A family whose
// form has no log (the 2k one is an empty window) ignores every call.
class PrintKeyDialogBase : public QDialog
{
    Q_OBJECT
public:
    ~PrintKeyDialogBase() override;

    void printKeyEvent(int key, int status);
    void printKeyText(const QString& text);

public slots:
    void onButtonClear();

protected:
    explicit PrintKeyDialogBase(QWidget* parent);
    // After the family's form is built; log may be null.
    void initLog(QTextBrowser* log);

private:
    QTextBrowser* mLog = nullptr;
};
