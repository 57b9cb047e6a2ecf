// The model selection dialog: one click reports, stores and hides.

#include "DataManager.h"
#include "DialogTestKit.h"
#include "SelectDeviceDialog1920.h"
#include "SelectDeviceDialog2k.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

namespace {

// Any name other than "2k" gives the 1920 dialog. The caller owns the result, so each test starts
// with a fresh dialog and destroys it at its end.
std::unique_ptr<SelectDeviceDialogBase> makeDialog(const QString& family)
{
    if (family == QLatin1String("2k"))
        return std::make_unique<SelectDeviceDialog2k>();
    return std::make_unique<SelectDeviceDialog1920>();
}

// Found by object name: "TX200" looks for "mButtonTX200". A name that does not exist gives null,
// which the tests pass on unchecked, so the names in the data must match the dialogs.
QPushButton* modelButton(QWidget* dialog, const QString& model)
{
    return dialog->findChild<QPushButton*>(QLatin1String("mButton") + model);
}

// toInt() also gives 0 for a value that is missing or not a number, so 0 reads as no model chosen.
int storedModel()
{
    return DataManager::instance()->value(QStringLiteral("SelectDeviceType")).toInt();
}

// What the signal's receiver saw while it ran.
struct Seen
{
    int penType;
    // Read from the store inside the receiver, so it is the value before the click is stored.
    int stored;
    bool visible;
};

void addFamilies()
{
    QTest::addColumn<QString>("family");
    QTest::newRow("1920") << "1920";
    QTest::newRow("2k") << "2k";
}

} // namespace

class TestSelectDeviceDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void clickReportsThenStoresThenHides_data();
    void clickReportsThenStoresThenHides();
    void sameModelAgain_data() { addFamilies(); }
    void sameModelAgain();
    void releaseOutsideButtonIsNoClick_data() { addFamilies(); }
    void releaseOutsideButtonIsNoClick();
    void dragStartsOnlyOffTheButtons_data() { addFamilies(); }
    void dragStartsOnlyOffTheButtons();
    void textsFollowLanguage_data() { addFamilies(); }
    void textsFollowLanguage();
};

// Both families must report the same number for the same model, so the four pairs are run against
// each of them: eight rows.
void TestSelectDeviceDialog::clickReportsThenStoresThenHides_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("penType");
    for (const char* family : { "1920", "2k" }) {
        const std::pair<const char*, int> models[]
            = { { "TX100", 1 }, { "TX200", 2 }, { "TX300", 3 }, { "TX400", 4 } };
        for (const auto& m : models)
            QTest::addRow("%s %s", family, m.first) << family << m.first << m.second;
    }
}

void TestSelectDeviceDialog::clickReportsThenStoresThenHides()
{
    QFETCH(QString, family);
    QFETCH(QString, model);
    QFETCH(int, penType);
    // The store is shared by all rows and still holds the last model. Starting from 0, which no
    // button reports, makes the value before the click differ from the one after it.
    DataManager::instance()->setValue(QStringLiteral("SelectDeviceType"), 0);
    auto dialog = makeDialog(family);
    dialog->show();

    QVector<Seen> seen;
    // Dialog and receiver live in the same thread, so the lambda runs within the emit, in the
    // middle of the click. That is what lets it observe the order of report, store and hide.
    connect(dialog.get(), &SelectDeviceDialogBase::signalDeviceType, this, [&](int n) {
        seen.push_back({ n, storedModel(), dialog->isVisible() });
    });
    QTest::mouseClick(modelButton(dialog.get(), model), Qt::LeftButton);

    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].penType, penType);
    // The receiver runs before the store and while the dialog is still up.
    QCOMPARE(seen[0].stored, 0);
    QVERIFY(seen[0].visible);
    QCOMPARE(storedModel(), penType);
    QVERIFY(dialog->isHidden());
}

void TestSelectDeviceDialog::sameModelAgain()
{
    QFETCH(QString, family);
    // Set before the spy on the store is made, so this change is not counted by it.
    DataManager::instance()->setValue(QStringLiteral("SelectDeviceType"), 3);
    auto dialog = makeDialog(family);
    dialog->show();
    QSignalSpy reported(dialog.get(), &SelectDeviceDialogBase::signalDeviceType);
    // Tells a skipped store from a repeated one: the value alone would be 3 either way.
    QSignalSpy stored(DataManager::instance(), &DataManager::signalPropChanged);

    QTest::mouseClick(modelButton(dialog.get(), QStringLiteral("TX300")), Qt::LeftButton);
    QCOMPARE(reported.size(), 1);
    QCOMPARE(reported.at(0).at(0).toInt(), 3);
    // The store skips a value equal to the one it holds.
    QCOMPARE(stored.size(), 0);
    QCOMPARE(storedModel(), 3);
    QVERIFY(dialog->isHidden());
}

void TestSelectDeviceDialog::releaseOutsideButtonIsNoClick()
{
    QFETCH(QString, family);
    auto dialog = makeDialog(family);
    dialog->show();
    QSignalSpy reported(dialog.get(), &SelectDeviceDialogBase::signalDeviceType);
    QPushButton* button = modelButton(dialog.get(), QStringLiteral("TX200"));
    QTest::mousePress(button, Qt::LeftButton);
    // The position is relative to the button, so -20,-20 lies up and left of it. A push button
    // counts a click only when the release falls inside it.
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(-20, -20));
    QCOMPARE(reported.size(), 0);
    QVERIFY(dialog->isVisible());
}

void TestSelectDeviceDialog::dragStartsOnlyOffTheButtons()
{
    QFETCH(QString, family);
    auto dialog = makeDialog(family);
    dialog->move(50, 50);
    dialog->show();
    // The dialog is dragged once by its label and once by its frame, the second time partly
    // backwards, and has to follow by the full offset both times.
    QCOMPARE(DialogTestKit::dragBy(dialog->findChild<QLabel*>(QStringLiteral("label")), QPoint(40, 25)),
             QPoint(40, 25));
    QCOMPARE(DialogTestKit::dragBy(dialog->findChild<QFrame*>(QStringLiteral("frame")), QPoint(-10, 5)),
             QPoint(-10, 5));
    // The button takes the press, so the dialog does not follow the pointer.
    QSignalSpy reported(dialog.get(), &SelectDeviceDialogBase::signalDeviceType);
    QPushButton* button = modelButton(dialog.get(), QStringLiteral("TX100"));
    // Taken in global coordinates, as the move below goes to the dialog and not to the button.
    const QPoint onButton = button->mapToGlobal(QPoint(10, 10));
    const QPoint before = dialog->pos();
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(10, 10));
    // Sent straight to the dialog with the left button held, 60 pixels each way from the press. It
    // would move the dialog if the press on the button had started a drag.
    DialogTestKit::sendMouse(dialog.get(), QEvent::MouseMove, Qt::LeftButton, onButton + QPoint(60, 60));
    QCOMPARE(dialog->pos(), before);
    // Released where it was pressed, inside the button, so this is still a full click and is
    // reported once.
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(dialog->pos(), before);
    QCOMPARE(reported.size(), 1);
}

void TestSelectDeviceDialog::textsFollowLanguage()
{
    QFETCH(QString, family);
    auto dialog = makeDialog(family);
    auto* label = dialog->findChild<QLabel*>(QStringLiteral("label"));
    QCOMPARE(label->text(), QStringLiteral("请开机并选择您的设备"));
    {
        // English lasts only as long as this object. After the block, the next retranslate() has
        // to bring the Chinese source texts back.
        DialogTestKit::English english;
        QVERIFY(english.loaded);
        dialog->retranslate();
        QCOMPARE(label->text(), QStringLiteral("Power On & Choose Model"));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Slidewand"));
    }
    dialog->retranslate();
    QCOMPARE(label->text(), QStringLiteral("请开机并选择您的设备"));
    // The title is the same in both languages.
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Slidewand"));
    // The model buttons carry no text, and neither retranslate() may give them one.
    for (const char* model : { "TX100", "TX200", "TX300", "TX400" })
        QCOMPARE(modelButton(dialog.get(), QLatin1String(model))->text(), QString());
}

QTEST_MAIN(TestSelectDeviceDialog)
#include "tst_selectdevicedialog.moc"
