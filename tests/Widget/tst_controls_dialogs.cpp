// Every button of every dialog, both families, clicked where a user clicks
// it: what the dialog does (hides, minimises, changes page), which of its
// signals it sends and what it stores.

#include "BleConnectDialog1920.h"
#include "BleConnectDialog2k.h"
#include "DataManager.h"
#include "FileShareButtonMenu1920.h"
#include "FileShareButtonMenu2k.h"
#include "PrintKeyDialog1920.h"
#include "QK512BLETestDialog.h"
#include "SelectDeviceDialog1920.h"
#include "SelectDeviceDialog2k.h"
#include "ShowQRCodeDialog1920.h"
#include "ShowQRCodeDialog2k.h"
#include "UpdateDialog1920.h"
#include "UpdateDialog2k.h"
#include "UpdatePresenter.h"
#include "UserClicks.h"
#include "ViewLangButtonMenu1920.h"
#include "ViewLangButtonMenu2k.h"

#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Every signal an object's own classes declare (not QDialog's), recorded
// as "name(arguments)".
class SignalLog
{
public:
    // The method count of the class given as above is the index of the first method declared below
    // it, so starting there leaves out inherited signals such as QDialog's finished. Classes
    // between that one and the object's own are still included. Several objects may be watched by
    // one log.
    void watch(QObject* object, const QMetaObject& above)
    {
        const QMetaObject* meta = object->metaObject();
        for (int i = above.methodCount(); i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            if (method.methodType() != QMetaMethod::Signal)
                continue;
            // A spy and its name are added together, so the same index fits both lists. seen()
            // relies on that.
            mSpies.push_back(std::make_unique<QSignalSpy>(object, method));
            mNames << QString::fromLatin1(method.name());
        }
    }

    // Lists signals in the order they were watched, which is not the order in time between
    // different signals. Repeats of one signal stay in the order they came. One argument of 2
    // reads as "signalDeviceType(2)", and no arguments leave empty brackets.
    QStringList seen() const
    {
        QStringList out;
        for (size_t i = 0; i < mSpies.size(); ++i) {
            for (const QList<QVariant>& arguments : *mSpies[i]) {
                QStringList values;
                for (const QVariant& value : arguments)
                    values << value.toString();
                out << mNames[int(i)] + QLatin1Char('(') + values.join(QLatin1String(", ")) + QLatin1Char(')');
            }
        }
        return out;
    }

private:
    // A spy is a QObject and can be neither copied nor moved, so the vector holds pointers.
    std::vector<std::unique_ptr<QSignalSpy>> mSpies;
    QStringList mNames;
};

struct Row
{
    const char* name;
    // Returns a new widget that the caller must delete. It runs once for naming the row and again
    // for the test itself.
    std::function<QWidget*()> make;
    std::function<void(QWidget*)> present; // brings the dialog up as the program does
    QStringList clicks; // buttons, in order
    // Compared as one whole string with what outcome() builds, so order, spaces and separators
    // count.
    QString expected; // window state, then what else the dialog did
};

// Delays construction until the row runs, because widgets should not exist while the table is only
// being filled.
template<class T> std::function<QWidget*()> maker()
{
    return [] { return static_cast<QWidget*>(new T); };
}

void justShow(QWidget* dialog)
{
    dialog->show();
}

// The page is captured by value since the returned function runs long after this call has ended.
// The cast is unchecked, so it may be paired only with makers of update dialogs.
std::function<void(QWidget*)> updatePage(int page)
{
    return [page](QWidget* dialog) { static_cast<UpdateDialogBase*>(dialog)->showPage(page); };
}

// The same with a well-formed release key installed, so that "update now"
// starts a download (no installer it could verify is ever served).
std::function<void(QWidget*)> updatePageWithKey(int page)
{
    return [page](QWidget* dialog) {
        // Static, so the directory and the key file in it still exist when the button is clicked
        // later. It is removed when the program ends.
        static QTemporaryDir keys;
        const QString path = keys.filePath(QStringLiteral("update-key.pub"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(QByteArray(32, '\x5a').toBase64());
        // Closing writes out what is still buffered before the presenter is given the path.
        file.close();
        auto* update = static_cast<UpdateDialogBase*>(dialog);
        update->presenter()->setTrustedKeyFile(path);
        update->showPage(page);
    };
}

void showPicture(QWidget* dialog)
{
    // A new pixmap has undefined content until it is filled.
    QPixmap picture(40, 40);
    picture.fill(Qt::black);
    static_cast<ShowQRCodeDialogBase*>(dialog)->toShow(picture);
}

// Sends a key event first, so that the empty log expected after the clear button is the work of
// the click.
void keyViewerWithLines(QWidget* dialog)
{
    auto* viewer = static_cast<PrintKeyDialogBase*>(dialog);
    viewer->show();
    viewer->printKeyEvent(7, 1);
}

void testWindowWithLines(QWidget* dialog)
{
    auto* window = static_cast<QK512BLETestDialog*>(dialog);
    window->show();
    window->append(QStringLiteral("kept"));
}

// The order of the questions matters. A minimised window still counts as visible in Qt, and a
// hidden one can keep its minimised or full-screen flag, so hidden is asked first. Minimised comes
// before full screen because a window can carry both flags.
QString windowState(QWidget* dialog)
{
    if (!dialog->isVisible())
        return QStringLiteral("hidden");
    if (dialog->isMinimized())
        return QStringLiteral("minimised");
    if (dialog->isFullScreen())
        return QStringLiteral("full screen");
    return QStringLiteral("shown");
}

// What a user sees of the dialog and what it sent, in one line.
QString outcome(QWidget* dialog, const SignalLog& log, const QVariant& modelBefore)
{
    QStringList parts { windowState(dialog) };
    // The page is left out once the dialog is hidden, so those rows expect just "hidden".
    if (qobject_cast<UpdateDialogBase*>(dialog) && dialog->isVisible())
        parts << QStringLiteral("page %1").arg(dialog->findChild<QStackedWidget*>()->currentIndex());
    // A dialog with a text browser reports its log even when it is empty, which is why the clear
    // rows expect log "" and not silence.
    if (auto* text = dialog->findChild<QTextBrowser*>())
        parts << QStringLiteral("log \"%1\"").arg(text->toPlainText());
    // Appends each recorded signal as its own part, and nothing when none was sent.
    parts << log.seen();
    // The store is one shared instance, so a type is reported only if it differs from the one
    // found before the click. Each family's model rows go 1, 2, 3, 4, which makes neighbouring
    // rows differ; keep that in mind when reordering them.
    const QVariant model = DataManager::instance()->value(QStringLiteral("SelectDeviceType"));
    if (model != modelBefore)
        parts << QStringLiteral("SelectDeviceType=") + model.toString();
    return parts.join(QLatin1String("; "));
}

// One row per button and family; the data function names them by index.
const QVector<Row>& buttonRows()
{
    // Button i must send and store i + 1. A single arg() call fills both places marked %1, so the
    // second button expects "hidden; signalDeviceType(2); SelectDeviceType=2".
    const auto models = [](auto make, const char* family) {
        QVector<Row> rows;
        const char* const buttons[] = { "mButtonTX100", "mButtonTX200", "mButtonTX300", "mButtonTX400" };
        for (int i = 0; i < 4; ++i) {
            rows.push_back({ family, make, justShow, { QLatin1String(buttons[i]) },
                             QStringLiteral("hidden; signalDeviceType(%1); SelectDeviceType=%1").arg(i + 1) });
        }
        return rows;
    };

    // Holds the rows that both families share, with the family's makers passed in, so a new row
    // here is tested twice. Signal names in the expected text must match the declared ones letter
    // for letter. Clicking mButtonMax twice checks that the second click leaves full screen again.
    const auto both = [](const char* family, auto ble, auto lang, auto share, auto qr, auto update) {
        return QVector<Row> {
            { family, ble, justShow, { "mButtonClose" }, "hidden" },
            { family, lang, justShow, { "mButtonSimChinese" }, "hidden; signalSimChinese()" },
            { family, lang, justShow, { "mButtonEnglish" }, "hidden; signalEnlish()" },
            { family, share, justShow, { "mButtonOnlineFile" }, "hidden; signalOnlineFile()" },
            { family, share, justShow, { "mButtonLocalFile" }, "hidden; signalLocalFile()" },
            { family, qr, showPicture, { "mButtonMini" }, "minimised" },
            { family, qr, showPicture, { "mButtonMax" }, "full screen" },
            { family, qr, showPicture, { "mButtonMax", "mButtonMax" }, "shown" },
            { family, qr, showPicture, { "mButtonClose" }, "hidden" },
            { family, update, updatePage(0), { "mButtonClose" }, "hidden" },
            { family, update, updatePage(0), { "mButtonNewestSumbit" }, "hidden" },
            { family, update, updatePage(1), { "mButtonUpdatableNo" }, "hidden" },
            { family, update, updatePageWithKey(1), { "mButtonUpdatableYes" }, "shown; page 2" },
            // No release key: refused before anything is fetched.
            { family, update, updatePage(1), { "mButtonUpdatableYes" }, "shown; page 3" },
            { family, update, updatePage(2), { "mButtonUpdatingCancel" }, "shown; page 2; signalCancelUpdate()" },
            { family, update, updatePage(3), { "mButtonCheckFailedSumbit" }, "hidden" },
        };
    };

    // Built on the first call and unchanged afterwards. The test table stores only indexes into
    // it, so both test functions must see the same rows in the same order, and references into it
    // stay valid.
    static QVector<Row> rows;
    if (!rows.isEmpty())
        return rows;
    rows += both("1920", maker<BleConnectDialog1920>(), maker<ViewLangButtonMenu1920>(),
                 maker<FileShareButtonMenu1920>(), maker<ShowQRCodeDialog1920>(), maker<UpdateDialog1920>());
    rows += both("2k", maker<BleConnectDialog2k>(), maker<ViewLangButtonMenu2k>(), maker<FileShareButtonMenu2k>(),
                 maker<ShowQRCodeDialog2k>(), maker<UpdateDialog2k>());
    rows += models(maker<SelectDeviceDialog1920>(), "1920");
    rows += models(maker<SelectDeviceDialog2k>(), "2k");
    rows.push_back({ "1920", maker<PrintKeyDialog1920>(), keyViewerWithLines, { "mButtonClear" },
                     "shown; log \"\"" });
    // These rows carry "test" in place of a family, as this window is listed once only. The name
    // serves just for the row's tag.
    rows.push_back({ "test", maker<QK512BLETestDialog>(), testWindowWithLines, { "mButtonClear" },
                     "shown; log \"\"" });
    rows.push_back({ "test", maker<QK512BLETestDialog>(), testWindowWithLines, { "mButtonOpenDevice" },
                     "shown; log \"kept\"; signalOpenDevice()" });
    return rows;
}

} // namespace

class TestControlsDialogs : public QObject
{
    Q_OBJECT

private slots:
    void clickEachButton_data();
    void clickEachButton();
};

void TestControlsDialogs::clickEachButton_data()
{
    // Only the index goes into the table, because a Row holds functions that are awkward to pass
    // through Qt's value types.
    QTest::addColumn<int>("row");
    const QVector<Row>& rows = buttonRows();
    QSet<QString> tags;
    for (int i = 0; i < rows.size(); ++i) {
        // Made only to ask for its class name and never shown. It is deleted at the end of the
        // pass.
        std::unique_ptr<QWidget> probe(rows[i].make());
        // The clicks are joined with commas, so one and two clicks on mButtonMax get different
        // tags. The second row in a family that clicks mButtonUpdatableYes would repeat a tag and
        // gets " (shown; page 3)" added.
        QString tag = QStringLiteral("%1 %2 %3").arg(QLatin1String(rows[i].name),
                                                     QLatin1String(probe->metaObject()->className()),
                                                     rows[i].clicks.join(QLatin1Char(',')));
        // The same clicks in another set-up: named by what they lead to.
        if (tags.contains(tag))
            tag += QStringLiteral(" (%1)").arg(rows[i].expected);
        tags.insert(tag);
        QTest::newRow(qPrintable(tag)) << i;
    }
}

void TestControlsDialogs::clickEachButton()
{
    QFETCH(int, row);
    const Row& r = buttonRows().at(row);

    std::unique_ptr<QWidget> dialog(r.make());
    r.present(dialog.get());
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    // Read after the dialog is up, so a value set while it was being built or shown is not
    // credited to the click.
    const QVariant modelBefore = DataManager::instance()->value(QStringLiteral("SelectDeviceType"));

    // Declared after the dialog, so the spies are destroyed before the object they watch. Watching
    // starts only now, which keeps signals sent during set-up out of the result.
    SignalLog log;
    log.watch(dialog.get(), QDialog::staticMetaObject);
    // The presenter is a separate object with signals of its own. Starting above QObject leaves
    // out destroyed and objectNameChanged.
    if (auto* update = qobject_cast<UpdateDialogBase*>(dialog.get()))
        log.watch(update->presenter(), QObject::staticMetaObject);

    // Each button must be visible when its turn comes, not just exist, since buttons on other
    // pages of the update dialog are found by name too.
    for (const QString& name : r.clicks) {
        auto* button = dialog->findChild<QPushButton*>(name);
        QVERIFY2(button, qPrintable(name));
        QVERIFY2(button->isVisible(), qPrintable(name + QStringLiteral(" is not on screen")));
        UserClicks::click(button);
    }
    // Compared right after the last click, with no wait here. One extra signal or a changed page
    // is enough to fail the row.
    QCOMPARE(outcome(dialog.get(), log, modelBefore), r.expected);
}

QTEST_MAIN(TestControlsDialogs)
#include "tst_controls_dialogs.moc"
