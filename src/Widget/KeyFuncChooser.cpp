/*
 * Runs a chooser that folds between a one-row page and a menu page, sizing the dialog, its frame
 * and the stacked widget together. A subclass builds its form and passes the widgets to
 * initChooser before other calls, since the methods work through mW. A click on a menu row stores
 * the index, folds the menu and emits signalCurrentIndexChanged; a shortcut recorded meanwhile
 * sets mEdited and is reported by hidePopup, ahead of the clicked choice. Sizes come from tables
 * picked by kind, family and language.
 */
#include "KeyFuncChooser.h"

#include "ShortcutKeyEdit.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

namespace {

// Pixel heights that do not depend on the language: collapsed values size the row, content values
// the text button inside it.
struct Heights
{
    int expanded;
    int collapsedOneLine;
    int collapsedTwoLines; // the wrist-volume chooser's default choice
    int contentOneLine;
    int contentTwoLines;
};

// Widths and inner positions for Chinese (0) and English (1) texts. A
// negative height means "keep the current height".
struct LanguageLayout
{
    int width;
    QPoint trianglePos;
    QSize titleSize;
    QRect content;
    QSize openMenu;
    QRect menu1;
    QRect menu2;
    QRect menu3;
    QRect lineEdit;
};

// The menu rows must fit the expanded height: in the first entry they start at 2, 27 and 52, each
// 24 high, so the last ends at 76 of 78.
const LanguageLayout StandardLayouts1920[2] = {
    { 234,
      { 212, 5 },
      { 40, 28 },
      { 40, 2, 171, 24 },
      { 234, 28 },
      { 40, 2, 171, 24 },
      { 40, 27, 171, 24 },
      { 40, 52, 191, 24 },
      { 89, 54, 140, 20 } },
    { 280,
      { 260, 5 },
      { 75, 28 },
      { 75, 2, 181, 24 },
      { 280, 28 },
      { 75, 2, 181, 24 },
      { 75, 27, 181, 24 },
      { 75, 52, 201, 24 },
      { 145, 54, 127, 20 } },
};

const LanguageLayout StandardLayouts2k[2] = {
    { 345,
      { 315, 7 },
      { 70, 42 },
      { 70, 5, 275, 36 },
      { 345, 42 },
      { 70, 5, 245, 36 },
      { 70, 42, 245, 36 },
      { 70, 80, 265, 36 },
      { 145, 83, 187, 30 } },
    { 420,
      { 390, 7 },
      { 120, 42 },
      { 120, 5, 300, 36 },
      { 420, 42 },
      { 120, 5, 260, 36 },
      { 120, 42, 260, 36 },
      { 120, 80, 297, 36 },
      { 229, 83, 185, 30 } },
};

// The first menu row is 41 high for two lines, so the rows below and the shortcut field sit 18
// lower than in the standard table (27 becomes 45, 54 becomes 72). The -1 heights keep what
// adjustHeight set, as that depends on the choice, not the language.
const LanguageLayout WristLayouts1920[2] = {
    { 234,
      { 212, 5 },
      { 40, 28 },
      { 40, 2, 171, -1 },
      { 234, -1 },
      { 40, 2, 171, 41 },
      { 40, 45, 171, 24 },
      { 40, 70, 191, 24 },
      { 89, 72, 140, 20 } },
    { 280,
      { 260, 6 },
      { 75, 28 },
      { 75, 3, 181, -1 },
      { 280, -1 },
      { 75, 3, 181, 41 },
      { 75, 45, 181, 24 },
      { 75, 70, 201, 24 },
      { 145, 72, 127, 20 } },
};

const LanguageLayout WristLayouts2k[2] = {
    { 345,
      { 315, 7 },
      { 70, 45 },
      { 70, 5, 275, -1 },
      { 345, -1 },
      { 70, 5, 245, 56 },
      { 70, 63, 245, 36 },
      { 70, 101, 265, 36 },
      { 145, 104, 187, 30 } },
    { 420,
      { 390, 7 },
      { 120, 45 },
      { 120, 5, 300, -1 },
      { 420, -1 },
      { 120, 5, 260, 56 },
      { 120, 63, 260, 36 },
      { 120, 101, 297, 36 },
      { 229, 104, 185, 30 } },
};

Heights heightsFor(bool standard, bool is1920)
{
    if (standard)
        return is1920 ? Heights { 78, 28, 28, 24, 24 } : Heights { 122, 42, 42, 36, 36 };
    return is1920 ? Heights { 97, 28, 47, 24, 41 } : Heights { 142, 42, 61, 36, 56 };
}

// The language indexes the tables unchecked, so it has to be 0 or 1; retranslate returns early for
// other values.
const LanguageLayout& layoutFor(bool standard, bool is1920, int language)
{
    if (standard)
        return is1920 ? StandardLayouts1920[language] : StandardLayouts2k[language];
    return is1920 ? WristLayouts1920[language] : WristLayouts2k[language];
}

} // namespace

KeyFuncChooser::KeyFuncChooser(Kind kind, Family family, QWidget* parent)
    : QDialog(parent)
    , mKind(kind)
    , mFamily(family)
{ }

KeyFuncChooser::~KeyFuncChooser() = default;

void KeyFuncChooser::initChooser(const Widgets& widgets)
{
    mW = widgets;
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowTitle(QStringLiteral("Slidewand"));
    mCurrentIndex = 0;
    mEdited = false;
    // Needs mW. With mEdited false it only folds to the row page and sets the height, without
    // signals.
    hidePopup();

    connect(mW.buttonOpenMenu, &QPushButton::clicked, this, &KeyFuncChooser::showPopup);
    connect(mW.buttonTop, &QPushButton::clicked, this, &KeyFuncChooser::onTopClicked);
    connect(mW.buttonMenu1, &QPushButton::clicked, this, &KeyFuncChooser::onMenu1Clicked);
    connect(mW.buttonMenu2, &QPushButton::clicked, this, &KeyFuncChooser::onMenu2Clicked);
    connect(mW.buttonMenu3, &QPushButton::clicked, this, &KeyFuncChooser::onMenu3Clicked);
    connect(mW.lineEdit, &QLineEdit::textChanged, this, [this] {
        // Only the user's recording counts as an edit, not a loaded shortcut.
        if (!mLoadingKeys)
            mEdited = true;
    });
}

void KeyFuncChooser::showPopup()
{
    mExpanded = true;
    mW.stackedWidget->setCurrentWidget(mW.page2);
    resizeContainers(width(), heightsFor(mKind == Kind::Standard, mFamily == Family::F1920).expanded);
    emit signalShowPopup();
}

void KeyFuncChooser::hidePopup()
{
    // Folding also commits a recorded shortcut. The keys go out before the index, so a receiver
    // already has them when it learns of choice 2.
    if (mEdited) {
        setCurrentIndex(2);
        emit signalShortkeysChanged(mW.lineEdit->keys());
        emit signalCurrentIndexChanged(2);
    }
    mEdited = false;
    mExpanded = false;
    mW.stackedWidget->setCurrentWidget(mW.page1);
    if (mKind == Kind::Standard)
        resizeContainers(width(), heightsFor(true, mFamily == Family::F1920).collapsedOneLine);
    else
        adjustHeight(mCurrentIndex == 0);
}

// Shows a choice without emitting anything. An index outside 0 to 2 is stored but leaves row text
// and height alone. The shortcut text is copied, so after setShortkeys the row needs another call
// to show the new keys.
void KeyFuncChooser::setCurrentIndex(int index)
{
    mCurrentIndex = index;
    const bool standard = mKind == Kind::Standard;
    switch (index) {
    case 0:
        mW.buttonContent->setText(standard ? mDefaultRowText : mW.buttonMenu1->text());
        if (!standard)
            adjustHeight(true);
        break;
    case 1:
        mW.buttonContent->setText(mW.buttonMenu2->text());
        if (!standard)
            adjustHeight(false);
        break;
    case 2:
        mW.buttonContent->setText(mW.lineEdit->keysText());
        if (!standard)
            adjustHeight(false);
        break;
    default:
        break;
    }
}

void KeyFuncChooser::setShortkeys(const QString& keys)
{
    // Without the flag, a textChanged caused by loading would count as a recording, and the next
    // hidePopup would report it and switch to choice 2.
    mLoadingKeys = true;
    mW.lineEdit->setKeys(keys);
    mLoadingKeys = false;
}

// The wrist-volume kind ignores rowText; its row takes menuText at the next setCurrentIndex(0).
void KeyFuncChooser::setDefaultText(const QString& menuText, const QString& rowText)
{
    mW.buttonMenu1->setText(menuText);
    if (mKind != Kind::Standard)
        return;
    mDefaultMenuText = menuText;
    mDefaultRowText = rowText;
    mW.buttonContent->setText(rowText);
}

void KeyFuncChooser::setDisableText(const QString& text)
{
    if (mKind == Kind::Standard)
        mDisableText = text;
    mW.buttonMenu2->setText(text);
}

void KeyFuncChooser::setTitleText(const QString& title)
{
    mTitle = title;
    mW.rowTitle->setText(title);
    mW.menuTitle->setText(title);
}

void KeyFuncChooser::retranslate(int language)
{
    retranslateForm();
    setWindowTitle(QStringLiteral("Slidewand"));
    const bool standard = mKind == Kind::Standard;
    // The form's own texts are back after retranslateForm, so the stored ones are written over
    // them. The row gets the default text whatever the index; a later setCurrentIndex brings back
    // the actual choice.
    if (standard) {
        mW.rowTitle->setText(mTitle);
        mW.menuTitle->setText(mTitle);
        mW.buttonContent->setText(mDefaultRowText);
        mW.buttonMenu1->setText(mDefaultMenuText);
        mW.buttonMenu2->setText(mDisableText);
    }
    if (language != 0 && language != 1)
        return;

    const LanguageLayout& l = layoutFor(standard, mFamily == Family::F1920, language);
    // Only the width follows the language, so an open menu keeps its height.
    resizeContainers(l.width, height());
    mW.page1->resize(l.width, mW.page1->height());
    mW.page2->resize(l.width, mW.page2->height());
    mW.triangle->move(l.trianglePos);
    mW.buttonTop->move(l.trianglePos);
    mW.rowTitle->resize(l.titleSize);
    mW.menuTitle->resize(l.titleSize);
    const int contentHeight = l.content.height() < 0 ? mW.buttonContent->height() : l.content.height();
    mW.buttonContent->setGeometry(l.content.x(), l.content.y(), l.content.width(), contentHeight);
    const int openHeight = l.openMenu.height() < 0 ? mW.buttonOpenMenu->height() : l.openMenu.height();
    mW.buttonOpenMenu->resize(l.openMenu.width(), openHeight);
    mW.buttonMenu1->setGeometry(l.menu1);
    mW.buttonMenu2->setGeometry(l.menu2);
    mW.buttonMenu3->setGeometry(l.menu3);
    mW.lineEdit->setGeometry(l.lineEdit);
}

// For the wrist-volume kind only, as it reads that table whatever mKind is. At 1920, two lines
// give a row 47 high with text 41 high at y 3; one line gives 28 and 24 at y 2. The 2k positions
// stay as they are.
void KeyFuncChooser::adjustHeight(bool twoLines)
{
    const bool is1920 = mFamily == Family::F1920;
    const Heights h = heightsFor(false, is1920);
    const int collapsed = twoLines ? h.collapsedTwoLines : h.collapsedOneLine;
    const int content = twoLines ? h.contentTwoLines : h.contentOneLine;
    if (is1920) {
        mW.rowTitle->move(0, twoLines ? 3 : 0);
        mW.buttonContent->move(mW.buttonContent->x(), twoLines ? 3 : 2);
    }
    mW.buttonContent->resize(mW.buttonContent->width(), content);
    mW.buttonOpenMenu->resize(mW.buttonOpenMenu->width(), collapsed);
    resizeContainers(width(), collapsed);
    mW.page1->resize(mW.page1->width(), collapsed);
}

void KeyFuncChooser::resizeContainers(int width, int height)
{
    resize(width, height);
    mW.frame->resize(width, height);
    mW.stackedWidget->resize(width, height);
}

void KeyFuncChooser::onMenu1Clicked()
{
    mCurrentIndex = 0;
    mW.buttonContent->setText(mKind == Kind::Standard ? mDefaultRowText : mW.buttonMenu1->text());
    hidePopup();
    // A shortcut recorded in this expansion has been reported and switched the
    // row to it; the option picked last is what the host stores, so show it.
    setCurrentIndex(0);
    emit signalCurrentIndexChanged(0);
}

void KeyFuncChooser::onMenu2Clicked()
{
    mCurrentIndex = 1;
    mW.buttonContent->setText(mW.buttonMenu2->text());
    hidePopup();
    setCurrentIndex(1);
    emit signalCurrentIndexChanged(1);
}

void KeyFuncChooser::onMenu3Clicked()
{
    mCurrentIndex = 2;
    mW.buttonContent->setText(mW.lineEdit->keysText());
    // No setCurrentIndex has to follow, as a recorded shortcut leads to choice 2 as well; in that
    // case the index is emitted twice.
    hidePopup();
    emit signalCurrentIndexChanged(2);
}

void KeyFuncChooser::onTopClicked()
{
    hidePopup();
    // Read after hidePopup, so a shortcut recorded before folding gives 2 here, not the earlier
    // choice.
    emit signalCurrentIndexChanged(mCurrentIndex);
}
