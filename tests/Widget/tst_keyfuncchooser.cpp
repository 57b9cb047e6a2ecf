/*
 * Puts the four key function choosers through one set of tests by way of their common base,
 * checking their sizes, texts, geometry and the signals they send. The data functions name a class
 * as a string, makeChooser turns that name into a configured widget, and the tests then reach its
 * inner parts by object name. Index 0 stands for the default function, 1 for the disabled key and
 * 2 for the custom shortcut throughout. Each test builds its own chooser, so no state passes from
 * one data row to the next.
 */
#include "KeyFunc2ComboBox1920.h"
#include "KeyFunc2ComboBox2k.h"
#include "KeyFuncComboBox1920.h"
#include "KeyFuncComboBox2k.h"
#include "ShortcutKeyEdit.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTranslator>
#include <QtTest>
#include <memory>

namespace {

// Nothing here hands this text to a chooser: the KeyFunc2 classes must bring it themselves,
// character for character. Its line break is why their default choice needs a taller row.
const QString WristText = QStringLiteral("向上轻动手腕，音量+\n向下轻动手腕，音量-");
// Given to the standard choosers by makeChooser, but also expected from the KeyFunc2 ones, which
// are never given it.
const QString DisableText = QStringLiteral("关闭按键功能");
const QString RowText = QStringLiteral("唤醒标注");

bool isStandard(const QString& cls)
{
    // The digit keeps the other family out: "KeyFunc2ComboBox1920" has a 2 where this prefix goes
    // on with "ComboBox".
    return cls.startsWith(QLatin1String("KeyFuncComboBox"));
}

// A chooser set up the way the main window sets it up.
std::unique_ptr<KeyFuncChooser> makeChooser(const QString& cls)
{
    // The base pointer owns the widget. The title is set through the concrete type first, before
    // the object is handed over.
    std::unique_ptr<KeyFuncChooser> chooser;
    if (cls == QLatin1String("KeyFuncComboBox1920")) {
        auto* c = new KeyFuncComboBox1920;
        c->setTitle(QStringLiteral("短按 :"));
        chooser.reset(c);
    } else if (cls == QLatin1String("KeyFuncComboBox2k")) {
        auto* c = new KeyFuncComboBox2k;
        c->setTitle(QStringLiteral("短按 :"));
        chooser.reset(c);
    } else if (cls == QLatin1String("KeyFunc2ComboBox1920")) {
        chooser.reset(new KeyFunc2ComboBox1920);
    } else {
        // Any name not matched above ends here as well, so a misspelt class in a data row would
        // quietly test this one.
        chooser.reset(new KeyFunc2ComboBox2k);
    }
    if (isStandard(cls)) {
        // The two texts differ on purpose: the collapsed row has to show the second, without the
        // default mark, which defaultRow relies on.
        chooser->setDefaultText(QStringLiteral("唤醒标注（默认）"), RowText);
        chooser->setDisableText(DisableText);
    }
    return chooser;
}

QString defaultRow(const QString& cls)
{
    return isStandard(cls) ? RowText : WristText;
}

// The search goes through the whole tree below the chooser, so parts on either page of the stack
// are found, shown or not. A renamed part stops the test at the assertion in builds that keep
// assertions.
template<class T> T* part(QWidget* chooser, const char* name)
{
    T* w = chooser->findChild<T*>(QLatin1String(name));
    Q_ASSERT(w);
    return w;
}

QPushButton* button(QWidget* chooser, const char* name)
{
    return part<QPushButton>(chooser, name);
}

// The string passed on is a temporary that lives for one call, so a callback may refer to it while
// adding its rows but must not keep the reference.
void addClassRows(const std::function<void(const QString&)>& addRows)
{
    for (const char* cls :
         { "KeyFuncComboBox1920", "KeyFuncComboBox2k", "KeyFunc2ComboBox1920", "KeyFunc2ComboBox2k" })
        addRows(QLatin1String(cls));
}

} // namespace

class TestKeyFuncChooser : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test pairs a slot with the one of the same name ending in _data, and runs the test once
    // for each row that one adds. Renaming one of a pair means renaming both.
    void heights_data();
    void heights();
    void wristChoiceHeight_data();
    void wristChoiceHeight();
    void signalSequences_data();
    void signalSequences();
    void retranslateLayout_data();
    void retranslateLayout();
    void retranslateTexts_data();
    void retranslateTexts();
};

void TestKeyFuncChooser::heights_data()
{
    QTest::addColumn<QString>("cls");
    QTest::addColumn<int>("collapsed");
    QTest::addColumn<int>("expanded");

    // Expanding adds 50 pixels in both 1920 classes (28 to 78, 47 to 97), but 80 and 81 in the 2k
    // ones (42 to 122, 61 to 142), so the expanded height can't be derived from one constant per
    // resolution.
    QTest::newRow("standard 1920") << "KeyFuncComboBox1920" << 28 << 78;
    QTest::newRow("standard 2k") << "KeyFuncComboBox2k" << 42 << 122;
    QTest::newRow("S6 long press 1920") << "KeyFunc2ComboBox1920" << 47 << 97;
    QTest::newRow("S6 long press 2k") << "KeyFunc2ComboBox2k" << 61 << 142;
}

void TestKeyFuncChooser::heights()
{
    QFETCH(QString, cls);
    QFETCH(int, collapsed);
    QFETCH(int, expanded);

    // The chooser is never shown here: the sizes and the popup state must be right without a
    // visible window.
    auto chooser = makeChooser(cls);
    auto* stack = part<QStackedWidget>(chooser.get(), "stackedWidget");
    QCOMPARE(chooser->currentIndex(), 0);
    QVERIFY(!chooser->isPopupShown());
    QCOMPARE(chooser->height(), collapsed);
    QCOMPARE(stack->height(), collapsed);
    QCOMPARE(stack->currentWidget()->objectName(), QStringLiteral("page1"));
    QCOMPARE(button(chooser.get(), "mButtonContent")->text(), defaultRow(cls));
    QVERIFY(chooser->windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(chooser->windowTitle(), QStringLiteral("Slidewand"));

    // Attached after construction and just before the call, so the count of 1 belongs to showPopup
    // alone.
    QSignalSpy shown(chooser.get(), &KeyFuncChooser::signalShowPopup);
    chooser->showPopup();
    QVERIFY(chooser->isPopupShown());
    QCOMPARE(shown.count(), 1);
    QCOMPARE(chooser->height(), expanded);
    QCOMPARE(part<QFrame>(chooser.get(), "frame")->height(), expanded);
    QCOMPARE(stack->currentWidget()->objectName(), QStringLiteral("page2"));

    chooser->hidePopup();
    QVERIFY(!chooser->isPopupShown());
    QCOMPARE(chooser->height(), collapsed);
    QCOMPARE(stack->currentWidget()->objectName(), QStringLiteral("page1"));
}

void TestKeyFuncChooser::wristChoiceHeight_data()
{
    QTest::addColumn<QString>("cls");
    QTest::addColumn<int>("oneLine");
    QTest::addColumn<int>("twoLines");
    QTest::addColumn<int>("contentOneLine");
    QTest::addColumn<int>("contentTwoLines");

    // The second line costs 19 pixels of chooser height in both sizes (28 to 47, 42 to 61), while
    // the content button grows by 17 in the 1920 class (24 to 41) and by 20 in the 2k one (36 to
    // 56).
    QTest::newRow("1920") << "KeyFunc2ComboBox1920" << 28 << 47 << 24 << 41;
    QTest::newRow("2k") << "KeyFunc2ComboBox2k" << 42 << 61 << 36 << 56;
}

void TestKeyFuncChooser::wristChoiceHeight()
{
    QFETCH(QString, cls);
    QFETCH(int, oneLine);
    QFETCH(int, twoLines);
    QFETCH(int, contentOneLine);
    QFETCH(int, contentTwoLines);

    auto chooser = makeChooser(cls);
    QPushButton* content = button(chooser.get(), "mButtonContent");
    QPushButton* openMenu = button(chooser.get(), "mButtonOpenMenu");

    // A new chooser already stands at index 0 with two lines. Going to 1 first makes the test see
    // the row shrink, and the return to 0 below see it grow again.
    chooser->setCurrentIndex(1);
    QCOMPARE(content->text(), DisableText);
    QCOMPARE(chooser->height(), oneLine);
    QCOMPARE(content->height(), contentOneLine);
    QCOMPARE(openMenu->height(), oneLine);
    // The label's position is checked for the 1920 class alone; it moves down 3 pixels when the
    // row has two lines.
    if (cls.endsWith(QLatin1String("1920")))
        QCOMPARE(part<QLabel>(chooser.get(), "label_4")->pos(), QPoint(0, 0));

    chooser->setCurrentIndex(0);
    QCOMPARE(content->text(), WristText);
    QCOMPARE(chooser->height(), twoLines);
    QCOMPARE(content->height(), contentTwoLines);
    QCOMPARE(openMenu->height(), twoLines);
    QCOMPARE(part<QWidget>(chooser.get(), "page1")->height(), twoLines);
    if (cls.endsWith(QLatin1String("1920")))
        QCOMPARE(part<QLabel>(chooser.get(), "label_4")->pos(), QPoint(0, 3));

    // The custom choice is one line too, also after a collapse.
    chooser->setCurrentIndex(2);
    // The collapse has to work out its height from the current choice. Falling back to the height
    // the chooser was built with would give two lines here.
    chooser->showPopup();
    chooser->hidePopup();
    QCOMPARE(chooser->height(), oneLine);
}

// Each value names a sequence of user or host actions, played by the switch in signalSequences. A
// new value needs a case there and a row in the data function.
enum class Scenario {
    TopOnly,
    LoadedShortcutTop,
    ClearShownShortcut,
    UnusableKeyKeepsShortcut,
    ClickEmptyRecorder,
    RecordThenCustom,
    RecordThenHostCollapse,
    RecordThenDefault,
    UnknownIndex,
    Disable,
    DefaultAfterDisable,
};
// Test columns travel as QVariant, so the enum must be declared as a metatype before addColumn and
// QFETCH use it.
Q_DECLARE_METATYPE(Scenario)

void TestKeyFuncChooser::signalSequences_data()
{
    QTest::addColumn<QString>("cls");
    QTest::addColumn<Scenario>("scenario");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("row");
    QTest::addColumn<int>("index");

    addClassRows([](const QString& cls) {
        // Streams the class name as the first column, so what follows at each call must keep the
        // order scenario, expected signals, row text, index.
        auto row = [&cls](const char* name) -> QTestData& {
            return QTest::newRow(qPrintable(cls + QLatin1Char(' ') + name)) << cls;
        };
        // The collapse button reports the current index even when nothing was changed.
        row("collapse button only") << Scenario::TopOnly << QStringList { "index 0" } << defaultRow(cls) << 0;
        // Loading is silent: setShortkeys and setCurrentIndex run with the listeners already
        // connected, yet the one entry expected comes from the collapse button.
        row("loaded shortcut, collapse button")
            << Scenario::LoadedShortcutTop << QStringList { "index 2" } << "Ctrl+C" << 2;
        // The empty "keys " entry tells the host that the shortcut is gone. Arming alone must not
        // send it, or the next row, which arms the recorder the same way, would list it too.
        row("arming clears a shown shortcut")
            << Scenario::ClearShownShortcut << QStringList { "keys ", "index 2", "index 2" } << "" << 2;
        // ß has no code: the loaded shortcut stays, and the row names it, not the hint.
        row("a key that cannot be used, collapse button")
            << Scenario::UnusableKeyKeepsShortcut << QStringList { "keys 162+67", "index 2", "index 2" }
            << "Ctrl+C" << 2;
        row("arming an empty recorder is no edit")
            << Scenario::ClickEmptyRecorder << QStringList { "index 0" } << defaultRow(cls) << 0;
        // The first two entries report the recorded shortcut and its index, the third is the
        // option's own report. Hence "index 2" twice.
        row("record ctrl+C, custom option")
            << Scenario::RecordThenCustom << QStringList { "keys 162+67", "index 2", "index 2" } << "Ctrl+C"
            << 2;
        // One entry fewer than above: no button was clicked, so just the recorded edit is
        // reported.
        row("record ctrl+C, host collapses")
            << Scenario::RecordThenHostCollapse << QStringList { "keys 162+67", "index 2" } << "Ctrl+C" << 2;
        // The recorded shortcut is still reported, but "index 0" comes last, so a host that
        // follows the signals ends on the default.
        row("record ctrl+C, then default option")
            << Scenario::RecordThenDefault << QStringList { "keys 162+67", "index 2", "index 0" }
            << defaultRow(cls) << 0;
        // An index without an option is kept and reported as it is, while the row falls back to
        // the default text.
        row("unknown index") << Scenario::UnknownIndex << QStringList { "index 7" } << defaultRow(cls) << 7;
        row("disable option") << Scenario::Disable << QStringList { "index 1" } << DisableText << 1;
        // Setting index 1 from code sends nothing; the click on the default option alone is heard.
        row("default after disable") << Scenario::DefaultAfterDisable << QStringList { "index 0" }
                                     << defaultRow(cls) << 0;
    });
}

void TestKeyFuncChooser::signalSequences()
{
    QFETCH(QString, cls);
    QFETCH(Scenario, scenario);
    QFETCH(QStringList, expected);
    QFETCH(QString, row);
    QFETCH(int, index);

    auto chooser = makeChooser(cls);
    chooser->show();
    // The clicks below are meant for a window on screen, so the test waits until it is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(chooser.get()));
    auto* recorder = part<ShortcutKeyEdit>(chooser.get(), "lineEdit");

    // One list takes both signals, which keeps their order relative to each other; two separate
    // spies would lose it.
    QStringList seen;
    connect(chooser.get(), &KeyFuncChooser::signalCurrentIndexChanged, this,
            [&seen](int i) { seen << QStringLiteral("index %1").arg(i); });
    connect(chooser.get(), &KeyFuncChooser::signalShortkeysChanged, this,
            [&seen](const QString& keys) { seen << QStringLiteral("keys ") + keys; });

    auto expand = [&] {
        QTest::mouseClick(button(chooser.get(), "mButtonOpenMenu"), Qt::LeftButton);
    };
    auto click = [&](const char* name) {
        QTest::mouseClick(button(chooser.get(), name), Qt::LeftButton);
    };
    // The click arms the recorder. The key events are built by hand to carry native key codes
    // beside the Qt ones. Control arrives without a modifier, as it is only just going down, and C
    // then carries it. No release is sent, so the presses alone must complete the shortcut.
    auto recordCtrlC = [&] {
        QTest::mouseClick(recorder, Qt::LeftButton);
        QKeyEvent ctrl(QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier, 37, 0xffe3, 0);
        QApplication::sendEvent(recorder, &ctrl);
        QKeyEvent c(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, 54, 0x63, 0);
        QApplication::sendEvent(recorder, &c);
    };

    switch (scenario) {
    case Scenario::TopOnly:
        expand();
        click("mButtonTop");
        break;
    case Scenario::LoadedShortcutTop:
    // Both scenarios start from a loaded shortcut and differ in a single click on the recorder.
    case Scenario::ClearShownShortcut:
        chooser->setShortkeys(QStringLiteral("162+67"));
        chooser->setCurrentIndex(2);
        QCOMPARE(button(chooser.get(), "mButtonContent")->text(), QStringLiteral("Ctrl+C"));
        expand();
        if (scenario == Scenario::ClearShownShortcut)
            QTest::mouseClick(recorder, Qt::LeftButton);
        click("mButtonTop");
        break;
    case Scenario::UnusableKeyKeepsShortcut: {
        chooser->setShortkeys(QStringLiteral("162+67"));
        chooser->setCurrentIndex(2);
        expand();
        QTest::mouseClick(recorder, Qt::LeftButton);
        QKeyEvent sharpS(QEvent::KeyPress, Qt::Key_ssharp, Qt::NoModifier, 20, 0xdf, 0);
        QApplication::sendEvent(recorder, &sharpS);
        // Still recording means the key was refused, so the collapse below happens with the
        // recorder armed and must bring back "162+67".
        QVERIFY(recorder->isRecording());
        click("mButtonTop");
        break;
    }
    case Scenario::ClickEmptyRecorder:
        expand();
        QTest::mouseClick(recorder, Qt::LeftButton);
        click("mButtonTop");
        break;
    case Scenario::RecordThenCustom:
        expand();
        recordCtrlC();
        click("mButtonMenu3");
        break;
    case Scenario::RecordThenHostCollapse:
        expand();
        recordCtrlC();
        // Stands for the main window closing the popup itself, with no click on the chooser.
        chooser->hidePopup();
        break;
    case Scenario::RecordThenDefault:
        expand();
        recordCtrlC();
        click("mButtonMenu1");
        break;
    case Scenario::UnknownIndex:
        chooser->setCurrentIndex(7);
        // Checked before the popup is opened too, so the fallback text comes from setCurrentIndex
        // and not from the collapse.
        QCOMPARE(button(chooser.get(), "mButtonContent")->text(), defaultRow(cls));
        expand();
        click("mButtonTop");
        break;
    case Scenario::Disable:
        expand();
        click("mButtonMenu2");
        break;
    case Scenario::DefaultAfterDisable:
        chooser->setCurrentIndex(1);
        expand();
        click("mButtonMenu1");
        break;
    }

    // Compares the whole list, so an extra, missing or reordered signal fails the row.
    QCOMPARE(seen, expected);
    QCOMPARE(button(chooser.get(), "mButtonContent")->text(), row);
    QCOMPARE(chooser->currentIndex(), index);
    QVERIFY(!chooser->isPopupShown());
    QCOMPARE(part<QStackedWidget>(chooser.get(), "stackedWidget")->currentWidget()->objectName(),
             QStringLiteral("page1"));

    // A later expansion without touching the recorder reports no shortcut again.
    seen.clear();
    expand();
    click("mButtonTop");
    // After a recording this proves the edit was reported once and then forgotten; after the
    // unknown index it proves that 7 outlives another round.
    QCOMPARE(seen, QStringList { QStringLiteral("index %1").arg(index) });
}

void TestKeyFuncChooser::retranslateLayout_data()
{
    QTest::addColumn<QString>("cls");
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("width");
    QTest::addColumn<QRect>("menu3");
    QTest::addColumn<QRect>("lineEdit");
    QTest::addColumn<QPoint>("top");

    // The recorder's rectangle fits within that of the custom option: here it spans 89 to 229
    // across and 54 to 74 down, against 40 to 231 and 52 to 76. A change to one usually calls for
    // a change to the other.
    QTest::newRow("standard 1920 zh") << "KeyFuncComboBox1920" << 0 << 234 << QRect(40, 52, 191, 24)
                                      << QRect(89, 54, 140, 20) << QPoint(212, 5);
    QTest::newRow("standard 1920 en") << "KeyFuncComboBox1920" << 1 << 280 << QRect(75, 52, 201, 24)
                                      << QRect(145, 54, 127, 20) << QPoint(260, 5);
    QTest::newRow("standard 2k zh") << "KeyFuncComboBox2k" << 0 << 345 << QRect(70, 80, 265, 36)
                                    << QRect(145, 83, 187, 30) << QPoint(315, 7);
    QTest::newRow("standard 2k en") << "KeyFuncComboBox2k" << 1 << 420 << QRect(120, 80, 297, 36)
                                    << QRect(229, 83, 185, 30) << QPoint(390, 7);
    // Everything below the two-line default option sits lower than in the standard class: 18
    // pixels here (52 to 70), 21 in the 2k rows (80 to 101).
    QTest::newRow("S6 1920 zh") << "KeyFunc2ComboBox1920" << 0 << 234 << QRect(40, 70, 191, 24)
                                << QRect(89, 72, 140, 20) << QPoint(212, 5);
    // The collapse button is at y 6 here and at 5 in the other 1920 rows, so its height can depend
    // on the language as well.
    QTest::newRow("S6 1920 en") << "KeyFunc2ComboBox1920" << 1 << 280 << QRect(75, 70, 201, 24)
                                << QRect(145, 72, 127, 20) << QPoint(260, 6);
    QTest::newRow("S6 2k zh") << "KeyFunc2ComboBox2k" << 0 << 345 << QRect(70, 101, 265, 36)
                              << QRect(145, 104, 187, 30) << QPoint(315, 7);
    QTest::newRow("S6 2k en") << "KeyFunc2ComboBox2k" << 1 << 420 << QRect(120, 101, 297, 36)
                              << QRect(229, 104, 185, 30) << QPoint(390, 7);
}

void TestKeyFuncChooser::retranslateLayout()
{
    QFETCH(QString, cls);
    QFETCH(int, language);
    QFETCH(int, width);
    QFETCH(QRect, menu3);
    QFETCH(QRect, lineEdit);
    QFETCH(QPoint, top);

    auto chooser = makeChooser(cls);
    // Taken before the language changes: retranslate may alter the width but has to leave the
    // height alone.
    const int height = chooser->height();
    chooser->retranslate(language);
    QCOMPARE(chooser->size(), QSize(width, height));
    QCOMPARE(part<QStackedWidget>(chooser.get(), "stackedWidget")->width(), width);
    QCOMPARE(part<QWidget>(chooser.get(), "page2")->width(), width);
    QCOMPARE(button(chooser.get(), "mButtonMenu3")->geometry(), menu3);
    QCOMPARE(part<ShortcutKeyEdit>(chooser.get(), "lineEdit")->geometry(), lineEdit);
    QCOMPARE(button(chooser.get(), "mButtonTop")->pos(), top);
    QCOMPARE(button(chooser.get(), "mButtonOpenMenu")->width(), width);

    // Expanding afterwards keeps the language's width.
    chooser->showPopup();
    QCOMPARE(chooser->width(), width);
}

void TestKeyFuncChooser::retranslateTexts_data()
{
    QTest::addColumn<QString>("cls");
    addClassRows([](const QString& cls) { QTest::newRow(qPrintable(cls)) << cls; });
}

void TestKeyFuncChooser::retranslateTexts()
{
    QFETCH(QString, cls);

    auto chooser = makeChooser(cls);
    // Leaves the default choice, so that the checks below can tell what retranslate does to a row
    // showing something else.
    chooser->setCurrentIndex(1);
    const QSize size = chooser->size();
    const QRect menu3 = button(chooser.get(), "mButtonMenu3")->geometry();

    QTranslator english;
    QVERIFY(english.load(QStringLiteral(":/res_lang/lang_En.qm")));
    // Texts are looked up while retranslate runs, so the translator must be in place before the
    // call. It is removed right after it to keep English out of the other tests.
    QCoreApplication::installTranslator(&english);
    // The layout rows use 0 and 1. With 2 the geometry must stay as it was, while the texts still
    // follow the installed translator.
    chooser->retranslate(2);
    QCoreApplication::removeTranslator(&english);

    QCOMPARE(chooser->size(), size);
    QCOMPARE(button(chooser.get(), "mButtonMenu3")->geometry(), menu3);
    QCOMPARE(button(chooser.get(), "mButtonMenu3")->text(), QStringLiteral("Customize:"));
    QCOMPARE(part<ShortcutKeyEdit>(chooser.get(), "lineEdit")->placeholderText(),
             QStringLiteral("Enter a shortcut key"));
    QCOMPARE(chooser->windowTitle(), QStringLiteral("Slidewand"));
    if (isStandard(cls)) {
        // The host's own texts are put back; the host translates them itself.
        QCOMPARE(part<QLabel>(chooser.get(), "label_3")->text(), QStringLiteral("短按 :"));
        QCOMPARE(part<QLabel>(chooser.get(), "label_2")->text(), QStringLiteral("短按 :"));
        QCOMPARE(button(chooser.get(), "mButtonMenu2")->text(), DisableText);
        // The chooser stands at index 1, yet its row is back on the default text: retranslate
        // resets the row and relies on the host to choose again.
        QCOMPARE(button(chooser.get(), "mButtonContent")->text(), RowText);
    } else {
        // This family owns its title and option texts, so here they must come out translated,
        // unlike the host's texts above.
        QCOMPARE(part<QLabel>(chooser.get(), "label_4")->text(), QStringLiteral("Long Press:"));
        QCOMPARE(button(chooser.get(), "mButtonMenu1")->text(),
                 QStringLiteral("Move wrist up: Volume +\nMove wrist down: Volume -"));
        QCOMPARE(button(chooser.get(), "mButtonMenu2")->text(), QStringLiteral("Disable button function"));
        // isHidden asks whether the label itself was hidden, which gives a meaningful answer
        // although the chooser is never shown.
        QVERIFY(part<QLabel>(chooser.get(), "label_5")->isHidden());
    }
    // The host re-applies the stored code afterwards, which shows the new text.
    chooser->setCurrentIndex(1);
    // Compared with the option's present text rather than a constant, since that is Chinese in the
    // standard classes and English in the others.
    QCOMPARE(button(chooser.get(), "mButtonContent")->text(), button(chooser.get(), "mButtonMenu2")->text());
}

// Supplies main with an application object. The moc include after it is needed because the
// Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestKeyFuncChooser)
#include "tst_keyfuncchooser.moc"
