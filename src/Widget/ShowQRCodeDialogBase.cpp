/*
 * Shows either a given pixmap or a picture file in one label, and on closing may delete the file.
 * The family decides the window type, how a picture is fitted and, for a pixmap, whether that
 * happens before or after show(). initDialog() has to run before either way of showing, since both
 * use the pointers it stores in mW. showImageFile() keeps the path that onButtonClose() later
 * checks with isOwnDownload().
 */
#include "ShowQRCodeDialogBase.h"

#include "AppPaths.h"
#include "DialogSupport.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

ShowQRCodeDialogBase::ShowQRCodeDialogBase(Family family, QWidget* parent)
    : QDialog(parent)
    , mFamily(family)
{ }

ShowQRCodeDialogBase::~ShowQRCodeDialogBase() = default;

void ShowQRCodeDialogBase::initDialog(const Widgets& widgets)
{
    mW = widgets;
    if (mFamily == Family::F1920)
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    else
        setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);
    keepProductTitle(this);
    connect(mW.buttonMini, &QPushButton::clicked, this, &QWidget::showMinimized);
    connect(mW.buttonMax, &QPushButton::clicked, this, &ShowQRCodeDialogBase::onButtonMax);
    connect(mW.buttonClose, &QPushButton::clicked, this, &ShowQRCodeDialogBase::onButtonClose);
}

void ShowQRCodeDialogBase::toShow(const QPixmap& picture)
{
    // An earlier showImageFile() may have left the scaling on, which would stretch the code.
    mW.label->setScaledContents(false);
    if (mFamily == Family::F1920) {
        // Shown first, so that the layout has given the label its real size.
        show();
        qDebug() << "ui->label->size()" << mW.label->geometry();
        // Only the height counts: in a label 600 high a 300 x 300 code becomes 600 x 600, however
        // wide the label is.
        const int side = mW.label->height();
        // Scaled without smoothing, so that the edges of the code's squares stay sharp.
        mW.label->setPixmap(picture.scaled(side, side, Qt::KeepAspectRatio, Qt::FastTransformation));
        mW.label->setAlignment(Qt::AlignCenter);
    } else {
        mW.label->setPixmap(picture.scaled(mW.label->size(), Qt::KeepAspectRatio, Qt::FastTransformation));
        show();
    }
}

void ShowQRCodeDialogBase::showImageFile(const QString& path)
{
    mImageFilePath = path;
    // Set as a picture rather than pasted into a style sheet, where a ')' or
    // '"' in the path would break the sheet.
    const QPixmap picture(path);
    if (mFamily == Family::F1920) {
        // Stretched over the whole label, following its size.
        mW.label->setScaledContents(true);
        mW.label->setPixmap(picture);
    } else {
        // Inside the fixed label, shrunk to fit when larger.
        mW.label->setScaledContents(false);
        const QSize room = mW.label->size();
        const bool tooLarge = picture.width() > room.width() || picture.height() > room.height();
        // In a room of 400 x 400 a picture of 800 x 200 becomes 400 x 100, while one of 300 x 300
        // is left as it is.
        mW.label->setPixmap(tooLarge ? picture.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                     : picture);
        mW.label->setAlignment(Qt::AlignCenter);
    }
    show();
}

bool ShowQRCodeDialogBase::isOwnDownload(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo file(path);
    // isFile() follows links, so a link has to be turned away by a test of its own.
    if (file.isSymLink() || !file.isFile())
        return false;
    const QString folder = QFileInfo(AppPaths::downloadDir()).canonicalFilePath();
    const QString canonical = file.canonicalFilePath();
    // canonicalFilePath() is empty for a path that doesn't exist, hence the two checks. Only the
    // direct parent counts: with the folder /d, /d/a.png passes and /d/sub/a.png doesn't.
    return !folder.isEmpty() && !canonical.isEmpty() && QFileInfo(canonical).absolutePath() == folder;
}

void ShowQRCodeDialogBase::onButtonMax()
{
    // The window itself is asked for its state, and the icon is set to what the next click will
    // do.
    if (isFullScreen()) {
        mW.buttonMax->setStyleSheet(QStringLiteral(
            "QPushButton{ border:0px solid gray; padding: 5px; image: url(:/res1/button_max.svg);}"));
        showNormal();
    } else {
        mW.buttonMax->setStyleSheet(QStringLiteral(
            "QPushButton{ border:0px solid gray; padding: 3px; image: url(:/res1/button_back.svg);}"));
        showFullScreen();
    }
}

void ShowQRCodeDialogBase::onButtonClose()
{
    // Only a picture that we downloaded ourselves is ours to delete.
    if (isOwnDownload(mImageFilePath))
        QFile::remove(QFileInfo(mImageFilePath).canonicalFilePath());
    close();
}
