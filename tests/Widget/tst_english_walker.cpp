// What a user reads, in both languages: the main window of each family is
// walked through its pages, tool panels, device states, key-function
// choosers, countdown, upload states and dialogs, and every text on every
// visible widget is read. In English each text must be the English of the
// Chinese text at the same place (english_texts.txt), whether English was
// stored at start or chosen through the language drop-down; switched back
// to Chinese, the screens must be the Chinese ones again.

#include "MainWindowRig.h"

#include "BleConnectDialogBase.h"
#include "KeyFuncChooser.h"
#include "MainWindowFamily.h"
#include "ViewLangButtonMenuBase.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextStream>
#include <QtTest>

#include <functional>

namespace {

// Place of a text ("MainWindow1920/bg/frameNav/mLabelTitle text") -> text.
using Screen = QMap<QString, QString>;

struct Step
{
    const char* name;
    std::function<void(MainWindowRig&)> act;
    // Whether a language switch keeps what the step showed. It re-derives
    // the status text from the last status number (the numbering of
    // updateDeviceStatus2), reloads the stored key functions and puts the
    // countdown screen's form text back until its next tick.
    bool keptBySwitch = true;
};

bool hasHan(const QString& text)
{
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if ((u >= 0x3000 && u <= 0x303f) || (u >= 0x4e00 && u <= 0x9fff) || (u >= 0xff00 && u <= 0xffef))
            return true;
    }
    return false;
}

QString plain(const QLabel* label)
{
    if (label->textFormat() == Qt::RichText
        || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()))) {
        QTextDocument doc;
        doc.setHtml(label->text());
        return doc.toPlainText();
    }
    return label->text();
}

QString pathOf(QWidget* w, QWidget* top)
{
    QStringList parts;
    for (QWidget* p = w; p && p != top; p = p->parentWidget()) {
        QString name = p->objectName();
        if (name.isEmpty()) {
            const QWidget* parent = p->parentWidget();
            const int index = parent ? parent->children().indexOf(p) : 0;
            name = QStringLiteral("%1#%2").arg(QLatin1String(p->metaObject()->className())).arg(index);
        }
        parts.prepend(name);
    }
    parts.prepend(QLatin1String(top->metaObject()->className()));
    return parts.join(QLatin1Char('/'));
}

// Every text on every visible widget of every visible window.
Screen screen()
{
    Screen out;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        const QString topPath = pathOf(top, top);
        if (!top->windowTitle().isEmpty())
            out.insert(topPath + QStringLiteral(" title"), top->windowTitle());
        QList<QWidget*> widgets = top->findChildren<QWidget*>();
        widgets.prepend(top);
        for (QWidget* w : widgets) {
            if (!w->isVisible())
                continue;
            const QString path = pathOf(w, top);
            auto add = [&](const char* kind, const QString& text) {
                if (!text.trimmed().isEmpty())
                    out.insert(path + QLatin1Char(' ') + QLatin1String(kind), text);
            };
            if (auto* label = qobject_cast<QLabel*>(w))
                add("text", plain(label));
            else if (auto* button = qobject_cast<QAbstractButton*>(w))
                add("text", button->text());
            else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
                add("text", edit->text());
                add("placeholder", edit->placeholderText());
            } else if (auto* textEdit = qobject_cast<QTextEdit*>(w)) {
                add("text", textEdit->toPlainText());
                add("placeholder", textEdit->placeholderText());
            }
            add("tooltip", w->toolTip());
        }
    }
    return out;
}

// The English of each Chinese text, one "Chinese<TAB>English" per line; "\n"
// stands for a line break, %1 for a number or name filled in at run time.
struct Catalogue
{
    QHash<QString, QString> english;
    QHash<QString, QString> forWidget; // "object name|Chinese" -> English
    QVector<QPair<QRegularExpression, QString>> patterns;
    QString error;
};

QString unescape(QString text)
{
    return text.replace(QLatin1String("\\n"), QLatin1String("\n"));
}

const Catalogue& catalogue()
{
    static const Catalogue c = [] {
        Catalogue c;
        QFile file(QStringLiteral(SW_ENGLISH_TEXTS));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            c.error = QStringLiteral("cannot read ") + file.fileName();
            return c;
        }
        QTextStream in(&file);
        in.setCodec("UTF-8");
        while (!in.atEnd()) {
            const QString line = in.readLine();
            if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            const QStringList f = line.split(QLatin1Char('\t'));
            const QString zh = f.value(0).isEmpty() ? QString() : unescape(f[0]);
            const QString key = f.size() == 3 ? f[2] + QLatin1Char('|') + zh : QString();
            if (f.size() < 2 || f.size() > 3 || zh.isEmpty()
                || (f.size() == 2 ? c.english.contains(zh) : c.forWidget.contains(key))) {
                c.error = QStringLiteral("malformed or repeated: ") + line;
                return c;
            }
            const QString en = unescape(f[1]);
            if (f.size() == 3) {
                c.forWidget.insert(key, en);
                continue;
            }
            c.english.insert(zh, en);
            if (zh.contains(QLatin1String("%1"))) {
                QString re = QRegularExpression::escape(zh);
                re.replace(QLatin1String("\\%1"), QLatin1String("(.*)"));
                re.replace(QLatin1String("%1"), QLatin1String("(.*)"));
                c.patterns.append({ QRegularExpression(QLatin1Char('^') + re + QLatin1Char('$')), en });
            }
        }
        return c;
    }();
    return c;
}

// Chinese texts that English leaves Chinese: they have no English entry
// and no user ever sees them (covered by another panel) or they name a
// language in its own script.
const QSet<QString>& keptChinese()
{
    static const QSet<QString> texts { QStringLiteral("黑屏时显示二维码") };
    return texts;
}

// What English shows where Chinese shows zh; null when there is none.
QString englishOf(const QString& place, const QString& zh, const Screen& chineseScreen)
{
    // The countdown's unit follows the number of minutes in English only.
    if (place.endsWith(QLatin1String("/mLabelTime text"))) {
        const QString edit = chineseScreen.value(QString(place).replace(
            QLatin1String("/mLabelTime text"), QLatin1String("/mEditCountdownTime text")));
        return edit.toInt() < 2 ? QStringLiteral("min") : QStringLiteral("mins");
    }
    const Catalogue& c = catalogue();
    const QString widget = place.section(QLatin1Char(' '), 0, 0).section(QLatin1Char('/'), -1);
    const auto own = c.forWidget.constFind(widget + QLatin1Char('|') + zh);
    if (own != c.forWidget.constEnd())
        return *own;
    const auto found = c.english.constFind(zh);
    if (found != c.english.constEnd())
        return *found;
    for (const auto& pattern : c.patterns) {
        const QRegularExpressionMatch m = pattern.first.match(zh);
        if (m.hasMatch())
            return QString(pattern.second).replace(QLatin1String("%1"), m.captured(1));
    }
    if (!hasHan(zh) || keptChinese().contains(zh))
        return zh;
    return QString();
}

void hideOtherWindows(QWidget* keep)
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top != keep && top->isVisible())
            top->hide();
    }
}

void click(QAbstractButton* button)
{
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
}

void clickIn(QWidget* parent, const char* name)
{
    QVERIFY(parent);
    click(parent->findChild<QAbstractButton*>(QLatin1String(name)));
}

// The chooser of S5 short press, S5 long press, S6 short press or S6 long
// press (0 to 3).
KeyFuncChooser* chooserAt(const MainWindowRig& rig, int host)
{
    QStackedWidget* hosts[] = { rig.ui.stackedWidgetS5Click, rig.ui.stackedWidgetS5LongPress,
                                rig.ui.stackedWidgetS6Click, rig.ui.stackedWidgetS6LongPress };
    return hosts[host] ? qobject_cast<KeyFuncChooser*>(hosts[host]->currentWidget()) : nullptr;
}

void typeMinutes(MainWindowRig& rig, const QString& minutes)
{
    QLineEdit* edit = rig.ui.mEditCountdownTime;
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, minutes);
}

VersionInfo newerVersion()
{
    VersionInfo info;
    info.id = 7;
    info.updateId = 9;
    info.number = QStringLiteral("2.1.0");
    info.updateLog = QStringLiteral("a#b");
    return info;
}

QPixmap qrPicture()
{
    QPixmap picture(64, 64);
    picture.fill(Qt::black);
    return picture;
}

// Each step leaves the window in one state a user can reach; the screens
// are read after every step.
QVector<Step> walk()
{
    QVector<Step> steps;
    steps.append({ "start", [](MainWindowRig&) {
                  } });
    for (int model : { 1, 3 }) {
        steps.append({ model == 1 ? "model 1 spotlight" : "model 3 spotlight", [model](MainWindowRig& rig) {
                          rig.view()->setProductTypePage(model);
                          click(model == 1 ? rig.ui.mButtonModeSettingsSplotlight
                                           : rig.ui.mButtonModeSettingsSplotlightV1);
                      } });
        steps.append({ "magnifier", [model](MainWindowRig& rig) {
                          click(model == 1 ? rig.ui.mButtonModeSettingsMagnifier
                                           : rig.ui.mButtonModeSettingsMagnifierV1);
                      } });
        steps.append({ "digital laser", [model](MainWindowRig& rig) {
                          click(model == 1 ? rig.ui.mButtonModeSettingsDigitalLaser
                                           : rig.ui.mButtonModeSettingsDigitalLaserV1);
                      } });
    }
    // As the presenter passes on the remote's report.
    for (bool physical : { true, false })
        steps.append({ physical ? "physical laser" : "pointer laser", [physical](MainWindowRig& rig) {
                          rig.devices.physicalLaserOn = physical;
                          rig.view()->setPhysicalLaserMode(physical);
                      } });
    for (int status = 0; status <= 4; ++status)
        steps.append({ "status", [status](MainWindowRig& rig) {
                          rig.view()->updateDeviceStatus2(status);
                      } });
    for (int status = 0; status <= 2; ++status)
        steps.append({ "receiver status",
                       [status](MainWindowRig& rig) { rig.view()->updateDeviceStatus(status); }, false });
    for (int status = 0; status <= 3; ++status) {
        for (bool bluetooth : { false, true })
            steps.append({ "remote status",
                           [status, bluetooth](MainWindowRig& rig) {
                               rig.view()->updateDeviceStatus1(status, bluetooth);
                           },
                           false });
    }
    steps.append({ "no remote", [](MainWindowRig& rig) {
                      rig.view()->updateDeviceStatus2(1);
                  } });
    steps.append({ "countdown 1", [](MainWindowRig& rig) {
                      typeMinutes(rig, QStringLiteral("1"));
                  } });
    steps.append({ "countdown running", [](MainWindowRig& rig) {
                      click(rig.ui.mButtonStartCountdown);
                  } });
    steps.append({ "countdown stopped", [](MainWindowRig& rig) {
                      click(rig.ui.mButtonStartCountdown);
                  } });
    steps.append({ "black screen", [](MainWindowRig& rig) { click(rig.ui.mButtonShowBlackScreen); }, false });
    steps.append({ "black screen put away", [](MainWindowRig& rig) {
                      rig.view()->hideBlackScreen();
                  } });
    steps.append({ "cover screen", [](MainWindowRig& rig) {
                      rig.view()->showBlackFullScreen();
                  } });
    steps.append({ "countdown 5", [](MainWindowRig& rig) {
                      typeMinutes(rig, QStringLiteral("5"));
                  } });
    steps.append({ "countdown cleared", [](MainWindowRig& rig) {
                      typeMinutes(rig, QString());
                  } });
    steps.append({ "countdown 30", [](MainWindowRig& rig) {
                      typeMinutes(rig, QStringLiteral("30"));
                  } });
    steps.append({ "function page", [](MainWindowRig& rig) {
                      click(rig.ui.mRadioButtonFunction);
                  } });
    for (int model : { 1, 2, 3, 4 })
        steps.append({ "manual", [model](MainWindowRig& rig) {
                          rig.view()->setProductTypePage(model);
                      } });
    for (int index = 0; index < 8; ++index) {
        steps.append({ "choosers",
                       [index](MainWindowRig& rig) {
                           rig.view()->setS5ClickIndex(index);
                           rig.view()->setS5LongPressIndex(index);
                           rig.view()->setS6ClickIndex(index);
                           rig.view()->setS6LongPressIndex(index);
                       },
                       false });
    }
    steps.append({ "custom shortcuts",
                   [](MainWindowRig& rig) {
                       MainWindowView* view = rig.view();
                       view->setS5ClickIndex(2);
                       view->setS5LongPressIndex(2);
                       view->setS6ClickIndex(2);
                       view->setS5ClickShortcut(QStringLiteral("Ctrl+Alt+A"));
                       view->setS5LongPressShortcut(QStringLiteral("Shift+F5"));
                       view->setS6ClickShortcut(QStringLiteral("Ctrl+B"));
                   },
                   false });
    steps.append({ "choosers reset",
                   [](MainWindowRig& rig) {
                       for (auto set :
                            { &MainWindowView::setS5ClickIndex, &MainWindowView::setS5LongPressIndex,
                              &MainWindowView::setS6ClickIndex, &MainWindowView::setS6LongPressIndex })
                           (rig.view()->*set)(0);
                   },
                   false });
    // The user's way: open a chooser, pick an option; then the default again.
    for (int host = 0; host < 4; ++host) {
        for (const char* option : { "mButtonMenu2", "mButtonMenu1" }) {
            steps.append({ "chooser open", [host](MainWindowRig& rig) {
                              clickIn(chooserAt(rig, host), "mButtonOpenMenu");
                          } });
            steps.append({ "chooser option", [host, option](MainWindowRig& rig) {
                              clickIn(chooserAt(rig, host), option);
                          } });
        }
    }
    steps.append({ "file share page", [](MainWindowRig& rig) {
                      click(rig.ui.mRadioButtonFileShare);
                  } });
    for (int state : { 1, 0 })
        steps.append({ "upload button", [state](MainWindowRig& rig) {
                          rig.view()->setUploadButtonState(state);
                      } });
    for (int status = 0; status <= 4; ++status)
        steps.append({ "upload notice", [status](MainWindowRig& rig) {
                          rig.view()->showUploadFileStatus(status);
                      } });
    steps.append({ "qr code", [](MainWindowRig& rig) {
                      rig.view()->showQRCode(qrPicture());
                  } });
    steps.append({ "support page", [](MainWindowRig& rig) {
                      click(rig.ui.mRadioButtonSupportAndService);
                  } });
    // Choosing from it closes it.
    steps.append(
        { "language menu", [](MainWindowRig& rig) { click(rig.ui.mButtonSelectViewLanguage); }, false });
    steps.append({ "language menu closed", [](MainWindowRig& rig) {
                      click(rig.ui.mButtonSelectViewLanguage);
                  } });
    // Up to date or the check failed: no version record came.
    for (int page : { 0, 3 })
        steps.append({ "update dialog", [page](MainWindowRig& rig) {
                          rig.view()->showUpdateDialog(page);
                      } });
    steps.append({ "version", [](MainWindowRig& rig) {
                      rig.view()->setVersionInfo(newerVersion());
                  } });
    for (int page = 0; page <= 3; ++page)
        steps.append({ "update dialog", [page](MainWindowRig& rig) {
                          rig.view()->showUpdateDialog(page);
                      } });
    steps.append({ "model choice", [](MainWindowRig& rig) {
                      rig.view()->showSelectDeviceDialog();
                  } });
    steps.append({ "pairing help", [](MainWindowRig& rig) {
                      rig.window->family().bleConnectDialog()->show();
                  } });
    steps.append({ "work mode", [](MainWindowRig& rig) {
                      rig.view()->showWorkModeDialog();
                  } });
    steps.append({ "general page", [](MainWindowRig& rig) {
                      click(rig.ui.mRadioButtonGeneralSettings);
                  } });
    return steps;
}

// Chooses a language as a user does: the language button, then its entry.
void chooseLanguage(MainWindowRig& rig, bool english)
{
    ViewLangButtonMenuBase* menu = rig.window->family().viewLangButtonMenu();
    // An open menu is chosen from at once; the button would close it.
    if (menu->isHidden())
        click(rig.ui.mButtonSelectViewLanguage);
    QVERIFY(menu->isVisible());
    click(menu->findChild<QPushButton*>(english ? QStringLiteral("mButtonEnglish")
                                                : QStringLiteral("mButtonSimChinese")));
    // The entry hides the menu itself; nothing else may run meanwhile.
    QVERIFY(menu->isHidden());
}

// From wherever the user is: to the support page, the language chosen there,
// and back to the page the user came from.
void chooseLanguageFromHere(MainWindowRig& rig, bool english)
{
    QRadioButton* tabs[] = { rig.ui.mRadioButtonGeneralSettings, rig.ui.mRadioButtonFunction,
                             rig.ui.mRadioButtonFileShare, rig.ui.mRadioButtonSupportAndService };
    QRadioButton* current = nullptr;
    for (QRadioButton* tab : tabs) {
        if (tab->isChecked())
            current = tab;
    }
    QVERIFY(current);
    click(rig.ui.mRadioButtonSupportAndService);
    chooseLanguage(rig, english);
    if (QTest::currentTestFailed())
        return;
    click(current);
}

enum class Start {
    Chinese,
    StoredEnglish,
    SwitchedEnglish,
    SwitchedBack,
    SwitchedAtEachStep, // each state reached in Chinese, then English chosen
};

struct Walked
{
    QVector<Screen> screens;
    QVector<Screen> back; // SwitchedAtEachStep: Chinese chosen again
};

// The screens after each step of the walk, each step starting with only the
// main window shown.
Walked walkScreens(MainWindowRig& rig, Start start)
{
    Walked walked;
    for (const Step& step : walk()) {
        hideOtherWindows(rig.window);
        // Cover screens and notices come up on the screen under the pointer.
        QCursor::setPos(QGuiApplication::primaryScreen()->geometry().center());
        step.act(rig);
        if (QTest::currentTestFailed())
            return {};
        if (start == Start::SwitchedAtEachStep && !step.keptBySwitch) {
            // Nothing to compare; an empty screen is never a real one, as
            // the main window always shows.
            walked.screens.append(Screen());
            walked.back.append(Screen());
            continue;
        }
        if (start == Start::SwitchedAtEachStep)
            chooseLanguageFromHere(rig, true);
        if (QTest::currentTestFailed())
            return {};
        walked.screens.append(screen());
        if (start == Start::SwitchedAtEachStep) {
            chooseLanguageFromHere(rig, false);
            if (QTest::currentTestFailed())
                return {};
            walked.back.append(screen());
        }
    }
    hideOtherWindows(rig.window);
    return walked;
}

Walked screensOf(bool is2k, Start start)
{
    QVariantMap stored { { QStringLiteral("ViewLanguage"), start == Start::StoredEnglish ? 1 : 0 },
                         { QStringLiteral("CountdownTime"), 30 },
                         // A TX300: its physical laser is the red one.
                         { QStringLiteral("productType"), 3 } };
    MainWindowRig rig(is2k, stored);
    // In the program there is one store, which the work-mode notice reads
    // and follows; here it follows the window's.
    auto mirror = [](const QString& key, const QVariant& value) {
        if (key == QLatin1String("ViewLanguage") || key == QLatin1String("productType"))
            DataManager::instance()->setValue(key, value);
    };
    for (const QString& key : { QStringLiteral("ViewLanguage"), QStringLiteral("productType") })
        mirror(key, rig.settings->value(key));
    QObject::connect(rig.settings.get(), &DataManager::signalPropChanged, rig.window, mirror);
    rig.window->show();
    if (start == Start::SwitchedEnglish || start == Start::SwitchedBack)
        chooseLanguage(rig, true);
    if (start == Start::SwitchedBack)
        chooseLanguage(rig, false);
    if (QTest::currentTestFailed())
        return {};
    Walked walked = walkScreens(rig, start);
    rig.window->hide();
    return walked;
}

QString stepName(int index)
{
    return QStringLiteral("step %1 (%2)").arg(index).arg(QLatin1String(walk().at(index).name));
}

// Every text of the Chinese screens at the same place of the other screens,
// in English or (english false) unchanged, and nothing else shown there.
QStringList screenFaults(const QVector<Screen>& chinese, const QVector<Screen>& other, bool english)
{
    QStringList faults;
    if (other.size() != chinese.size())
        return { QStringLiteral("%1 screens, not %2").arg(other.size()).arg(chinese.size()) };
    for (int i = 0; i < other.size(); ++i) {
        const Screen& zh = chinese[i];
        const Screen& shown = other[i];
        if (shown.isEmpty())
            continue; // a step that the switch does not keep
        for (auto it = zh.cbegin(); it != zh.cend(); ++it) {
            const QString want = english ? englishOf(it.key(), it.value(), zh) : it.value();
            if (want.isNull())
                faults << QStringLiteral("%1: %2: no English known for \"%3\" (shows \"%4\")")
                              .arg(stepName(i), it.key(), it.value(), shown.value(it.key()));
            else if (!shown.contains(it.key()))
                faults << QStringLiteral("%1: %2: no longer shown").arg(stepName(i), it.key());
            else if (shown.value(it.key()) != want)
                faults << QStringLiteral("%1: %2: \"%3\", not \"%4\"")
                              .arg(stepName(i), it.key(), shown.value(it.key()), want);
        }
        for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
            if (!zh.contains(it.key()))
                faults << QStringLiteral("%1: %2: not shown in Chinese: \"%3\"")
                              .arg(stepName(i), it.key(), it.value());
            if (english && hasHan(it.value()) && !keptChinese().contains(it.value()))
                faults << QStringLiteral("%1: %2: Chinese in English: \"%3\"")
                              .arg(stepName(i), it.key(), it.value());
        }
    }
    return faults;
}

// One line per fault, so that none is cut off.
void report(QStringList faults)
{
    for (QString& fault : faults)
        fault.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    faults.removeDuplicates();
    for (const QString& fault : faults)
        qWarning().noquote() << fault;
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 faults, listed above").arg(faults.size())));
}

} // namespace

class TestEnglishWalker : public QObject
{
    Q_OBJECT

    QVector<Screen> mChinese[2];

private slots:
    void initTestCase()
    {
        QVERIFY2(catalogue().error.isEmpty(), qPrintable(catalogue().error));
        for (bool is2k : { false, true }) {
            mChinese[is2k] = screensOf(is2k, Start::Chinese).screens;
            QCOMPARE(mChinese[is2k].size(), walk().size());
        }
    }

    void walkInEnglish_data()
    {
        QTest::addColumn<bool>("is2k");
        QTest::addColumn<int>("start");
        for (bool is2k : { false, true }) {
            const char* family = is2k ? "2k" : "1920";
            QTest::addRow("%s stored English", family) << is2k << int(Start::StoredEnglish);
            QTest::addRow("%s switched to English", family) << is2k << int(Start::SwitchedEnglish);
            QTest::addRow("%s switched at each step", family) << is2k << int(Start::SwitchedAtEachStep);
        }
    }

    // Same widgets shown at every step, each with the English of its Chinese
    // text, and no Chinese left; chosen at a step, English re-derives what
    // that step showed. Chinese chosen again gives the Chinese screens back.
    void walkInEnglish()
    {
        QFETCH(bool, is2k);
        QFETCH(int, start);
        const Walked walked = screensOf(is2k, Start(start));
        QStringList faults = screenFaults(mChinese[is2k], walked.screens, true);
        if (Start(start) == Start::SwitchedAtEachStep) {
            for (const QString& fault : screenFaults(mChinese[is2k], walked.back, false))
                faults << QStringLiteral("back in Chinese: ") + fault;
        }
        report(faults);
    }

    void walkSwitchedBack_data()
    {
        QTest::addColumn<bool>("is2k");
        QTest::newRow("1920") << false;
        QTest::newRow("2k") << true;
    }

    // English and back: every screen as if English had never been chosen.
    void walkSwitchedBack()
    {
        QFETCH(bool, is2k);
        report(screenFaults(mChinese[is2k], screensOf(is2k, Start::SwitchedBack).screens, false));
    }

    // The walk reaches what it claims: every page, the dialogs, the states.
    void walkCoversTheScreens()
    {
        for (bool is2k : { false, true }) {
            QSet<QString> seen;
            for (const Screen& s : mChinese[is2k]) {
                for (auto it = s.cbegin(); it != s.cend(); ++it) {
                    const QString path = it.key().section(QLatin1Char(' '), 0, 0);
                    seen.insert(path.section(QLatin1Char('/'), 0, 0));
                    seen.insert(path.section(QLatin1Char('/'), -1));
                }
            }
            const QString family = is2k ? QStringLiteral("2k") : QStringLiteral("1920");
            for (const char* window :
                 { "BlackScreenDialog", "UploadFileStatusDialog", "UpdateDialog", "ShowQRCodeDialog",
                   "SelectDeviceDialog", "BleConnectDialog", "WorkModeDialog", "ViewLangButtonMenu" })
                QVERIFY2(seen.contains(QLatin1String(window) + family), window);
            for (const char* name : { "BlackFullScreenDialog",
                                      "mLabelDeviceStatus",
                                      "mButtonUseBleConnect",
                                      "label_13",
                                      "label_19",
                                      "label_23",
                                      "label_24",
                                      "mButtonModeSettingsSplotlight",
                                      "mButtonModeSettingsSplotlightV1",
                                      "label_52",
                                      "label_28",
                                      "mButtonLocalFileUpload",
                                      "mButtonStartCountdown",
                                      "mLabelTime",
                                      "mButtonSimChinese",
                                      "mLabelNewestVersion",
                                      "mLabelUpdatableNewVersion",
                                      "label_7",
                                      "mLabelCheckFailed",
                                      "mLabelScan",
                                      "label",
                                      "label_5" })
                QVERIFY2(seen.contains(QLatin1String(name)), name);
        }
    }
};

QTEST_MAIN(TestEnglishWalker)
#include "tst_english_walker.moc"
