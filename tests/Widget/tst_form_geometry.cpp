// Every named widget of every form where it must lie, against one table
// (form_geometry.txt): the main window's two forms as setupUi builds them,
// and each dialog as its constructor leaves it.

#include "DialogRows.h"
#include "ui_MainWindow1920.h"
#include "ui_MainWindow2k.h"

#include <QFile>
#include <QLayout>
#include <QMainWindow>
#include <QMap>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTest>
#include <QTextStream>

#include <memory>
#include <optional>

namespace {

// One row of the table. Positions count from the parent's top left corner, as QWidget::geometry()
// gives them, so a row stays right when the parent itself moves.
struct Place
{
    QString parent; // "dialog": the form's window itself; "?": any
    std::optional<int> x, y, w, h; // empty: left to a layout
    // Counted from 1 in the table file; everyForm quotes it so that a fault leads straight to its
    // row.
    int line = 0;
};

using FormTable = QMap<QString, QMap<QString, Place>>; // form -> widget -> place

// toInt() gives 0 for text that is no number, which would pass for a real coordinate. readTable
// therefore matches the token against its pattern before it calls this: "?" becomes empty, "-8"
// becomes -8.
std::optional<int> value(const QString& token)
{
    if (token == QLatin1String("?"))
        return std::nullopt;
    return token.toInt();
}

// Stops at the first bad line and reports it through error. A caller must look at error and not at
// the result, since a file of nothing but comments also gives an empty table, and without an
// error.
FormTable readTable(QString* error)
{
    FormTable table;
    QFile file(QStringLiteral(SW_FORM_TABLE));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = QStringLiteral("cannot read ") + file.fileName();
        return table;
    }
    QTextStream in(&file);
    int line = 0;
    const QRegularExpression number(QStringLiteral("^(-?\\d+|\\?)$"));
    while (!in.atEnd()) {
        const QString text = in.readLine().trimmed();
        // Counted before blank lines and comments are skipped, so the number agrees with what an
        // editor shows.
        ++line;
        if (text.isEmpty() || text.startsWith(QLatin1Char('#')))
            continue;
        const QStringList f = text.split(QRegularExpression(QStringLiteral("\\s+")));
        // The seven fields are form, widget, parent, x, y, width and height. The loop tests ok
        // before it reads f[i], so a short row is refused without indexing past its end.
        bool ok = f.size() == 7;
        for (int i = 3; ok && i < 7; ++i)
            ok = number.match(f[i]).hasMatch();
        // The order matters: f[0] and f[1] are read only once the row is known to have seven
        // fields. Looking up table[f[0]] also creates the form's entry, which the assignment below
        // then fills. A widget may stand once per form, but the same name may recur under another
        // form.
        if (!ok || table[f[0]].contains(f[1])) {
            *error = QStringLiteral("line %1 is malformed or repeats a widget: %2").arg(line).arg(text);
            return {};
        }
        table[f[0]][f[1]] = Place { f[2], value(f[3]), value(f[4]), value(f[5]), value(f[6]), line };
    }
    return table;
}

const FormTable& table()
{
    // Declared before the table because readTable writes into it while the table is being
    // initialised. Both are static, so the file is parsed once and the returned reference holds
    // for the whole run.
    static QString error;
    static const FormTable t = readTable(&error);
    // Ends the run at once: the test rows are made from this table, so without it everyForm would
    // have nothing to check.
    if (!error.isEmpty())
        qFatal("%s", qPrintable(error));
    return t;
}

// The form as the user gets it, owned by the caller.
std::unique_ptr<QWidget> build(const QString& form)
{
    if (form == QLatin1String("MainWindow1920") || form == QLatin1String("MainWindow2k")) {
        auto window = std::make_unique<QMainWindow>();
        if (form.endsWith(QLatin1String("2k"))) {
            // The Ui object may go out of scope here. setupUi makes the widgets children of the
            // window, and the Ui object merely holds pointers to them.
            Ui_MainWindow2k ui;
            ui.setupUi(window.get());
        } else {
            Ui_MainWindow1920 ui;
            ui.setupUi(window.get());
        }
        return window;
    }
    for (const DialogRow& row : dialogRows()) {
        // The dialog that make() returns passes to the caller, who destroys it with the pointer.
        if (form == QLatin1String(row.name))
            return std::unique_ptr<QWidget>(row.make());
    }
    // An unknown name gives null. Both callers check for it, so a misspelt form in the table or in
    // stacks() fails its own test row.
    return nullptr;
}

// Forms placed by hand: each of their named widgets must be in the table.
bool absolute(const QString& form)
{
    // The forms named here are exempt from the check for unlisted widgets; the rows they do have
    // are still compared. Two of the names are prefixes and cover whatever family suffix follows,
    // the third must match exactly.
    return !form.startsWith(QLatin1String("ShowQRCodeDialog")) && form != QLatin1String("QK512BLETestDialog")
        && !form.startsWith(QLatin1String("WorkModeDialog"));
}

// Named widgets of the form itself: the internals of Qt's own widgets
// (scroll bars, viewports) carry qt_ names.
QStringList namedWidgets(QWidget* root)
{
    // The search goes through all levels below root but leaves out root itself.
    QStringList names;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        const QString name = w->objectName();
        if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_")))
            names << name;
    }
    return names;
}

// Siblings that overlap, lowest first: a click lands on the upper one and
// the upper one is drawn over the lower. "*" in a form name: both families.
struct Stack
{
    const char* form;
    const char* parent; // "dialog": the form's window itself
    // Object names from the lowest to the topmost. Siblings left out of the list are ignored by
    // the test, so a row fixes just the relative order of those it names.
    QStringList children;
};

const QVector<Stack>& stacks()
{
    // A starred row holds where both families use the same names. Where the names differ the forms
    // get rows of their own, as for frame_7, which has label_30 in one family and label_46 in the
    // other.
    static const QVector<Stack> rows {
        // clang-format off
        { "SelectDeviceDialog*", "frame", { "mButtonTX300", "mButtonTX100", "mButtonTX200", "label", "mButtonTX400" } },
        { "BleConnectDialog*", "dialog", { "widget", "mButtonClose" } },
        { "MainWindow*", "bg", { "frameNav", "frameFunc", "stackedWidget", "frameDongleRemind" } },
        { "MainWindow*", "frame_2", { "mLabelBatteryImage1", "mLabelBatteryImage" } },
        { "MainWindow*", "pageGeneralSettings", { "frameGSModeSettings", "frameMouseResolution", "frameCountdown", "stackedWidgetPenSettings" } },
        { "MainWindow*", "frame_3", { "mLabelModeSettingsSplotlightBg", "mWidgetModeSettingsSplotlight" } },
        { "MainWindow*", "frame_4", { "mLabelModeSettingMagnfierBg", "mWidgetModeSettingMagnfier" } },
        { "MainWindow*", "frame_6", { "mLabelModeSettingsDigitalLaserBg", "mLabelModeSettingsDigitalLaser" } },
        { "MainWindow1920", "frame_7", { "mLabelModeSettingsPhysicalLaserBg", "label_30" } },
        { "MainWindow2k", "frame_7", { "mLabelModeSettingsPhysicalLaserBg", "label_46" } },
        { "MainWindow2k", "pageModeSettingsMagnifier", { "frame_5", "frame_16" } },
        { "MainWindow1920", "frame_14", { "label", "mButtonModeSettingsSplotlight" } },
        { "MainWindow1920", "frame_15", { "label_2", "mButtonModeSettingsMagnifier" } },
        { "MainWindow1920", "frame_16", { "label_3", "mButtonModeSettingsDigitalLaser" } },
        { "MainWindow1920", "frame_11", { "label_5", "mButtonModeSettingsSplotlightV1", "mCheckBoxSplotlight" } },
        { "MainWindow1920", "frame_12", { "label_6", "mButtonModeSettingsMagnifierV1", "mCheckBoxMagnifier" } },
        { "MainWindow1920", "frame_13", { "label_7", "mButtonModeSettingsDigitalLaserV1", "mCheckBoxDigitalLaser" } },
        { "MainWindow2k", "frame_9", { "label", "mButtonModeSettingsSplotlight" } },
        { "MainWindow2k", "frame_10", { "label_2", "mButtonModeSettingsMagnifier" } },
        { "MainWindow2k", "frame_11", { "label_3", "mButtonModeSettingsDigitalLaser" } },
        { "MainWindow2k", "frame_12", { "label_5", "mButtonModeSettingsSplotlightV1", "mCheckBoxSplotlight" } },
        { "MainWindow2k", "frame_13", { "label_6", "mButtonModeSettingsMagnifierV1", "mCheckBoxMagnifier" } },
        { "MainWindow2k", "frame_14", { "label_7", "mButtonModeSettingsDigitalLaserV1", "mCheckBoxDigitalLaser" } },
        { "MainWindow1920", "frameMouseResolution", { "label_8", "mSliderMouseResolution", "label_9", "label_10", "pushButton", "mEditCurValue", "mEditSetValue2", "mEditCurValue2", "label1", "label2", "label3" } },
        { "MainWindow*", "pageFunction", { "mLabelFunction", "frameS5", "frameS6" } },
        { "MainWindow*", "pageLocalFile", { "frameLocalFile0", "frameLocalFile2", "frameLocalFile1" } },
        { "MainWindow*", "frameLocalFile1", { "mTextEditLocalFileURL", "mButtonLocalFileAdd" } },
        { "MainWindow*", "pageSupportAndService", { "frameSSCompanyInfo", "frameSSAutoStart", "frameSSViewLanguage", "frameSSVersionInfo" } },
        { "MainWindow*", "frameSSCompanyInfo", { "label_35", "label_33", "label_34", "label_36", "mLabelTel1", "mLabelTel", "mLabelEmail1", "mLabelEmail" } },
        { "MainWindow*", "frameSSViewLanguage", { "mButtonSelectViewLanguage1", "mButtonSelectViewLanguage" } },
        // clang-format on
    };
    return rows;
}

QString describe(const std::optional<int>& v)
{
    // The reverse of value(), so a fault message shows a free field as the table writes it.
    return v ? QString::number(*v) : QStringLiteral("?");
}

} // namespace

// The tests lean on each other. everyForm takes its rows from the table and so can't notice a form
// that the table lacks; tableCoversEveryForm closes that gap, and stacking checks the sibling
// order, which geometry says nothing about.
class TestFormGeometry : public QObject
{
    Q_OBJECT

private slots:
    void everyForm_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<bool>("shown");
        // As built, and as the user sees it: nothing moves a widget at the show.
        for (const QString& form : table().keys()) {
            QTest::newRow(qPrintable(form)) << form << false;
            QTest::addRow("%s shown", qPrintable(form)) << form << true;
        }
    }

    void everyForm()
    {
        QFETCH(QString, form);
        QFETCH(bool, shown);
        std::unique_ptr<QWidget> root = build(form);
        QVERIFY2(root, qPrintable(form + QStringLiteral(" is no form of the program")));
        if (shown) {
            root->show();
            QVERIFY(QTest::qWaitForWindowExposed(root.get()));
        }
        // Layouts place their widgets once they are activated, as on show.
        for (QLayout* layout : root->findChildren<QLayout*>())
            layout->activate();
        if (root->layout())
            root->layout()->activate();

        // Faults are gathered instead of failing at the first, so one run lists every widget of
        // the form that is out of place.
        QStringList faults;
        const QMap<QString, Place>& places = table()[form];
        for (auto it = places.cbegin(); it != places.cend(); ++it) {
            const QList<QWidget*> found = root->findChildren<QWidget*>(it.key());
            // The name must be unique in the form. With none or several there is no telling which
            // widget the row means, so its place isn't compared.
            if (found.size() != 1) {
                faults << QStringLiteral("%1: %2 widgets of that name").arg(it.key()).arg(found.size());
                continue;
            }
            QWidget* widget = found.constFirst();
            // A stack lays out only the page it shows.
            if (auto* stack = qobject_cast<QStackedWidget*>(widget->parentWidget())) {
                // The page stays in front afterwards. That does no harm to later rows, since
                // another page of the same stack is brought forward in its turn before it is
                // measured.
                stack->setCurrentWidget(widget);
                stack->layout()->activate();
            }
            const QRect g = widget->geometry();
            const Place& p = it.value();
            QWidget* parent = widget->parentWidget();
            // The form's window is compared by pointer, so the word "dialog" works whatever object
            // name the window carries.
            const bool parentOk = p.parent == QLatin1String("?")
                || (p.parent == QLatin1String("dialog") ? parent == root.get()
                                                        : parent && parent->objectName() == p.parent);
            if (!parentOk)
                faults << QStringLiteral("%1 (line %2): a child of %3, not of %4")
                              .arg(it.key())
                              .arg(p.line)
                              .arg(parent ? parent->objectName() : QStringLiteral("nothing"), p.parent);
            // An empty field agrees with anything: a row ending in "? ? 24 24" checks the size
            // alone, one ending in "-1 -1 ? ?" the position alone.
            const bool same = (!p.x || *p.x == g.x()) && (!p.y || *p.y == g.y())
                && (!p.w || *p.w == g.width()) && (!p.h || *p.h == g.height());
            if (!same)
                faults << QStringLiteral("%1 (line %2): at %3,%4 %5x%6, not %7,%8 %9x%10")
                              .arg(it.key())
                              .arg(p.line)
                              .arg(g.x())
                              .arg(g.y())
                              .arg(g.width())
                              .arg(g.height())
                              .arg(describe(p.x), describe(p.y), describe(p.w), describe(p.h));
        }
        if (absolute(form)) {
            // The opposite direction to the loop above: a widget added to a hand-placed form fails
            // until the table has a row for it. The central widget is exempt because QMainWindow
            // places it itself.
            for (const QString& name : namedWidgets(root.get())) {
                if (!places.contains(name) && name != QLatin1String("centralwidget"))
                    faults << name + QStringLiteral(": in the form, not in the table");
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void stacking_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QStringList>("children");
        for (const Stack& row : stacks()) {
            QString form = QLatin1String(row.form);
            // "BleConnectDialog*" loses its star and becomes "BleConnectDialog1920" and
            // "BleConnectDialog2k"; a name without a star stands for itself.
            const QStringList forms = form.endsWith(QLatin1Char('*'))
                ? QStringList { form.chopped(1) + QStringLiteral("1920"),
                                form.chopped(1) + QStringLiteral("2k") }
                : QStringList { form };
            for (const QString& f : forms)
                QTest::addRow("%s %s", qPrintable(f), row.parent)
                    << f << QString::fromLatin1(row.parent) << row.children;
        }
    }

    void stacking()
    {
        QFETCH(QString, form);
        QFETCH(QString, parent);
        QFETCH(QStringList, children);
        std::unique_ptr<QWidget> root = build(form);
        QVERIFY(root);
        QWidget* holder = parent == QLatin1String("dialog") ? root.get() : root->findChild<QWidget*>(parent);
        QVERIFY2(holder, qPrintable(parent));
        // A widget's place among its siblings is its place in the stack.
        QStringList order;
        for (QObject* child : holder->children()) {
            // The type check keeps out layouts and other plain objects that share a listed name. A
            // listed widget that is missing or present twice changes the length of the list and
            // fails the comparison.
            if (children.contains(child->objectName()) && child->isWidgetType())
                order << child->objectName();
        }
        QCOMPARE(order, children);
    }

    // Both families of every dialog pair and both main windows are covered.
    void tableCoversEveryForm()
    {
        // build() makes the two main windows itself and not from dialogRows(), so they are named
        // here by hand.
        QStringList forms { QStringLiteral("MainWindow1920"), QStringLiteral("MainWindow2k") };
        for (const DialogRow& row : dialogRows()) {
            if (QLatin1String(row.name) != QLatin1String("PrintKeyDialog2k")) // an empty form
                forms << QLatin1String(row.name);
        }
        for (const QString& form : forms)
            QVERIFY2(table().contains(form), qPrintable(form));
    }
};

QTEST_MAIN(TestFormGeometry)
#include "tst_form_geometry.moc"
