#include "UpdateDialogBase.h"

#include "FamilyText.h"
#include "MainWindowPresenter.h"
#include "OverlayWindow.h"
#include "UpdatePresenter.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>

UpdateDialogBase::UpdateDialogBase(const char* context, QWidget* parent)
    : QDialog(parent)
    , mContext(context)
{ }

// The program never deletes its dialog; a deleted one (tests) takes its
// presenter along, so that no download reports to a dialog that is gone.
UpdateDialogBase::~UpdateDialogBase()
{
    delete mPresenter;
}

void UpdateDialogBase::initDialog(const Widgets& widgets)
{
    mW = widgets;
    if (objectName().isEmpty())
        setObjectName(QString::fromLatin1(mContext));
    // A dialog, so that the main window can own it (belongToWindow).
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);
    keepProductTitle(this);
    // Version numbers come from the web service: never read them as markup.
    for (QLabel* label : { mW.labelNewestVersion, mW.labelUpdatableOldVersion, mW.labelUpdatableNewVersion })
        label->setTextFormat(Qt::PlainText);
    showCurrentVersion();
    mPresenter = new UpdatePresenter(this);
    mDrag = WindowDrag();

    connect(mW.buttonClose, &QPushButton::clicked, this, &QWidget::hide);
    connect(mW.buttonNewestSumbit, &QPushButton::clicked, this, &UpdateDialogBase::onButtonNewestSumbit);
    connect(mW.buttonUpdatableYes, &QPushButton::clicked, this, &UpdateDialogBase::onButtonUpdatableYes);
    connect(mW.buttonUpdatableNo, &QPushButton::clicked, this, &UpdateDialogBase::onButtonUpdatableNo);
    connect(mW.buttonUpdatingCancel, &QPushButton::clicked, this, &UpdateDialogBase::onButtonUpdatingCancel);
    connect(mW.buttonCheckFailedSumbit, &QPushButton::clicked, this, &QWidget::hide);
    // The rounded corners.
    OverlayWindow::followDrawnShape(this);
}

void UpdateDialogBase::showCurrentVersion()
{
    mW.labelNewestVersion->setText(familyTr(mContext, "版本：")
                                   + QLatin1String(MainWindowPresenter::kAppVersion));
}

void UpdateDialogBase::setVersionInfo(VersionInfo info)
{
    // Only a plain version number is shown; anything else is no number.
    mNewVersion = isVersionNumber(info.number) ? info.number : QString();
    mHasNewVersion = true;
    showCurrentVersion();
    showVersions();
    mPresenter->setVersionInfo(info);
}

void UpdateDialogBase::showVersions()
{
    const QString current = QLatin1String(MainWindowPresenter::kAppVersion);
    mW.labelUpdatableOldVersion->setText(familyTr(mContext, "目前版本：") + current);
    mW.labelUpdatableNewVersion->setText(familyTr(mContext, "发现新版本：") + mNewVersion);
}

void UpdateDialogBase::retranslate()
{
    retranslateForm();
    showCurrentVersion();
    // Else the form's sample numbers would stand on the update page.
    if (mHasNewVersion)
        showVersions();
    if (mRefused)
        showFailure();
}

// The check-failed page also tells of a refused installer, with texts of
// its own; the form's texts are those of a failed check.
void UpdateDialogBase::showFailure()
{
    auto* title = findChild<QLabel*>(QStringLiteral("mLabelCheckFailed"));
    auto* hint = findChild<QLabel*>(QStringLiteral("mLabelCheckFailedHint"));
    if (!title || !hint)
        return;
    title->setText(familyTr(mContext, mRefused ? "更新失败" : "检查更新失败"));
    hint->setText(familyTr(mContext, mRefused ? "安装包未通过校验" : "请检查网络连接后再试"));
}

void UpdateDialogBase::showPage(int page)
{
    if (mRefused != (page == UpdateFailed)) {
        mRefused = page == UpdateFailed;
        showFailure();
    }
    if (mRefused)
        page = CheckFailed;
    if (page >= 0 && page < mW.stackedWidget->count())
        mW.stackedWidget->setCurrentIndex(page);
    show();
    activateWindow();
}

void UpdateDialogBase::setMaximum(int maximum)
{
    mMaximum = maximum;
    // Without a size the bar runs as a busy indicator; a negative maximum
    // would also drag the bar's minimum below 0 for every later download.
    mW.progressBar->setRange(0, maximum > 0 ? maximum : 0);
}

void UpdateDialogBase::setValue(int value)
{
    mW.progressBar->setValue(value);
    if (mMaximum > 0) {
        // Whole numbers: in floating point 29 of 100 would read 28%.
        const qint64 percent = qint64(value) * 100 / mMaximum;
        mW.labelUpdating->setText(QStringLiteral("%1%").arg(percent));
    } else {
        // No total to divide by: say how much has arrived.
        mW.labelUpdating->setText(QStringLiteral("%1MB").arg(double(value) / (1024.0 * 1024.0), 0, 'f', 1));
    }
}

void UpdateDialogBase::toHide()
{
    hide();
}

void UpdateDialogBase::onButtonNewestSumbit()
{
    hide();
}

void UpdateDialogBase::onButtonUpdatableNo()
{
    hide();
}

void UpdateDialogBase::onButtonUpdatableYes()
{
    mW.progressBar->setValue(0);
    mW.progressBar->setMaximum(100);
    showPage(Updating);
    mPresenter->toUpdate();
}

void UpdateDialogBase::onButtonUpdatingCancel()
{
    emit mPresenter->signalCancelUpdate();
}

void UpdateDialogBase::mousePressEvent(QMouseEvent* event)
{
    mDrag.press(event);
}

void UpdateDialogBase::mouseMoveEvent(QMouseEvent* event)
{
    mDrag.move(this, event);
}

void UpdateDialogBase::mouseReleaseEvent(QMouseEvent* event)
{
    mDrag.release(this, event);
}
