#pragma once

#include <QDialog>
#include <QString>

class QFrame;
class QLabel;
class QPushButton;
class QStackedWidget;
class ShortcutKeyEdit;

// What the four button-function choosers share: a collapsed row showing the
// current choice and a menu of default / disable / custom shortcut. The
// classes of each layout only bring their form and their constants.
class KeyFuncChooser : public QDialog
{
    Q_OBJECT
public:
    ~KeyFuncChooser() override;

    void showPopup();
    void hidePopup();
    bool isPopupShown() const { return mExpanded; }
    void setCurrentIndex(int index);
    int currentIndex() const { return mCurrentIndex; }
    void setShortkeys(const QString& keys);
    void setDefaultText(const QString& menuText, const QString& rowText);
    void setDisableText(const QString& text);
    void retranslate(int language);

signals:
    void signalCurrentIndexChanged(int index);
    void signalShowPopup();
    void signalShortkeysChanged(QString keys);

protected:
    enum class Kind { Standard, WristVolume };
    enum class Family { F1920, F2k };

    // Pointers into the form, which the subclass owns.
    struct Widgets
    {
        QFrame* frame;
        QStackedWidget* stackedWidget;
        QWidget* page1;
        QWidget* page2;
        QLabel* rowTitle;
        QLabel* triangle;
        QPushButton* buttonContent;
        QPushButton* buttonOpenMenu;
        QLabel* menuTitle;
        QPushButton* buttonMenu1;
        QPushButton* buttonMenu2;
        QPushButton* buttonMenu3;
        QPushButton* buttonTop;
        ShortcutKeyEdit* lineEdit;
    };

    KeyFuncChooser(Kind kind, Family family, QWidget* parent);

    // Called by the subclass once its form is built.
    void initChooser(const Widgets& widgets);
    void setTitleText(const QString& title);
    void adjustHeight(bool twoLines);
    virtual void retranslateForm() = 0;

private:
    void resizeContainers(int width, int height);
    void onMenu1Clicked();
    void onMenu2Clicked();
    void onMenu3Clicked();
    void onTopClicked();

    const Kind mKind;
    const Family mFamily;
    Widgets mW {};
    bool mExpanded = false;
    int mCurrentIndex = 0;
    QString mTitle;
    QString mDefaultRowText;
    QString mDefaultMenuText;
    QString mDisableText;
    bool mEdited = false;
    bool mLoadingKeys = false;
};
