#pragma once

#include <QDialog>

class QPushButton;

// The file-share drop-down: "在线文件" and "本地文件" on a speech bubble.
// Its texts stay in the language active when it was created.
class FileShareButtonMenuBase : public QDialog
{
    Q_OBJECT
public:
    ~FileShareButtonMenuBase() override;

signals:
    void signalOnlineFile();
    void signalLocalFile();

protected:
    explicit FileShareButtonMenuBase(QWidget* parent);
    // Called by the subclass once its form is built.
    void initMenu(QPushButton* online, QPushButton* local);
};
