// Language switching of both main windows: the texts and positions that
// follow the language, the dialogs it reaches, the language drop-down, the
// countdown's unit and state, the stored language at start-up, and Qt's own
// file chooser speaking the interface language.

#include "LogCapture.h"
#include "MainWindowRig.h"

#include "AppFont.h"
#include "QtCatalogue.h"
#include "StatusLine.h"

#include "ViewLangButtonMenu1920.h"
#include "ViewLangButtonMenu2k.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTranslator>
#include <QTreeView>
#include <QtTest>

namespace {

// The tests compare this text with the arrow button's whole style sheet character for character,
// so the blank before the closing brace counts. A change to the sheet in the window has to be
// copied here, however harmless it looks.
const QString ArrowClosed
    = QStringLiteral("QPushButton{border:0px solid gray;image: url(:/res1/image_triagle_white.svg); }");
const QString ArrowOpen
    = QStringLiteral("QPushButton{border:0px solid gray;image: url(:/res1/image_triagle_green.svg); }");

// The result serves twice: it is the argument that picks the window for MainWindowRig, and the
// suffix of the family's class names, as in "UpdateDialog" + "2k" = "UpdateDialog2k".
QString familyOf(bool is2k)
{
    return is2k ? QStringLiteral("2k") : QStringLiteral("1920");
}

// Returned through the common base, so one test body can drive either family's drop-down. Its
// buttons are then looked up by object name, which has to be the same in both.
ViewLangButtonMenuBase* languageMenu(bool is2k)
{
    if (is2k)
        return ViewLangButtonMenu2k::instance();
    return ViewLangButtonMenu1920::instance();
}

// The dialogs a language switch re-translates, by class name.
QStringList translatedDialogs(bool is2k)
{
    QStringList names;
    // These are bare class names, and the suffix is added below. BleConnectDialog is absent
    // although start-up creates it too; startupCreatesDialogsHidden appends it for its own check.
    for (const char* pair :
         { "BlackScreenDialog", "ShowQRCodeDialog", "UpdateDialog", "UploadFileStatusDialog",
           "ViewLangButtonMenu", "SelectDeviceDialog", "WorkModeDialog" })
        names << QLatin1String(pair) + familyOf(is2k);
    return names;
}

// The name is compared with the widget's most derived meta-object class, so a base class name
// finds nothing. Null means that no such window exists at the moment, which
// startupCreatesDialogsHidden relies on before it builds its window.
QWidget* topLevelOfClass(const QString& className)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (QLatin1String(w->metaObject()->className()) == className)
            return w;
    }
    return nullptr;
}

// Converts the rig's window to the interface that both families share. The tests make their
// language and status calls through this pointer, so the same lines work for 1920 and 2k.
MainWindowView* view(const MainWindowRig& rig)
{
    return rig.window;
}

// The entry is found by position, as the first action of the tray icon's menu, because its text is
// the very thing that changes with the language. Another entry placed above it would be returned
// instead. Null comes back when the window has no tray icon, the icon no menu, or the menu no
// entries.
QAction* quitAction(QWidget* window)
{
    auto* tray = window->findChild<QSystemTrayIcon*>();
    if (!tray || !tray->contextMenu() || tray->contextMenu()->actions().isEmpty())
        return nullptr;
    return tray->contextMenu()->actions().constFirst();
}

// What the window shows of one widget: "text", "pos" (x,y), "size" (w×h),
// "width", or "frame" (x,y and width; the height follows the choosers).
QVariant shown(MainWindowBase* window, const QString& name, const QString& kind)
{
    // "quit" is not an object name. It stands for the tray menu's first action, which is no widget
    // and so could not be found by the search below; the kind is ignored for it.
    if (name == QLatin1String("quit")) {
        QAction* quit = quitAction(window);
        return quit ? quit->text() : QVariant();
    }
    // A name that finds nothing gives an invalid QVariant. In switchTable that differs from the
    // expected value and fails the row, and in screen() it turns into an empty text.
    auto* widget = window->findChild<QWidget*>(name);
    if (!widget)
        return QVariant();
    if (kind == QLatin1String("pos"))
        return widget->pos();
    if (kind == QLatin1String("size"))
        return widget->size();
    // The height is set to 0 on both sides of the comparison: a frame at 490,43 that is 286 wide
    // gives QRect(490, 43, 286, 0) whatever its real height is.
    if (kind == QLatin1String("frame"))
        return QRect(widget->x(), widget->y(), widget->width(), 0);
    if (kind == QLatin1String("width"))
        return widget->width();
    // Reading the "text" property by name serves labels, buttons and line edits alike without a
    // cast. Any kind not handled above also ends here.
    return widget->property("text");
}

// Every language-dependent text and position at once, to compare screens.
QStringList screen(MainWindowBase* window)
{
    // Each entry begins with the widget's name, so a failed comparison of two screens tells which
    // widget differs. The order is fixed by the two lists, which makes screens taken at different
    // moments comparable entry by entry.
    QStringList out;
    const QStringList texts = { "mButtonSelectViewLanguage",
                                "mButtonStartCountdown",
                                "mLabelTime",
                                "mEditCountdownTime",
                                "label_28",
                                "mLabelDeviceStatus",
                                "mButtonModeSettingsDigitalLaserV1" };
    for (const QString& name : texts)
        out << name + QLatin1Char('=') + shown(window, name, QStringLiteral("text")).toString();
    const QStringList places = { "mLabelTel",
                                 "mLabelTel1",
                                 "mLabelEmail",
                                 "mLabelEmail1",
                                 "mRadioButtonPhysicalLaserLevel1",
                                 "mRadioButtonPhysicalLaserLevel2",
                                 "mRadioButtonPhysicalLaserLevel3",
                                 "mButtonUseBleConnect",
                                 "textBrowser",
                                 "textBrowser_9",
                                 "frameS5",
                                 "frameS6",
                                 "stackedWidgetS5Click" };
    // Places are written as name@x,y followed by width x height, so a change of size shows as well
    // as a move. A missing widget is recorded as "none" instead of being dereferenced.
    for (const QString& name : places) {
        const QWidget* w = window->findChild<QWidget*>(name);
        out << name + QLatin1Char('@')
                + (w ? QStringLiteral("%1,%2 %3x%4").arg(w->x()).arg(w->y()).arg(w->width()).arg(w->height())
                     : QStringLiteral("none"));
    }
    out << QStringLiteral("quit=") + shown(window, QStringLiteral("quit"), QString()).toString();
    return out;
}

// Room a text needs in its widget: the widest line, or for a word-wrapped
// label the height of the wrapped text. Rich texts are left out.
struct TextNeed
{
    QString text;
    bool wrapped = false;
    // Both numbers are pixels along the same direction: heights when wrapped is true, widths
    // otherwise. A text is cut when need is larger than room.
    int need = 0;
    int room = 0;
};

// Measures the texts as they are at the moment of the call, so it has to run once per language,
// after the switch. The result is keyed by object name, which lets noTextClipped look up the same
// label in the other language; of two widgets with one name the later one stays.
QMap<QString, TextNeed> textNeeds(QWidget* window)
{
    QMap<QString, TextNeed> needs;
    // isHidden() is the right question here, not isVisible(): the children of a window that was
    // not shown are all invisible, but only those hidden explicitly count as hidden. With
    // isVisible() nothing would be measured before the window is shown.
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // The test widgets that start-up hides never show.
        if (w->isHidden() || w->objectName().isEmpty())
            continue;
        TextNeed n;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            // Plain font metrics would count the tags of a rich text as letters and ignore its
            // formatting, so the result would mean nothing.
            if (label->textFormat() == Qt::RichText || Qt::mightBeRichText(label->text()))
                continue;
            n.text = label->text();
            n.wrapped = label->wordWrap();
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            n.text = button->text();
        }
        if (n.text.isEmpty())
            continue;
        // A widget that was not shown may not have its style applied yet. Taking the font before
        // this call could measure the text in the default font and give widths that differ from
        // what is drawn.
        w->ensurePolished(); // the style sheet's font
        const QFontMetrics metrics(w->font());
        const QRect room = w->contentsRect();
        if (n.wrapped) {
            // The rectangle gives the width at which lines break, while the height returned may
            // grow past it. With a room 200 wide and 40 high, a text that wraps to three lines of
            // 18 needs 54 and has 40.
            n.need = metrics.boundingRect(room, Qt::TextWordWrap, n.text).height();
            n.room = room.height();
        } else {
            // An unwrapped text breaks at its own line feeds alone, so the widest line decides.
            // Lines of 80 and 120 pixels need 120, not 200.
            for (const QString& line : n.text.split(QLatin1Char('\n')))
                n.need = qMax(n.need, metrics.horizontalAdvance(line));
            n.room = room.width();
            // A check box or radio button draws its mark beside the text.
            if (qobject_cast<QAbstractButton*>(w) && !qobject_cast<QPushButton*>(w))
                n.room -= w->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, w);
        }
        needs.insert(w->objectName(), n);
    }
    return needs;
}

// What Qt's file chooser says: its labels, its two buttons and its columns,
// without the shortcut marks (the button box's own re-translation drops the
// one of the open button).
QStringList chooserTexts(QFileDialog* chooser)
{
    // The nine texts are collected in the order of kChooserEnglish: three labels, two buttons,
    // four column heads. Anything not found adds a placeholder such as "no button", so the list
    // keeps its length and the failure message shows what is absent. The object names are those of
    // Qt's own widget dialog and do not exist in a native one.
    QStringList texts;
    for (const char* label : { "lookInLabel", "fileNameLabel", "fileTypeLabel" }) {
        auto* widget = chooser->findChild<QLabel*>(QLatin1String(label));
        texts << (widget ? widget->text() : QStringLiteral("no ") + QLatin1String(label));
    }
    auto* buttons = chooser->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    for (QDialogButtonBox::StandardButton which : { QDialogButtonBox::Open, QDialogButtonBox::Cancel })
        texts << (buttons && buttons->button(which) ? buttons->button(which)->text() : QStringLiteral("no button"));
    auto* details = chooser->findChild<QTreeView*>(QStringLiteral("treeView"));
    for (int column = 0; column < 4; ++column)
        texts << (details ? details->model()->headerData(column, Qt::Horizontal).toString()
                          : QStringLiteral("no columns"));
    // Two forms of shortcut mark are removed. "&Open" becomes "Open", and "打开(&O)" becomes "打开":
    // the search reaches the bracket before the ampersand, so the whole group goes and no empty
    // brackets stay behind.
    return texts.replaceInStrings(QRegularExpression(QStringLiteral("&|\\(&.\\)")), QString());
}

// The order and the number of entries are tied to chooserTexts: the lists are compared as a whole
// for English and index by index for Chinese. A text added there needs its English counterpart at
// the same place here.
const QStringList kChooserEnglish { "Look in:", "File name:", "Files of type:", "Open",         "Cancel",
                                    "Name",     "Size",       "Type",           "Date Modified" };

// Each of Qt's texts in Chinese: not the English one, and in Chinese characters.
QString notChinese(const QStringList& texts)
{
    // Both lists are read with the same index below, so a different length has to be turned away
    // first.
    if (texts.size() != kChooserEnglish.size())
        return texts.join(QLatin1String(" | "));
    for (int i = 0; i < texts.size(); ++i) {
        const QString& text = texts.at(i);
        // One character from the CJK ideograph block is enough, since a Chinese text may still
        // carry Latin letters or punctuation. A placeholder such as "no button" has none and is
        // rejected, even though it differs from the English text.
        const bool han = std::any_of(text.cbegin(), text.cend(),
                                     [](QChar c) { return c.unicode() >= 0x4e00 && c.unicode() <= 0x9fff; });
        if (text == kChooserEnglish.at(i) || !han)
            return texts.join(QLatin1String(" | "));
    }
    return QString();
}

} // namespace

// Qt Test runs the private slots in the order they are declared, once for each row of the matching
// _data function. startupCreatesDialogsHidden therefore has to stay ahead of all slots that build
// a MainWindowRig, because it demands that the dialogs do not exist yet. The tests build their own
// rig per row, so settings and window start afresh, while the dialogs and the application's
// translators can outlast a row.
class TestMainWindowLanguage : public QObject
{
    Q_OBJECT

private slots:
    // Installed once before any test, so that the messages logged by the windows can be read back
    // as lines.
    void initTestCase() { LogCapture::install(); }
    // Runs before each row, not just before each test. A line found by choosingLanguage was thus
    // logged during that very row.
    void init() { LogCapture::lines().clear(); }

    void startupCreatesDialogsHidden_data();
    void startupCreatesDialogsHidden();
    void storedEnglishFromTheFirstFrame_data();
    void storedEnglishFromTheFirstFrame();
    void switchTable_data();
    void switchTable();
    void bluetoothButtonByStatus_data();
    void bluetoothButtonByStatus();
    void statusLineReadsAsASentence_data();
    void statusLineReadsAsASentence();
    void dialogTitlesFollow_data();
    void dialogTitlesFollow();
    void otherLanguagesChangeNothing_data();
    void otherLanguagesChangeNothing();
    void englishTwiceThenChinese_data();
    void englishTwiceThenChinese();
    void countdownUnitOnSwitch_data();
    void countdownUnitOnSwitch();
    void countdownUnitWhileTyping_data();
    void countdownUnitWhileTyping();
    void countdownStateSurvivesSwitch_data();
    void countdownStateSurvivesSwitch();
    void languageButtonToggles_data();
    void languageButtonToggles();
    void choosingLanguage_data();
    void choosingLanguage();
    void titleKeptThroughSwitches_data();
    void titleKeptThroughSwitches();
    void noTextClipped_data();
    void noTextClipped();
    void switchLoadsKeyFunctions_data();
    void switchLoadsKeyFunctions();
    void fileChooserSpeaksTheLanguage_data();
    void fileChooserSpeaksTheLanguage();
    void qtCatalogueWhereMissing();
};

// Other _data functions call this one directly to get the same two rows. A column or row added
// here would appear in all of those tests.
void TestMainWindowLanguage::startupCreatesDialogsHidden_data()
{
    QTest::addColumn<bool>("is2k");
    QTest::newRow("1920") << false;
    QTest::newRow("2k") << true;
}

// Runs first: the start-up's own language switch is what creates the
// family's dialogs, and they stay hidden.
void TestMainWindowLanguage::startupCreatesDialogsHidden()
{
    QFETCH(bool, is2k);
    QStringList dialogs = translatedDialogs(is2k);
    dialogs << QStringLiteral("BleConnectDialog") + familyOf(is2k);
    // The 2k row runs after the 1920 row, so this check would also fail if the 1920 window had
    // created dialogs of the other family and left them behind.
    for (const QString& name : dialogs)
        QVERIFY2(!topLevelOfClass(name), qPrintable(name + QStringLiteral(" exists before the window")));

    MainWindowRig rig(familyOf(is2k));
    for (const QString& name : dialogs) {
        QWidget* dialog = topLevelOfClass(name);
        QVERIFY2(dialog, qPrintable(name + QStringLiteral(" was not created")));
        QVERIFY2(dialog->isHidden(), qPrintable(name + QStringLiteral(" is shown")));
    }
}

void TestMainWindowLanguage::storedEnglishFromTheFirstFrame_data()
{
    startupCreatesDialogsHidden_data();
}

// A user who chose English sees English before the window is ever shown.
void TestMainWindowLanguage::storedEnglishFromTheFirstFrame()
{
    QFETCH(bool, is2k);
    // CountdownTime is seeded with 1 because that is the value for which English uses the
    // singular: the label has to read "min", where the 30 of switchTable gives "mins".
    MainWindowRig rig(familyOf(is2k),
                      { { QStringLiteral("ViewLanguage"), 1 }, { QStringLiteral("CountdownTime"), 1 } });
    // The two blanks after "English" are part of the button's text and of the comparison.
    QCOMPARE(rig.ui.mButtonSelectViewLanguage->text(), QStringLiteral("English  "));
    QCOMPARE(rig.ui.label_28->text(), QStringLiteral("Language"));
    QCOMPARE(rig.ui.mButtonStartCountdown->text(), QStringLiteral("Start"));
    QCOMPARE(rig.ui.mEditCountdownTime->text(), QStringLiteral("1"));
    QCOMPARE(rig.ui.mLabelTime->text(), QStringLiteral("min"));
    QCOMPARE(rig.ui.mLabelTel->pos(), is2k ? QPoint(32, 240) : QPoint(20, 150));
    QCOMPARE(quitAction(rig.window)->text(), QStringLiteral("Quit"));
    QCOMPARE(languageMenu(is2k)->windowTitle(), QStringLiteral("Slidewand"));
    QCOMPARE(rig.stored(QStringLiteral("ViewLanguage")), 1);
    // The checks above read the state left by the constructor. This one makes sure the window had
    // not been shown by then, so no Chinese frame could have come before the English one.
    QVERIFY(!rig.window->isVisible());
}

void TestMainWindowLanguage::switchTable_data()
{
    QTest::addColumn<bool>("is2k");
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QVariant>("english");
    QTest::addColumn<QVariant>("chinese");

    // One entry holds the four expected values of a widget: English and Chinese for 1920, then the
    // same for 2k. The type of the values has to match what shown() returns for the kind, such as
    // QPoint for "pos" or int for "width". Text literals become QString through QVariant, which
    // reads them as UTF-8, so the Chinese ones survive.
    struct Row
    {
        const char* widget;
        const char* kind;
        QVariant english1920, chinese1920, english2k, chinese2k;
    };
    const Row rows[] = {
        { "mLabelTel", "pos", QPoint(20, 150), QPoint(20, 110), QPoint(32, 240), QPoint(32, 160) },
        { "mLabelTel1", "pos", QPoint(150, 150), QPoint(150, 110), QPoint(240, 240), QPoint(240, 160) },
        { "mLabelEmail", "pos", QPoint(20, 190), QPoint(20, 150), QPoint(32, 304), QPoint(32, 224) },
        { "mLabelEmail1", "pos", QPoint(150, 190), QPoint(150, 150), QPoint(240, 304), QPoint(240, 224) },
        { "mRadioButtonPhysicalLaserLevel1", "pos", QPoint(33, 30), QPoint(50, 30), QPoint(50, 60),
          QPoint(90, 60) },
        { "mRadioButtonPhysicalLaserLevel2", "pos", QPoint(153, 30), QPoint(177, 30), QPoint(240, 60),
          QPoint(275, 60) },
        { "mRadioButtonPhysicalLaserLevel3", "pos", QPoint(276, 30), QPoint(300, 30), QPoint(436, 60),
          QPoint(463, 60) },
        { "mButtonUseBleConnect", "pos", QPoint(390, 15), QPoint(230, 15), QPoint(625, 24), QPoint(370, 24) },
        { "textBrowser_9", "size", QSize(380, 60), QSize(380, 40), QSize(590, 80), QSize(590, 60) },
        { "textBrowser", "pos", QPoint(20, 200), QPoint(20, 185), QPoint(30, 260), QPoint(30, 245) },
        { "frameS5", "frame", QRect(490, 43, 286, 0), QRect(510, 43, 240, 0), QRect(810, 75, 430, 0),
          QRect(810, 75, 355, 0) },
        { "frameS6", "frame", QRect(490, 198, 286, 0), QRect(510, 198, 240, 0), QRect(810, 317, 430, 0),
          QRect(810, 317, 355, 0) },
        // The hosts take their choosers' width for the language.
        { "stackedWidgetS5Click", "width", 280, 234, 420, 345 },
        { "stackedWidgetS6LongPress", "width", 280, 234, 420, 345 },
        { "mButtonSelectViewLanguage", "text", "English  ", "中文", "English  ", "中文" },
        { "mButtonStartCountdown", "text", "Start", "开启倒计时", "Start", "开启倒计时" },
        { "mLabelTime", "text", "mins", "分钟", "mins", "分钟" },
        { "mEditCountdownTime", "text", "30", "30", "30", "30" },
        { "mLabelShowVersion", "text", "2.0.4", "2.0.4", "2.0.4", "2.0.4" },
        { "mLabelSplotlightValue", "text", "50%", "50%", "50%", "50%" },
        { "mButtonModeSettingsDigitalLaserV1", "text", "Digital Laser", "数码激光", "Digital Laser",
          "数码激光" },
        // No model stored: the receiver is missing.
        { "mLabelDeviceStatus", "text", "Receiver disconnected. Please plug in the receiver",
          "接收器未连接，请插入接收器", "Receiver disconnected. Please plug in the receiver",
          "接收器未连接，请插入接收器" },
        { "label_28", "text", "Language", "语言设置", "Language", "语言设置" },
        { "quit", "text", "Quit", "退出", "Quit", "退出" },
    };
    // Each entry gives one row per family, named after widget and family, such as "mLabelTel 2k".
    // Names and kinds are plain ASCII, which is why fromLatin1 is enough for them here.
    for (const Row& row : rows) {
        for (bool is2k : { false, true }) {
            const QVariant english = is2k ? row.english2k : row.english1920;
            const QVariant chinese = is2k ? row.chinese2k : row.chinese1920;
            QTest::addRow("%s %s", row.widget, is2k ? "2k" : "1920")
                << is2k << QString::fromLatin1(row.widget) << QString::fromLatin1(row.kind) << english
                << chinese;
        }
    }
}

// Each language-dependent text and place, Chinese at start, then English,
// then Chinese again.
void TestMainWindowLanguage::switchTable()
{
    QFETCH(bool, is2k);
    QFETCH(QString, widget);
    QFETCH(QString, kind);
    QFETCH(QVariant, english);
    QFETCH(QVariant, chinese);

    MainWindowRig rig(familyOf(is2k), { { QStringLiteral("SplotlightTranspa"), 155 } });
    // No language is seeded, so the start has to be Chinese. On 1920 mLabelTel then goes from (20,
    // 110) to (20, 150) and back to (20, 110); the third check catches anything that is set for
    // English but not put back.
    QCOMPARE(shown(rig.window, widget, kind), chinese);
    view(rig)->changeViewLanguage(1);
    QCOMPARE(shown(rig.window, widget, kind), english);
    view(rig)->changeViewLanguage(0);
    QCOMPARE(shown(rig.window, widget, kind), chinese);
}

void TestMainWindowLanguage::bluetoothButtonByStatus_data()
{
    QTest::addColumn<bool>("is2k");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("language");
    QTest::addColumn<QPoint>("pos");
    // Status and language together decide the place: on 1920, status 3 gives x 565 in English and
    // 351 in Chinese, while status 4 in English gives 390, the same as with no stored model in
    // switchTable.
    QTest::newRow("1920 paired English") << false << 3 << 1 << QPoint(565, 15);
    QTest::newRow("1920 paired Chinese") << false << 3 << 0 << QPoint(351, 15);
    QTest::newRow("1920 connected English") << false << 4 << 1 << QPoint(390, 15);
    QTest::newRow("1920 no receiver Chinese") << false << 0 << 0 << QPoint(230, 15);
    QTest::newRow("2k paired English") << true << 3 << 1 << QPoint(895, 24);
    QTest::newRow("2k paired Chinese") << true << 3 << 0 << QPoint(561, 24);
    // Shown, the link goes on from the English text, wherever the font ends it.
    QTest::newRow("2k no remote English") << true << 1 << 1 << QPoint(-1, 24);
    QTest::newRow("2k connected Chinese") << true << 4 << 0 << QPoint(370, 24);
}

// The Bluetooth button's place after a switch follows the last status.
void TestMainWindowLanguage::bluetoothButtonByStatus()
{
    QFETCH(bool, is2k);
    QFETCH(int, status);
    QFETCH(int, language);
    QFETCH(QPoint, pos);
    // The opposite language is stored (for 1 a 0, for 0 a 1), so that the call below is a real
    // switch and the button has to move.
    MainWindowRig rig(familyOf(is2k), { { QStringLiteral("ViewLanguage"), 1 - language } });
    // The status is set before the switch and not repeated afterwards. The window has to remember
    // it and place the button from it while it changes language.
    view(rig)->updateDeviceStatus2(status);
    view(rig)->changeViewLanguage(language);
    if (pos.x() >= 0) {
        QCOMPARE(rig.ui.mButtonUseBleConnect->pos(), pos);
    } else {
        QCOMPARE(rig.ui.mButtonUseBleConnect->y(), pos.y());
        QVERIFY(!rig.ui.mButtonUseBleConnect->isHidden());
        // The returned text says what is wrong with the join of label and button; an empty one
        // means that they read on correctly.
        const QString wrong
            = StatusLine::goesOnAsASentence(rig.ui.frameDongleRemind, rig.ui.mLabelDeviceStatus);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }
    QCOMPARE(view(rig)->deviceStatus(), status);
}

void TestMainWindowLanguage::statusLineReadsAsASentence_data()
{
    QTest::addColumn<bool>("is2k");
    QTest::addColumn<QString>("how"); // how the status line comes to English
    for (bool is2k : { false, true }) {
        // These names steer the test as well as label the rows: a name starting with "stored"
        // begins in English, and the exact texts of the second and fourth choose the branches
        // below. Renaming one changes what its row does.
        for (const char* how : { "stored", "stored, older status form", "switched", "switched back" })
            QTest::addRow("%s %s", is2k ? "2k" : "1920", how) << is2k << QString::fromLatin1(how);
    }
}

// "...plug in the receiver or" and the link "connect via Bluetooth" read as
// one English sentence: one blank between them as the strip draws them.
void TestMainWindowLanguage::statusLineReadsAsASentence()
{
    QFETCH(bool, is2k);
    QFETCH(QString, how);
    const bool stored = how.startsWith(QLatin1String("stored"));
    MainWindowRig rig(familyOf(is2k), { { QStringLiteral("ViewLanguage"), stored ? 1 : 0 } });
    // The two status calls take different arguments but have to lead to the same sentence, which
    // is why one set of checks at the end serves both.
    if (how == QLatin1String("stored, older status form"))
        view(rig)->updateDeviceStatus1(0, false);
    else
        view(rig)->updateDeviceStatus2(1);
    // The switch goes through the button and the drop-down, as a user would do it, instead of
    // through changeViewLanguage. This path also stores the language, so the check for a stored 1
    // holds for the rows that began with 0.
    if (!stored) {
        rig.ui.mButtonSelectViewLanguage->click();
        languageMenu(is2k)->findChild<QPushButton*>(QStringLiteral("mButtonEnglish"))->click();
    }
    // This row goes English, Chinese, English. It ends in the same state as "switched" and shows
    // whether a place or text from the Chinese step is left over.
    if (how == QLatin1String("switched back")) {
        rig.ui.mButtonSelectViewLanguage->click();
        languageMenu(is2k)->findChild<QPushButton*>(QStringLiteral("mButtonSimChinese"))->click();
        rig.ui.mButtonSelectViewLanguage->click();
        languageMenu(is2k)->findChild<QPushButton*>(QStringLiteral("mButtonEnglish"))->click();
    }
    QCOMPARE(rig.stored(QStringLiteral("ViewLanguage")), 1);

    const QString text = rig.ui.mLabelDeviceStatus->text();
    QCOMPARE(text, QStringLiteral("Pointer disconnected. Please plug in the receiver or"));
    QVERIFY(!rig.ui.mButtonUseBleConnect->isHidden());
    QCOMPARE(rig.ui.mButtonUseBleConnect->text(), QStringLiteral("connect via Bluetooth"));
    const QString wrong = StatusLine::goesOnAsASentence(rig.ui.frameDongleRemind, rig.ui.mLabelDeviceStatus);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

void TestMainWindowLanguage::dialogTitlesFollow_data()
{
    startupCreatesDialogsHidden_data();
}

// Task bars and window switchers show the title: every window of the
// program reads "Slidewand" in either language, though the forms' own title
// is "Dialog", which only the English catalogue calls "Slidewand".
void TestMainWindowLanguage::dialogTitlesFollow()
{
    QFETCH(bool, is2k);
    MainWindowRig rig(familyOf(is2k));
    // The window starts in Chinese, so each of the four calls is a real change, and both
    // directions are gone through twice.
    for (int language : { 1, 0, 1, 0 }) {
        view(rig)->changeViewLanguage(language);
        for (const QString& name : translatedDialogs(is2k)) {
            QWidget* dialog = topLevelOfClass(name);
            QVERIFY2(dialog, qPrintable(name));
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Slidewand"));
            QVERIFY(dialog->isHidden());
        }
        // The list of names above covers the dialogs known to be translated. This loop asks
        // QApplication for whatever windows exist, so the main window, the drop-down and a dialog
        // added later are checked as well.
        for (QWidget* top : QApplication::topLevelWidgets()) {
            // Qt's own helper windows (tool tips, menus of the toolkit) are
            // not the program's.
            if (!QString::fromLatin1(top->metaObject()->className())
                     .contains(QLatin1String(is2k ? "2k" : "1920"))
                && !top->inherits("BlackFullScreenDialog"))
                continue;
            QVERIFY2(top->windowTitle() == QLatin1String("Slidewand"),
                     qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(top->metaObject()->className()),
                                                             top->windowTitle())));
        }
    }
}

void TestMainWindowLanguage::otherLanguagesChangeNothing_data()
{
    QTest::addColumn<bool>("is2k");
    QTest::addColumn<int>("language");
    QTest::newRow("1920 2") << false << 2;
    QTest::newRow("1920 -1") << false << -1;
    QTest::newRow("2k 2") << true << 2;
    QTest::newRow("2k -1") << true << -1;
}

// Not even the countdown edit or the translator move.
void TestMainWindowLanguage::otherLanguagesChangeNothing()
{
    QFETCH(bool, is2k);
    QFETCH(int, language);
    MainWindowRig rig(familyOf(is2k), { { QStringLiteral("ViewLanguage"), 1 } });
    // The edit gets a value of its own before the screen is taken. Code that put the stored
    // minutes back for an unknown language would replace the 7 and make the two screens differ.
    rig.ui.mEditCountdownTime->setText(QStringLiteral("7"));
    const QStringList before = screen(rig.window);
    view(rig)->changeViewLanguage(language);
    QCOMPARE(screen(rig.window), before);
    // The screen shows the widgets' texts but not which catalogue is active. Asking for a
    // translation directly shows that the English one is still installed.
    QCOMPARE(QCoreApplication::translate(is2k ? "MainWindow2k" : "MainWindow1920", "退出"),
             QStringLiteral("Quit"));
}

void TestMainWindowLanguage::englishTwiceThenChinese_data()
{
    startupCreatesDialogsHidden_data();
}

// English twice is English once, and a single switch back to Chinese takes
// the English out completely.
void TestMainWindowLanguage::englishTwiceThenChinese()
{
    QFETCH(bool, is2k);
    const char* context = is2k ? "MainWindow2k" : "MainWindow1920";
    MainWindowRig rig(familyOf(is2k));
    const QStringList chinese = screen(rig.window);
    view(rig)->changeViewLanguage(1);
    const QStringList once = screen(rig.window);
    // Without this check the comparisons that follow would also pass if the switch did nothing at
    // all.
    QVERIFY(once != chinese);
    view(rig)->changeViewLanguage(1);
    QCOMPARE(screen(rig.window), once);
    view(rig)->changeViewLanguage(0);
    QCOMPARE(screen(rig.window), chinese);
    // With no translator that knows the text, translate() returns its source, which is Chinese
    // here. An English catalogue installed twice but removed once would still answer "Quit".
    QCOMPARE(QCoreApplication::translate(context, "退出"), QStringLiteral("退出"));
}

void TestMainWindowLanguage::countdownUnitOnSwitch_data()
{
    QTest::addColumn<bool>("is2k");
    QTest::addColumn<QString>("minutes");
    QTest::addColumn<QString>("unit");
    // The unit turns on the number: 1 gives "min", 2 and 999 give "mins". An empty edit counts as
    // singular, so it also gives "min".
    for (bool is2k : { false, true }) {
        const char* f = is2k ? "2k" : "1920";
        QTest::addRow("%s 1", f) << is2k << "1"
                                 << "min";
        QTest::addRow("%s 2", f) << is2k << "2"
                                 << "mins";
        QTest::addRow("%s 999", f) << is2k << "999"
                                   << "mins";
        QTest::addRow("%s empty", f) << is2k << ""
                                     << "min";
    }
}

// The unit is read from the edit after the switch has put its text back.
void TestMainWindowLanguage::countdownUnitOnSwitch()
{
    QFETCH(bool, is2k);
    QFETCH(QString, minutes);
    QFETCH(QString, unit);
    MainWindowRig rig(familyOf(is2k));
    // Set after start-up, so the number differs from the stored one. If the switch reloaded the
    // stored minutes, or worked out the unit from them, the checks on the edit or the unit would
    // fail.
    rig.ui.mEditCountdownTime->setText(minutes);
    view(rig)->changeViewLanguage(1);
    QCOMPARE(rig.ui.mEditCountdownTime->text(), minutes);
    QCOMPARE(rig.ui.mLabelTime->text(), unit);
    view(rig)->changeViewLanguage(0);
    // Chinese has one form for any number, so the same unit is expected in all rows.
    QCOMPARE(rig.ui.mLabelTime->text(), QStringLiteral("分钟"));
    QCOMPARE(rig.ui.mEditCountdownTime->text(), minutes);
}

void TestMainWindowLanguage::countdownUnitWhileTyping_data()
{
    QTest::addColumn<bool>("is2k");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QStringList>("units"); // after "1", then after "15"
    QTest::newRow("1920 English") << false << 1 << QStringList { "min", "mins" };
    QTest::newRow("1920 Chinese") << false << 0 << QStringList { "分钟", "分钟" };
    QTest::newRow("2k English") << true << 1 << QStringList { "min", "mins" };
    QTest::newRow("2k Chinese") << true << 0 << QStringList { "分钟", "分钟" };
}

// Typing follows the stored language, not the one last switched to.
void TestMainWindowLanguage::countdownUnitWhileTyping()
{
    QFETCH(bool, is2k);
    QFETCH(int, stored);
    QFETCH(QStringList, units);
    MainWindowRig rig(familyOf(is2k), { { QStringLiteral("ViewLanguage"), stored } });
    // The edit has to be empty first, or the digits would join the minutes that start-up put there
    // and the number would not be 1 and then 15.
    rig.ui.mEditCountdownTime->clear();
    // Key clicks go through the edit as real typing does and emit textEdited as well as
    // textChanged, whereas setText emits just the latter. The label has to follow after each
    // digit: "min" at 1, "mins" at 15.
    QTest::keyClicks(rig.ui.mEditCountdownTime, QStringLiteral("1"));
    QCOMPARE(rig.ui.mLabelTime->text(), units.at(0));
    QTest::keyClicks(rig.ui.mEditCountdownTime, QStringLiteral("5"));
    QCOMPARE(rig.ui.mEditCountdownTime->text(), QStringLiteral("15"));
    QCOMPARE(rig.ui.mLabelTime->text(), units.at(1));
}

void TestMainWindowLanguage::countdownStateSurvivesSwitch_data()
{
    startupCreatesDialogsHidden_data();
}

// A running countdown keeps running, shown in the new language, with the
// minutes the user had entered.
void TestMainWindowLanguage::countdownStateSurvivesSwitch()
{
    QFETCH(bool, is2k);
    MainWindowRig rig(familyOf(is2k));
    rig.ui.mEditCountdownTime->setText(QStringLiteral("45"));
    // The click starts the countdown with the 45 just entered. From here the button shows its stop
    // text, and each switch has to pick the stop text of the new language, not the start text that
    // a fresh translation of the form would give.
    QTest::mouseClick(rig.ui.mButtonStartCountdown, Qt::LeftButton);
    QCOMPARE(rig.ui.mButtonStartCountdown->text(), QStringLiteral("关闭倒计时"));

    view(rig)->changeViewLanguage(1);
    QCOMPARE(rig.ui.mButtonStartCountdown->text(), QStringLiteral("Stop"));
    QCOMPARE(rig.ui.mEditCountdownTime->text(), QStringLiteral("45"));
    view(rig)->changeViewLanguage(0);
    QCOMPARE(rig.ui.mButtonStartCountdown->text(), QStringLiteral("关闭倒计时"));
    QCOMPARE(rig.ui.mEditCountdownTime->text(), QStringLiteral("45"));

    // The English text still works the button: it stops the countdown.
    view(rig)->changeViewLanguage(1);
    // This also leaves the countdown stopped when the rig goes away. The last switch then shows
    // that the stopped state is translated as well.
    QTest::mouseClick(rig.ui.mButtonStartCountdown, Qt::LeftButton);
    QCOMPARE(rig.ui.mButtonStartCountdown->text(), QStringLiteral("Start"));
    view(rig)->changeViewLanguage(0);
    QCOMPARE(rig.ui.mButtonStartCountdown->text(), QStringLiteral("开启倒计时"));
}

void TestMainWindowLanguage::languageButtonToggles_data()
{
    QTest::addColumn<bool>("is2k");
    QTest::addColumn<QPoint>("menuPos"); // with the window at 100,50
    // Screen positions, valid for a window at 100,50: the drop-down lies 293,211 from the window's
    // corner on 1920 and 468,330 on 2k. Moving the window elsewhere means adding the same
    // difference here.
    QTest::newRow("1920") << false << QPoint(393, 261);
    QTest::newRow("2k") << true << QPoint(568, 380);
}

// The button opens the drop-down below itself and closes it again; the arrow
// turns green while it is open.
void TestMainWindowLanguage::languageButtonToggles()
{
    QFETCH(bool, is2k);
    QFETCH(QPoint, menuPos);
    MainWindowRig rig(familyOf(is2k));
    rig.window->move(100, 50);
    ViewLangButtonMenuBase* menu = languageMenu(is2k);
    // The first click has to find the drop-down closed, otherwise it would close it and each later
    // check would see the opposite state.
    QVERIFY(menu->isHidden());

    rig.ui.mButtonSelectViewLanguage->click();
    QVERIFY(menu->isVisible());
    QCOMPARE(menu->pos(), menuPos);
    QCOMPARE(rig.ui.mButtonSelectViewLanguage1->styleSheet(), ArrowOpen);

    rig.ui.mButtonSelectViewLanguage->click();
    QVERIFY(menu->isHidden());
    QCOMPARE(rig.ui.mButtonSelectViewLanguage1->styleSheet(), ArrowClosed);

    // Opening once more shows that closing through the button resets its state. The drop-down is
    // then hidden by hand, because one left open could make the next test's first click close it.
    rig.ui.mButtonSelectViewLanguage->click();
    QVERIFY(menu->isVisible());
    menu->hide();
}

void TestMainWindowLanguage::choosingLanguage_data()
{
    startupCreatesDialogsHidden_data();
}

// A choice in the drop-down switches, stores the language and leaves the
// button ready to open the drop-down again.
void TestMainWindowLanguage::choosingLanguage()
{
    QFETCH(bool, is2k);
    MainWindowRig rig(familyOf(is2k));
    ViewLangButtonMenuBase* menu = languageMenu(is2k);

    rig.ui.mButtonSelectViewLanguage->click();
    QVERIFY(menu->isVisible());
    menu->findChild<QPushButton*>(QStringLiteral("mButtonEnglish"))->click();
    QVERIFY(menu->isHidden());
    // The spelling is that of the logged message and has to match it exactly, since contains()
    // compares whole lines.
    QVERIFY(LogCapture::lines().contains(QStringLiteral("signalEnlish")));
    QCOMPARE(rig.stored(QStringLiteral("ViewLanguage")), 1);
    QCOMPARE(rig.ui.mButtonSelectViewLanguage->text(), QStringLiteral("English  "));
    // Here the choice closed the drop-down, not the button. The arrow has to turn back all the
    // same, and the next single click has to open the drop-down; a button that still believed it
    // open would need two clicks.
    QCOMPARE(rig.ui.mButtonSelectViewLanguage1->styleSheet(), ArrowClosed);

    rig.ui.mButtonSelectViewLanguage->click();
    QVERIFY(menu->isVisible());
    QCOMPARE(rig.ui.mButtonSelectViewLanguage1->styleSheet(), ArrowOpen);
    menu->findChild<QPushButton*>(QStringLiteral("mButtonSimChinese"))->click();
    QVERIFY(LogCapture::lines().contains(QStringLiteral("signalSimChinese")));
    QCOMPARE(rig.stored(QStringLiteral("ViewLanguage")), 0);
    QCOMPARE(rig.ui.mButtonSelectViewLanguage->text(), QStringLiteral("中文"));

    // The same check after the second choice, followed by a close through the button, so both ways
    // of closing are seen to leave it usable.
    rig.ui.mButtonSelectViewLanguage->click();
    QVERIFY(menu->isVisible());
    rig.ui.mButtonSelectViewLanguage->click();
    QVERIFY(menu->isHidden());
}

void TestMainWindowLanguage::titleKeptThroughSwitches_data()
{
    QTest::addColumn<bool>("is2k");
    QTest::addColumn<int>("stored");
    for (bool is2k : { false, true }) {
        QTest::addRow("%s from Chinese", is2k ? "2k" : "1920") << is2k << 0;
        QTest::addRow("%s from English", is2k ? "2k" : "1920") << is2k << 1;
    }
}

// Task bars show the window's title: the form's own "MainWindow" must never
// come back, neither at start-up nor with a switch either way.
void TestMainWindowLanguage::titleKeptThroughSwitches()
{
    QFETCH(bool, is2k);
    QFETCH(int, stored);
    MainWindowRig rig(familyOf(is2k), { { "ViewLanguage", stored } });
    QCOMPARE(rig.window->windowTitle(), QStringLiteral("Slidewand"));

    // A title that differs from the program's own shows any write to it. Had the test kept
    // "Slidewand", a switch that set the title again to the same word would go unnoticed.
    const QString title = QStringLiteral("Slidewand title");
    rig.window->setWindowTitle(title);
    ViewLangButtonMenuBase* menu = languageMenu(is2k);
    const char* buttons[] = { "mButtonEnglish", "mButtonSimChinese" };
    for (int step = 0; step < 4; ++step) {
        // Starts with the language that is not stored and then alternates: 1, 0, 1, 0 from Chinese
        // and 0, 1, 0, 1 from English. Each step is therefore a real change.
        const int language = (stored + step + 1) % 2;
        rig.ui.mButtonSelectViewLanguage->click();
        QVERIFY(menu->isVisible());
        menu->findChild<QPushButton*>(QLatin1String(buttons[language == 1 ? 0 : 1]))->click();
        QCOMPARE(rig.stored(QStringLiteral("ViewLanguage")), language);
        QCOMPARE(rig.window->windowTitle(), title);
    }
}

void TestMainWindowLanguage::noTextClipped_data()
{
    startupCreatesDialogsHidden_data();
}

// After a switch every one-line text fits its widget's width, and a wrapped
// text fits its height at least as well as the Chinese did (some notes are
// cut a little in both languages by their fixed height).
void TestMainWindowLanguage::noTextClipped()
{
    QFETCH(bool, is2k);
    // Registered before the window is built, because each width measured below depends on the
    // font.
    registerApplicationFont();
    MainWindowRig rig(familyOf(is2k));
    // Both measurements are taken before anything is judged, since the English check needs the
    // Chinese heights of the same labels.
    const QMap<QString, TextNeed> chinese = textNeeds(rig.window);
    view(rig)->changeViewLanguage(1);
    const QMap<QString, TextNeed> english = textNeeds(rig.window);
    view(rig)->changeViewLanguage(0);

    QStringList clipped;
    for (const auto* needs : { &chinese, &english }) {
        const bool isEnglish = needs == &english;
        for (auto it = needs->cbegin(); it != needs->cend(); ++it) {
            const TextNeed& n = it.value();
            int room = n.room;
            // A wrapped label may use its own height or the height the Chinese text needs,
            // whichever is larger. With 40 available and 48 needed in Chinese, English passes up
            // to 48 and is reported at 50. A wrapped Chinese text is measured against its own need
            // and so is not reported; one-line texts get no such allowance.
            if (n.wrapped && chinese.contains(it.key()))
                room = qMax(room, chinese[it.key()].need);
            if (n.need > room)
                clipped << QStringLiteral("%1 %2 \"%3\": needs %4, has %5")
                               .arg(isEnglish ? "English" : "Chinese", it.key(), n.text.left(40))
                               .arg(n.need)
                               .arg(n.room);
        }
    }
    // All clipped texts are listed before the test fails, because the failure message itself
    // carries their number alone. The room printed is the widget's own, not the larger one allowed
    // above.
    for (const QString& line : clipped)
        qWarning().noquote() << line;
    QVERIFY2(clipped.isEmpty(),
             qPrintable(QStringLiteral("%1 texts clipped, listed above").arg(clipped.size())));
    // Guards against passing with nothing measured: if textNeeds left out the widgets, the list of
    // clipped texts would be empty too.
    QVERIFY(english.contains(QStringLiteral("mButtonSelectViewLanguage")));
}

void TestMainWindowLanguage::switchLoadsKeyFunctions_data()
{
    startupCreatesDialogsHidden_data();
}

// The switch ends by loading the stored key functions again, which puts the
// three annotation keys back in line when one of them went to its default.
void TestMainWindowLanguage::switchLoadsKeyFunctions()
{
    QFETCH(bool, is2k);
    MainWindowRig rig(familyOf(is2k));
    // Written after the window has read its settings, so just a new load during the switch can act
    // on them. S5LongPress at 0 is the key at its default: S5Click goes from 2 to 0 and S6Click
    // from 1 to 0 with it. S6LongPress keeps its 1, which shows that the reset stops at those
    // three.
    rig.settings->setValue(QStringLiteral("S5Click"), 2);
    rig.settings->setValue(QStringLiteral("S5LongPress"), 0);
    rig.settings->setValue(QStringLiteral("S6Click"), 1);
    rig.settings->setValue(QStringLiteral("S6LongPress"), 1);
    view(rig)->changeViewLanguage(1);
    QCOMPARE(rig.stored(QStringLiteral("S5Click")), 0);
    QCOMPARE(rig.stored(QStringLiteral("S5LongPress")), 0);
    QCOMPARE(rig.stored(QStringLiteral("S6Click")), 0);
    QCOMPARE(rig.stored(QStringLiteral("S6LongPress")), 1);
    view(rig)->changeViewLanguage(0);
}

void TestMainWindowLanguage::fileChooserSpeaksTheLanguage_data()
{
    QTest::addColumn<bool>("is2k");
    QTest::addColumn<int>("stored");
    QTest::newRow("1920, Chinese first") << false << 0;
    QTest::newRow("1920, English first") << false << 1;
    QTest::newRow("2k, Chinese first") << true << 0;
    QTest::newRow("2k, English first") << true << 1;
}

// The sharing page's chooser is Qt's own: it speaks the stored language from
// the start, and follows each switch while it is open.
void TestMainWindowLanguage::fileChooserSpeaksTheLanguage()
{
    QFETCH(bool, is2k);
    QFETCH(int, stored);
    MainWindowRig rig(familyOf(is2k), { { QStringLiteral("ViewLanguage"), stored } });
    rig.ui.mButtonLocalFileAdd->click();
    auto* chooser = rig.window->findChild<QFileDialog*>();
    QVERIFY(chooser);
    QVERIFY(chooser->isVisible());
    // A native chooser would be drawn by the platform, would not follow the program's translators
    // and would have none of the child widgets that chooserTexts looks for.
    QVERIFY(chooser->testOption(QFileDialog::DontUseNativeDialog));
    // Stored, switched while open, and back.
    int shown = stored;
    // With 0 stored this runs 0, 1, 0. The first round makes no switch because the language is
    // already shown, so it tests what start-up alone has set up.
    for (int language : { stored, 1 - stored, stored }) {
        if (language != shown)
            view(rig)->changeViewLanguage(language);
        shown = language;
        // Qt posts the change to its open windows.
        if (language == 1)
            QTRY_COMPARE_WITH_TIMEOUT(chooserTexts(chooser), kChooserEnglish, 10000);
        else
            QTRY_VERIFY2_WITH_TIMEOUT(notChinese(chooserTexts(chooser)).isEmpty(),
                                      qPrintable("not Chinese (qttranslations5-l10n, scripts/install-deps.sh): "
                                                 + notChinese(chooserTexts(chooser))),
                                      10000);
    }
    // A row that stored English ends in English, and translators belong to the application, not to
    // the window. Going back to Chinese keeps the English ones from reaching the next test.
    view(rig)->changeViewLanguage(0);
}

// Without Qt's catalogues, or in English, Qt's texts stay as they are; the
// system's Chinese catalogue loads.
void TestMainWindowLanguage::qtCatalogueWhereMissing()
{
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    // This translator is filled but not installed, so nothing on screen changes. It is used again
    // for each call, which shows what a load does to the contents of the one before.
    QTranslator translator;
    QVERIFY2(QtCatalogue::load(translator, 0), "qttranslations5-l10n (scripts/install-deps.sh) is needed");
    QVERIFY(!translator.isEmpty());
    // English needs no catalogue, so the load reports false. It also has to empty the translator,
    // or the Chinese texts loaded just above would stay in use after a switch to English.
    QVERIFY(!QtCatalogue::load(translator, 1));
    QVERIFY(translator.isEmpty());
    // Filled again first, so that the emptiness checked after the next load comes from that load
    // and not from the English one.
    QVERIFY(QtCatalogue::load(translator, 0));
    QVERIFY(!QtCatalogue::load(translator, 0, empty.path()));
    QVERIFY(translator.isEmpty());
    // A folder that does not exist gives the same answer as one without catalogues.
    QVERIFY(!QtCatalogue::load(translator, 0, empty.path() + "/missing"));
}

// Supplies main() with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestMainWindowLanguage)
#include "tst_mainwindow_language.moc"
