#pragma once

#include "HttpReply.h"
#include "UpdateView.h"

#include "DialogSupport.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class UpdatePresenter;

// Outcome of a version check and the download of a newer installer, in both
// layouts. Each dialog owns the presenter that drives its pages.
class UpdateDialogBase : public QDialog, public UpdateView
{
    Q_OBJECT
public:
    ~UpdateDialogBase() override;

    // The newer version's record; sets the labels of the update page only.
    void setVersionInfo(VersionInfo info);
    virtual void retranslate();

    void showPage(int page) override;
    void setMaximum(int maximum) override;
    void setValue(int value) override;
    void toHide() override;

    UpdatePresenter* presenter() const { return mPresenter; }

protected:
    // Pointers into the form, which the subclass owns.
    struct Widgets
    {
        QStackedWidget* stackedWidget;
        QProgressBar* progressBar;
        QLabel* labelUpdating;
        QLabel* labelNewestVersion;
        QLabel* labelUpdatableNewVersion;
        QLabel* labelUpdatableOldVersion;
        QPushButton* buttonClose;
        QPushButton* buttonNewestSumbit;
        QPushButton* buttonUpdatableNo;
        QPushButton* buttonUpdatableYes;
        QPushButton* buttonUpdatingCancel;
        QPushButton* buttonCheckFailedSumbit;
    };

    // context: the family class name, for the texts set here.
    UpdateDialogBase(const char* context, QWidget* parent);
    // Called by the subclass once its form is built.
    void initDialog(const Widgets& widgets);
    virtual void retranslateForm() = 0;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private slots:
    void onButtonNewestSumbit();
    void onButtonUpdatableNo();
    void onButtonUpdatableYes();
    void onButtonUpdatingCancel();

private:
    void showCurrentVersion();
    void showVersions();
    void showFailure();

    const char* const mContext;
    Widgets mW {};
    UpdatePresenter* mPresenter = nullptr;
    WindowDrag mDrag;
    int mMaximum = 0;
    QString mNewVersion;
    bool mHasNewVersion = false;
    // The check-failed page shows that a downloaded installer was refused.
    bool mRefused = false;
};
