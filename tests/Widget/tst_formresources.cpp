// The main window's forms as setupUi builds them, before any window code
// touches them: pictures, geometry, start state, stacking and the lookup the
// window's shared code reaches its widgets through.

#include "FormResources.h"
#include "MainWindowForm.h"
#include "ui_MainWindow1920.h"
#include "ui_MainWindow2k.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QTest>
#include <QTranslator>

#include <memory>

namespace {

// A bare window carrying one family's form.
struct FormWindow
{
    // Any family but "1920" gets the 2k form. The other Ui member is not set up, so its pointers
    // must not be read; tests go through window or widget() instead.
    explicit FormWindow(const QString& family)
    {
        if (family == QLatin1String("1920"))
            ui1920.setupUi(&window);
        else
            ui2k.setupUi(&window);
    }
    void retranslate()
    {
        // The family is read back from the object name that setupUi gave the window, which
        // startState checks. Calling the other family's retranslateUi would go through pointers
        // that were not set.
        if (!window.objectName().endsWith(QLatin1String("2k")))
            ui1920.retranslateUi(&window);
        else
            ui2k.retranslateUi(&window);
    }
    // Null when the form has no such widget. The search covers everything below the window, not
    // the window itself.
    QWidget* widget(const char* name) const { return window.findChild<QWidget*>(QLatin1String(name)); }

    // Owns the widgets of the form; the Ui members just point at them.
    QMainWindow window;
    Ui::MainWindow1920 ui1920;
    Ui::MainWindow2k ui2k;
};

// Names are kept even when they repeat, so the size of the list is the number of named widgets.
// startState compares it with a fixed count, and lookupFillsEveryPointer with the number of
// pointers found.
QStringList namedWidgets(QWidget* root)
{
    QStringList names;
    for (QWidget* w : root->findChildren<QWidget*>())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            names << w->objectName();
    return names;
}

} // namespace

class TestFormResources : public QObject
{
    Q_OBJECT

private slots:
    void picturesLoad_data();
    void picturesLoad();
    void formFilesNameOnlyLoadablePictures_data();
    void formFilesNameOnlyLoadablePictures();
    void missingPictureIsReported();
    void swappedInPicturesLoad_data();
    void swappedInPicturesLoad();
    void geometry_data();
    void geometry();
    void startState_data();
    void startState();
    void stacking_data();
    void stacking();
    void lookupFillsEveryPointer_data();
    void lookupFillsEveryPointer();
    void lookupIgnoresWidgetsAddedIntoHosts();
    void englishTexts_data();
    void englishTexts();
};

void TestFormResources::picturesLoad_data()
{
    QTest::addColumn<QString>("family");
    QTest::newRow("1920") << "1920";
    QTest::newRow("2k") << "2k";
}

void TestFormResources::picturesLoad()
{
    QFETCH(QString, family);
    FormWindow form(family);
    // Looks at the style sheets of the built widgets, while formFilesNameOnlyLoadablePictures
    // reads the .ui files. Each entry names a widget and the path that failed, as
    // missingPictureIsReported shows.
    const QStringList missing = missingResources(&form.window);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
    // The sheets do name pictures: an empty walk would prove nothing.
    int urls = 0;
    for (QWidget* w : form.window.findChildren<QWidget*>())
        urls += FormResources::sheetUrls(w->styleSheet()).size();
    // A floor and not an exact count, so pictures may come and go without touching the test. On
    // failure the message is the number found.
    QVERIFY2(urls > 40, qPrintable(QString::number(urls)));
}

void TestFormResources::formFilesNameOnlyLoadablePictures_data()
{
    QTest::addColumn<QString>("file");
    // SW_SOURCE_DIR must be defined by the build as a quoted string, since it is joined to the
    // rest of the path at compile time. The forms are read from the source tree, not from the
    // program's resources.
    QTest::newRow("1920") << QStringLiteral(SW_SOURCE_DIR "/src/Widget/MainWindow1920.ui");
    QTest::newRow("2k") << QStringLiteral(SW_SOURCE_DIR "/src/Widget/MainWindow2k.ui");
}

void TestFormResources::formFilesNameOnlyLoadablePictures()
{
    QFETCH(QString, file);
    // With no paths found, the check below would have nothing to miss and would pass without
    // having looked at a picture.
    QVERIFY(!FormResources::fileResourcePaths(file).isEmpty());
    const QStringList missing = missingResourcesInFile(file);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
}

// Tests the checker itself, on which the picture tests rest. Between them the sheets write a url
// bare, in quotes, and with spaces inside the brackets, and name one picture that doesn't exist.
void TestFormResources::missingPictureIsReported()
{
    QWidget root;
    auto* good = new QLabel(&root);
    good->setObjectName("good");
    good->setStyleSheet("image: url(:/res1/pic.svg);");
    auto* bad = new QPushButton(&root);
    bad->setObjectName("bad");
    bad->setStyleSheet("QPushButton{image:url(\":/res1/no_such_picture.svg\");}\n"
                       "QPushButton::hover{border-image: url( :/res1/pic.svg );}");
    // Just the failing path is listed, with its widget's name in front. The picture that loads is
    // left out, both on the good widget and in the second rule of the bad one.
    QCOMPARE(missingResources(&root), QStringList { "bad: :/res1/no_such_picture.svg" });
    // sheetUrls gives the paths in the order of the sheet, without the quotes and spaces around
    // them, whether or not they load.
    QCOMPARE(FormResources::sheetUrls(bad->styleSheet()),
             (QStringList { ":/res1/no_such_picture.svg", ":/res1/pic.svg" }));
}

// Pictures the window's code puts into the form's sheets at run time
// (battery, laser kind, manual by model and language, language arrow).
void TestFormResources::swappedInPicturesLoad_data()
{
    QTest::addColumn<QString>("path");
    // These paths are set while the program runs, so the walk over a freshly built form can't be
    // relied on to meet them. Code that starts to use another picture needs its path added here.
    for (const char* path :
         { ":/res1/image_bat_green.svg", ":/res1/image_bat_grey.svg", ":/res1/image_bat_red.svg",
           ":/res2/image_red_laser.svg", ":/res2/image_green_laser.svg", ":/res1/image_triagle_white.svg",
           ":/res1/image_triagle_green.svg", ":/res2/manual_tx100_zh.svg", ":/res2/manual_tx100_en.svg",
           ":/res2/manual_tx200_zh.svg", ":/res2/manual_tx200_en.svg", ":/res2/manual_tx300_zh_red.svg",
           ":/res2/manual_tx300_en_red.svg", ":/res2/manual_tx300_zh_digital.svg",
           ":/res2/manual_tx300_en_digital.svg", ":/res2/manual_tx400_en_green.svg" })
        QTest::newRow(path) << QString::fromLatin1(path);
}

void TestFormResources::swappedInPicturesLoad()
{
    QFETCH(QString, path);
    // The path is tried on its own, with no widget or device state needed to bring the picture up.
    QVERIFY(FormResources::loads(path));
}

// A sample of rows from the geometry tables, both families.
void TestFormResources::geometry_data()
{
    // A rect is x, y, width and height inside the named parent, not inside the window. The parent
    // is compared too, since the same numbers under another parent would put the widget elsewhere.
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("rect");

    QTest::newRow("1920 close") << "1920"
                                << "mButtonClose"
                                << "frameNav" << QRect(758, 19, 24, 24);
    QTest::newRow("2k close") << "2k"
                              << "mButtonClose"
                              << "frameNav" << QRect(1212, 30, 38, 38);
    // The strip runs from y = 530 to 530 + 55 = 585 in bg and so lies across the page stack, whose
    // row below ends at 600. Which of the two is on top is checked by stacking.
    QTest::newRow("1920 status strip") << "1920"
                                       << "frameDongleRemind"
                                       << "bg" << QRect(14, 530, 773, 55);
    QTest::newRow("2k status strip") << "2k"
                                     << "frameDongleRemind"
                                     << "bg" << QRect(22, 846, 1236, 88);
    // 101 + 499 = 600, so the stack reaches down to the full height that startState expects of
    // this window.
    QTest::newRow("1920 page stack") << "1920"
                                     << "stackedWidget"
                                     << "bg" << QRect(0, 101, 800, 499);
    QTest::newRow("2k support tab") << "2k"
                                    << "mRadioButtonSupportAndService"
                                    << "frameFunc" << QRect(1000, 0, 200, 64);
    // This button belongs to the 1920 form alone; lookupFillsEveryPointer expects it to be absent
    // from the 2k form.
    QTest::newRow("1920 key viewer") << "1920"
                                     << "mButtonPrintKeyDlg"
                                     << "frameNav" << QRect(580, 20, 75, 31);
    QTest::newRow("1920 laser slider") << "1920"
                                       << "mSliderDigitalLaser"
                                       << "frameSliderDigitalLaser" << QRect(0, 0, 313, 19);
    QTest::newRow("2k laser strip") << "2k"
                                    << "mSliderDigitalLaserColor"
                                    << "frameSliderDigitalLaser" << QRect(0, 10, 480, 10);
    // The negative offset belongs to the layout: the widget starts one pixel outside its frame,
    // which clips that first row and column, and ends at -1 + 400 = 399.
    QTest::newRow("1920 magnifier preview") << "1920"
                                            << "mWidgetModeSettingMagnfier"
                                            << "frame_4" << QRect(-1, -1, 400, 246);
    // Here eight pixels are cut at the left and top, and the right edge comes to -8 + 640 = 632.
    // The offset differs from the other family's, so it can't be scaled from there.
    QTest::newRow("2k magnifier preview") << "2k"
                                          << "mWidgetModeSettingMagnfier"
                                          << "frame_4" << QRect(-8, -8, 640, 400);
    QTest::newRow("1920 spotlight panel") << "1920"
                                          << "frame_10"
                                          << "pageModeSettingsSplotlight" << QRect(8, 314, 395, 75);
    // The same page as in the row before, but the panel is frame_17 here and frame_10 there. Frame
    // numbers don't carry over between the families, so check the name in each form before copying
    // a row.
    QTest::newRow("2k spotlight panel") << "2k"
                                        << "frame_17"
                                        << "pageModeSettingsSplotlight" << QRect(16, 470, 625, 150);
    // Another frame lies over this one, which stacking tests with the pair frame_5 and frame_16.
    // The covered frame still has its place checked.
    QTest::newRow("2k covered frame") << "2k"
                                      << "frame_5"
                                      << "pageModeSettingsMagnifier" << QRect(25, 513, 603, 65);
    QTest::newRow("1920 laser picture") << "1920"
                                        << "label_30"
                                        << "frame_7" << QRect(20, 80, 131, 171);
    QTest::newRow("2k laser picture") << "2k"
                                      << "label_46"
                                      << "frame_7" << QRect(30, 130, 195, 255);
    QTest::newRow("1920 first V0 arrow") << "1920"
                                         << "label"
                                         << "frame_14" << QRect(315, 9, 30, 30);
    // One pixel higher and one taller than the arrow in the row before: 8 + 31 and 9 + 30 both end
    // at 39.
    QTest::newRow("1920 second V0 arrow") << "1920"
                                          << "label_2"
                                          << "frame_15" << QRect(315, 8, 30, 31);
    // In this family frame_14 is a row of frameGSModeV1, while in the 1920 form the same name is
    // the parent of the first V0 arrow.
    QTest::newRow("2k V1 laser row") << "2k"
                                     << "frame_14"
                                     << "frameGSModeV1" << QRect(0, 160, 560, 74);
    QTest::newRow("2k V1 switch") << "2k"
                                  << "mCheckBoxMagnifier"
                                  << "frame_13" << QRect(24, 21, 57, 32);
    QTest::newRow("1920 cursor slider") << "1920"
                                        << "mSliderMouseResolution"
                                        << "frameMouseResolution" << QRect(16, 45, 317, 19);
    QTest::newRow("2k shake button") << "2k"
                                     << "mButtonShake"
                                     << "frameCountdown" << QRect(64, 64, 98, 48);
    // The host has no pages at the start, as startState checks, but its own place is already fixed
    // by the form.
    QTest::newRow("1920 S6 long press host") << "1920"
                                             << "stackedWidgetS6LongPress"
                                             << "frameS6" << QRect(3, 33, 234, 47);
    QTest::newRow("2k S5 frame") << "2k"
                                 << "frameS5"
                                 << "pageFunction" << QRect(810, 50, 355, 97);
    QTest::newRow("1920 online notes") << "1920"
                                       << "textBrowser_2"
                                       << "frameOnlineFile2" << QRect(19, 15, 370, 430);
    QTest::newRow("2k file button") << "2k"
                                    << "mButtonLocalFileAdd"
                                    << "frameLocalFile1" << QRect(493, 33, 38, 38);
    QTest::newRow("1920 language arrow") << "1920"
                                         << "mButtonSelectViewLanguage1"
                                         << "frameSSViewLanguage" << QRect(315, 18, 14, 14);
    QTest::newRow("2k address") << "2k"
                                << "label_35"
                                << "frameSSCompanyInfo" << QRect(240, 108, 401, 104);
    QTest::newRow("2k version panel") << "2k"
                                      << "frameSSVersionInfo"
                                      << "pageSupportAndService" << QRect(25, 217, 560, 450);
}

// Places are read straight after setupUi, with no show and no layout activated. A row should
// therefore name a widget whose place the form sets itself, not one that waits for a layout.
void TestFormResources::geometry()
{
    QFETCH(QString, family);
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, rect);
    FormWindow form(family);
    QWidget* w = form.widget(qPrintable(name));
    // Ends the row here if the name is gone from the form; the lines below go through the pointer.
    QVERIFY(w);
    QVERIFY(w->parentWidget());
    QCOMPARE(w->parentWidget()->objectName(), parent);
    QCOMPARE(w->geometry(), rect);
}

void TestFormResources::startState_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QSize>("windowSize");
    QTest::addColumn<int>("toolPage");
    QTest::addColumn<int>("laserMaximum");
    QTest::addColumn<int>("namedWidgets");
    // The families differ in more than scale: another tool page in front, another slider range,
    // and one named widget more here. The counts fit the absent lists of
    // lookupFillsEveryPointer_data: 172 less the three that 2k lacks and 171 less the two that
    // 1920 lacks both give 169. Adding or removing a named widget means changing the count.
    QTest::newRow("1920") << "1920" << QSize(800, 600) << 3 << 284 << 172;
    QTest::newRow("2k") << "2k" << QSize(1280, 960) << 0 << 455 << 171;
}

void TestFormResources::startState()
{
    QFETCH(QString, family);
    QFETCH(QSize, windowSize);
    QFETCH(int, toolPage);
    QFETCH(int, laserMaximum);
    QFETCH(int, namedWidgets);
    FormWindow form(family);
    // FormWindow::retranslate tells the families apart by the end of this name.
    QCOMPARE(form.window.objectName(), "MainWindow" + family);
    QCOMPARE(form.window.size(), windowSize);
    QCOMPARE(form.window.centralWidget()->objectName(), QStringLiteral("centralwidget"));
    // The leading colons are needed because the fetched count above hides the function of the same
    // name.
    QCOMPARE(::namedWidgets(&form.window).size(), namedWidgets);

    auto stack = [&](const char* name) {
        return qobject_cast<QStackedWidget*>(form.widget(name));
    };
    QCOMPARE(stack("stackedWidget")->currentWidget()->objectName(), QStringLiteral("pageGeneralSettings"));
    QCOMPARE(stack("stackedWidget")->count(), 4);
    // Compared by index, because the form opens on a different page in each family; the other
    // stacks open on the same named page in both.
    QCOMPARE(stack("stackedWidgetModeSettings")->currentIndex(), toolPage);
    QCOMPARE(stack("stackedWidgetModeSettings")->count(), 4);
    QCOMPARE(stack("stackedWidgetPenSettings")->currentWidget()->objectName(), QStringLiteral("pageV1"));
    QCOMPARE(stack("stackedWidgetFileShare")->currentWidget()->objectName(), QStringLiteral("pageLocalFile"));
    // These stacks are hosts that get their pages at run time. A page left in the form would stand
    // before the ones added later and shift their indexes.
    for (const char* host : { "stackedWidgetS5Click", "stackedWidgetS5LongPress", "stackedWidgetS6Click",
                              "stackedWidgetS6LongPress" })
        QCOMPARE(stack(host)->count(), 0);

    // Only the first tab is checked; nothing else is.
    for (QAbstractButton* b : form.window.findChildren<QAbstractButton*>()) {
        // Buttons that can't be checked report false and so pass as unchecked without being sorted
        // out first.
        const bool expected = b->objectName() == QLatin1String("mRadioButtonGeneralSettings");
        QVERIFY2(b->isChecked() == expected, qPrintable(b->objectName()));
    }
    // The form hides nothing (pages aside, which their stacks switch).
    for (QWidget* w : form.window.findChildren<QWidget*>()) {
        // Pages of a stack are skipped because the stack itself hides those not in front.
        // isHidden() asks whether the widget was hidden on its own account, so the test works
        // although the window is never shown here.
        if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_"))
            || qobject_cast<QStackedWidget*>(w->parentWidget()))
            continue;
        QVERIFY2(!w->isHidden(), qPrintable(w->objectName()));
    }

    auto slider = [&](const char* name) {
        return qobject_cast<QSlider*>(form.widget(name));
    };
    // From 55 to 255 in steps of 5 makes 40 steps, and the slider starts at its lower end.
    QSlider* spot = slider("mSliderSplotlight");
    QCOMPARE(spot->minimum(), 55);
    QCOMPARE(spot->maximum(), 255);
    QCOMPARE(spot->singleStep(), 5);
    QCOMPARE(spot->value(), 55);
    // Seventeen positions, 0 to 16, starting at 1 and so not at the minimum.
    QSlider* cursor = slider("mSliderMouseResolution");
    QCOMPARE(cursor->minimum(), 0);
    QCOMPARE(cursor->maximum(), 16);
    QCOMPARE(cursor->pageStep(), 1);
    QCOMPARE(cursor->value(), 1);
    QSlider* laser = slider("mSliderDigitalLaser");
    // Goes by the class name, so it fails if the form falls back to a plain QSlider, which the
    // cast above would accept.
    QVERIFY(laser->inherits("ColorSlider"));
    QCOMPARE(laser->orientation(), Qt::Horizontal);
    QCOMPARE(laser->minimum(), 0);
    QCOMPARE(laser->maximum(), laserMaximum);
    QCOMPARE(laser->pageStep(), 1);
    // A value past the end is held at the maximum: with 284, setting 334 leaves 284. The range
    // check thus also covers how the slider treats values from outside.
    laser->setValue(laserMaximum + 50);
    QCOMPARE(laser->value(), laserMaximum);
    QVERIFY(form.widget("mWidgetModeSettingsSplotlight")->inherits("ModeRegionWidget"));

    auto* edit = qobject_cast<QLineEdit*>(form.widget("mEditCurValue"));
    QVERIFY(edit->isReadOnly());
    QCOMPARE(edit->text(), QStringLiteral("23"));
    // The editable counterpart to the read-only field above: losing the flag on one or gaining it
    // on the other fails here.
    QVERIFY(!qobject_cast<QLineEdit*>(form.widget("mEditSetValue2"))->isReadOnly());
    QCOMPARE(qobject_cast<QLabel*>(form.widget("mLabelShowVersion"))->text(), QStringLiteral("1.0.3"));
    // The form's own text is Chinese, and no translator is installed at this point.
    QCOMPARE(qobject_cast<QTextEdit*>(form.widget("mTextEditLocalFileURL"))->placeholderText(),
             QStringLiteral("请输入文件URL地址"));
}

// Where the form stacks widgets over others, the top one must take the press.
void TestFormResources::stacking_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("under"); // widget whose centre is probed
    QTest::addColumn<QString>("holder"); // common parent asked for the child there
    QTest::addColumn<QString>("top"); // widget expected to answer
    for (const char* family : { "1920", "2k" }) {
        const QString f = QLatin1String(family);
        // Widget and top are the same here, so the row says that nothing else takes a press on the
        // centre of the switch. The holder differs: this row of the form is frame_12 in 2k and
        // frame_11 in 1920.
        QTest::addRow("%s switch over row button", family)
            << f << "mCheckBoxSplotlight" << (f == "2k" ? "frame_12" : "frame_11") << "mCheckBoxSplotlight";
        // The centre probed is that of label_6, yet the button must answer, so the whole row stays
        // clickable where the arrow is drawn.
        QTest::addRow("%s row button over arrow", family)
            << f << "label_6" << (f == "2k" ? "frame_13" : "frame_12") << "mButtonModeSettingsMagnifierV1";
        QTest::addRow("%s language text over arrow", family) << f << "mButtonSelectViewLanguage1"
                                                             << "frameSSViewLanguage"
                                                             << "mButtonSelectViewLanguage";
        // Probes the centre of the switch and expects the panel lying over it, so a press at that
        // spot doesn't reach the switch.
        QTest::addRow("%s file panel over QR switch", family) << f << "mCheckBoxLocalFileShowQRCode"
                                                              << "pageLocalFile"
                                                              << "frameLocalFile1";
        QTest::addRow("%s file button over path", family) << f << "mButtonLocalFileAdd"
                                                          << "frameLocalFile1"
                                                          << "mButtonLocalFileAdd";
        QTest::addRow("%s phone row over address", family) << f << "mLabelTel1"
                                                           << "frameSSCompanyInfo"
                                                           << "mLabelTel1";
        // The strip and the page stack share the parent bg and overlap. If the stack were on top,
        // the probe would find the page or something on it.
        QTest::addRow("%s status strip over page", family) << f << "frameDongleRemind"
                                                           << "bg"
                                                           << "frameDongleRemind";
        QTest::addRow("%s S6 frame over manual", family) << f << "frameS6"
                                                         << "pageFunction"
                                                         << "frameS6";
    }
    // For 2k alone: frame_5 is the covered frame whose place the geometry test checks, and its
    // centre must belong to frame_16.
    QTest::newRow("2k magnifier panel over empty frame") << "2k"
                                                         << "frame_5"
                                                         << "pageModeSettingsMagnifier"
                                                         << "frame_16";
    QTest::newRow("1920 test label over cursor slider") << "1920"
                                                        << "label3"
                                                        << "frameMouseResolution"
                                                        << "label3";
}

void TestFormResources::stacking()
{
    QFETCH(QString, family);
    QFETCH(QString, under);
    QFETCH(QString, holder);
    QFETCH(QString, top);
    FormWindow form(family);
    // Three widgets take part: the probe gives the point, the parent is asked for its child there,
    // and the expected one, looked up at the end, must answer.
    QWidget* probe = form.widget(qPrintable(under));
    QWidget* parent = form.widget(qPrintable(holder));
    QVERIFY(probe && parent);
    // Bring the probe's pages forward and lay the window out, as a user sees it.
    for (QWidget* w = probe; w; w = w->parentWidget())
        if (auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget()))
            stack->setCurrentWidget(w);
    // childAt() passes over hidden widgets, so the pages are switched and the window shown before
    // the probe. Otherwise a page at the back could not answer and the row would fail for the
    // wrong reason.
    form.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form.window));
    // The centre is taken in the probe's own coordinates and moved into the parent's. For frame_5
    // at 25,513 with size 603x65 the centre is 301,32, so the point asked for is 326,545.
    const QPoint at = probe->mapTo(parent, probe->rect().center());
    // Gives the deepest child at that point, or null when no child is there, which the next line
    // reports with the name of the probe.
    QWidget* hit = parent->childAt(at);
    QVERIFY2(hit, qPrintable(under));
    // The answer may be a child of the expected widget (a label in a panel).
    QWidget* expected = form.widget(qPrintable(top));
    QVERIFY2(hit == expected || expected->isAncestorOf(hit), qPrintable(hit->objectName()));
}

void TestFormResources::lookupFillsEveryPointer_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QStringList>("absent");
    // Names the other family has and this one lacks. The test wants them missing from the form and
    // their pointers null, so shared code must check these members before using them.
    QTest::newRow("1920") << "1920" << QStringList { "label_46", "frame_17" };
    QTest::newRow("2k") << "2k" << QStringList { "mButtonPrintKeyDlg", "lineEdit", "label_30" };
}

void TestFormResources::lookupFillsEveryPointer()
{
    QFETCH(QString, family);
    QFETCH(QStringList, absent);
    FormWindow form(family);
    const MainWindowForm ui = MainWindowForm::find(&form.window);

    // The struct holds nothing but widget pointers: count the ones filled and
    // check each is the form's widget of that kind.
    static_assert(sizeof(MainWindowForm) % sizeof(QWidget*) == 0, "pointers only");
    // Reads the struct as a plain array, so a new member is counted without being named here. This
    // holds only while every member is a pointer to a widget; anything else would be taken for
    // one.
    const auto* pointers = reinterpret_cast<QWidget* const*>(&ui);
    const int count = int(sizeof(MainWindowForm) / sizeof(QWidget*));
    // Being a set, it counts a widget once even if two members point at it, so a member filled
    // with the wrong widget shows as a smaller size. Null members are skipped as widgets this
    // family lacks.
    QSet<QWidget*> filled;
    for (int i = 0; i < count; ++i)
        if (pointers[i])
            filled.insert(pointers[i]);
    QStringList names = namedWidgets(&form.window);
    // With equal sizes and every filled pointer found among the names, no named widget is left
    // without a member: a widget added to a form needs its member in MainWindowForm as well.
    QCOMPARE(filled.size(), names.size());
    for (QWidget* w : filled)
        QVERIFY2(names.contains(w->objectName()), qPrintable(w->objectName()));

    // The comparison above works on sets and wouldn't notice two members holding each other's
    // widgets. These lines check some members by name.
    QCOMPARE(ui.mButtonClose, form.widget("mButtonClose"));
    QCOMPARE(ui.mSliderDigitalLaser, form.window.findChild<ColorSlider*>("mSliderDigitalLaser"));
    QCOMPARE(ui.stackedWidgetS6LongPress, form.widget("stackedWidgetS6LongPress"));
    // Goes up two levels: from the label to its row frame, frame_14 in 1920 and frame_9 in 2k, and
    // on to frameGSMode.
    QCOMPARE(ui.label->parentWidget()->parentWidget(), form.widget("frameGSMode"));
    // Asks the form itself, so that a null pointer below means a widget that doesn't exist and not
    // a lookup that failed.
    for (const QString& name : absent)
        QVERIFY2(!form.widget(qPrintable(name)), qPrintable(name));
    if (family == QLatin1String("1920")) {
        QVERIFY(ui.mButtonPrintKeyDlg && ui.lineEdit && ui.label_30);
        QVERIFY(!ui.label_46 && !ui.frame_17);
    } else {
        QVERIFY(!ui.mButtonPrintKeyDlg && !ui.lineEdit && !ui.label_30);
        QVERIFY(ui.label_46 && ui.frame_17 && ui.frame_16 && ui.frame_5);
    }
    // A null window is allowed and gives back a null member instead of crashing.
    QVERIFY(!MainWindowForm::find(nullptr).mButtonClose);
}

// The key-function choosers go into the function page's hosts and carry
// widgets of their own with names like "label"; the lookup must still
// answer with the form's widgets.
void TestFormResources::lookupIgnoresWidgetsAddedIntoHosts()
{
    // The family is fixed because the expectations below, frame_14 and the lineEdit in frameNav,
    // belong to the 1920 form.
    FormWindow form("1920");
    auto* host = qobject_cast<QStackedWidget*>(form.widget("stackedWidgetS5Click"));
    auto* page = new QWidget;
    // Names the form uses itself, at different depths: bg high up in the tree, label far down.
    // Each now exists twice below the window.
    for (const char* name : { "label", "frame_14", "mButtonClose", "bg" }) {
        auto* intruder = new QLabel(page);
        intruder->setObjectName(QLatin1String(name));
    }
    // The page was made without a parent; the stack takes it over here, and with it the labels, so
    // they go when the form does.
    host->addWidget(page);
    // And one straight on the window, as the tray's menu or a dialog might be.
    auto* loose = new QWidget(&form.window);
    // As a direct child of the window it lies nearer the root than the form's own lineEdit in
    // frameNav, so a lookup that took the nearest match would pick the wrong one.
    loose->setObjectName("lineEdit");

    const MainWindowForm ui = MainWindowForm::find(&form.window);
    QVERIFY(ui.label && !page->isAncestorOf(ui.label));
    // Not being on the added page is not enough: label must also be the one in frame_14, the first
    // V0 arrow.
    QCOMPARE(ui.label->parentWidget()->objectName(), QStringLiteral("frame_14"));
    QVERIFY(!page->isAncestorOf(ui.mButtonClose));
    QVERIFY(!page->isAncestorOf(ui.bg));
    // The form's widget is expected here, not the loose one, whose parent is the window.
    QCOMPARE(ui.lineEdit->parentWidget()->objectName(), QStringLiteral("frameNav"));
}

void TestFormResources::englishTexts_data()
{
    // chinese is the text as built and english the one after translation. Where both are equal the
    // row records that the text stays as it is, so adding a translation for it means changing the
    // row.
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("chinese");
    QTest::addColumn<QString>("english");
    for (const char* family : { "1920", "2k" }) {
        const QString f = QLatin1String(family);
        QTest::addRow("%s tab", family) << f << "mRadioButtonGeneralSettings"
                                        << "通用设置"
                                        << "Settings";
        QTest::addRow("%s status", family) << f << "mLabelDeviceStatus"
                                           << "翻页笔未连接，请插入接收器或"
                                           << "Pointer disconnected. Please plug in the receiver or";
        QTest::addRow("%s level", family) << f << "mRadioButtonPhysicalLaserLevel2"
                                          << "2挡"
                                          << "2nd Level";
        // A long text with quotes and a number in it: the translation is found by the exact source
        // text, so a changed character in the form would leave the Chinese standing.
        QTest::addRow("%s note", family)
            << f << "textBrowser_9"
            << "3、上传文件分享有效期为24小时，过期需要重新上传并点击“分享文件”生成新的分享码。"
            << "3. The uploaded file is only valid for 24 hours. If it expires, you "
               "need to upload it again and click \"Share\" to generate a new sharing "
               "code.";
        QTest::addRow("%s row", family) << f << "mButtonModeSettingsDigitalLaserV1"
                                        << "数码激光"
                                        << "Digital Laser";
        QTest::addRow("%s update", family) << f << "mButtonCheckUpdate"
                                           << "检查更新"
                                           << "Check for updates";
        // Texts without an English entry keep their Chinese.
        QTest::addRow("%s QR switch", family) << f << "label_42"
                                              << "黑屏时显示二维码"
                                              << "黑屏时显示二维码";
        QTest::addRow("%s password", family) << f << "label_55"
                                             << "提取密码"
                                             << "提取密码";
        QTest::addRow("%s test button", family) << f << "pushButton"
                                                << "配置"
                                                << "配置";
    }
    // Outside the loop because the 2k form has no such button.
    QTest::newRow("1920 key viewer") << "1920"
                                     << "mButtonPrintKeyDlg"
                                     << "查看键值"
                                     << "查看键值";
}

void TestFormResources::englishTexts()
{
    QFETCH(QString, family);
    QFETCH(QString, name);
    QFETCH(QString, chinese);
    QFETCH(QString, english);
    FormWindow form(family);
    // Reads the widget afresh on every call, so the same lambda serves before, during and after
    // translation. A row must name a label or a button, which includes textBrowser_9 despite its
    // name, since those are the two kinds handled.
    auto text = [&] {
        QWidget* w = form.widget(qPrintable(name));
        if (auto* label = qobject_cast<QLabel*>(w))
            return label->text();
        return qobject_cast<QAbstractButton*>(w)->text();
    };
    QCOMPARE(text(), chinese);

    QTranslator translator;
    // Fails here if the translation isn't built into the test's resources, rather than later with
    // texts that merely look untranslated.
    QVERIFY(translator.load(QStringLiteral(":/res_lang/lang_En.qm")));
    QCoreApplication::installTranslator(&translator);
    // Installing the translator doesn't change the texts by itself: the bare window has no code
    // that answers a language change, so the form must be told to set them again.
    form.retranslate();
    // Text and title are copied while the translator is installed and compared after it is
    // removed, so a failed comparison leaves the test with the translator already taken out.
    const QString translated = text();
    const QString title = form.window.windowTitle();
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(translated, english);
    // The same in both languages, so it is compared with a fixed string and not with a column.
    QCOMPARE(title, QStringLiteral("Slidewand"));

    // With the translator gone the source texts come back, which shows that switching to English
    // and back loses nothing.
    form.retranslate();
    QCOMPARE(text(), chinese);
}

QTEST_MAIN(TestFormResources)
#include "tst_formresources.moc"
