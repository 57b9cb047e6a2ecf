#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPixmap;
class QPushButton;

// Black viewer of the QR code under which a shared file can be downloaded,
// with minimise, full-screen and close buttons.
class ShowQRCodeDialogBase : public QDialog
{
    Q_OBJECT
public:
    ~ShowQRCodeDialogBase() override;

    // The picture is scaled once, here, and not again when the label grows.
    void toShow(const QPixmap& picture);
    // A picture file; it follows the label's size. The close button removes
    // it only when it is one of our own downloads.
    void showImageFile(const QString& path);
    virtual void retranslate() = 0;

    // A regular file directly inside the program's download folder.
    static bool isOwnDownload(const QString& path);

protected:
    enum class Family { F1920, F2k };

    struct Widgets
    {
        QLabel* label;
        QPushButton* buttonMini;
        QPushButton* buttonMax;
        QPushButton* buttonClose;
    };

    ShowQRCodeDialogBase(Family family, QWidget* parent);
    // Called by the subclass once its form is built.
    void initDialog(const Widgets& widgets);

private slots:
    void onButtonMax();
    void onButtonClose();

private:
    const Family mFamily;
    Widgets mW {};
    QString mImageFilePath;
};
