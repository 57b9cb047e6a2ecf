// The Bluetooth pairing help: its picture follows the language it is given.

#include "BleConnectDialog1920.h"
#include "BleConnectDialog2k.h"
#include "DialogTestKit.h"
#include "FormResources.h"

#include <QPushButton>
#include <QtTest>
#include <memory>

namespace {

// Both strings are compared with the text of the dialog's style sheet, so they have to equal the
// paths the dialogs use, character for character.
const QString kChinese = QStringLiteral(":/res1/image_blue_connect_zh.svg");
const QString kEnglish = QStringLiteral(":/res1/image_blue_connect_en.svg");

// Any family name other than "2k" gives the 1920 dialog. The caller owns the result and works
// through the shared base class.
std::unique_ptr<BleConnectDialogBase> makeDialog(const QString& family)
{
    if (family == QLatin1String("2k"))
        return std::make_unique<BleConnectDialog2k>();
    return std::make_unique<BleConnectDialog1920>();
}

// Finds the picture by its object name in the form. The result is null if that name changes, and
// the callers use it without a check.
QWidget* picture(QWidget* dialog)
{
    return dialog->findChild<QWidget*>(QStringLiteral("widget"));
}

void addFamilies()
{
    QTest::addColumn<QString>("family");
    QTest::newRow("1920") << "1920";
    QTest::newRow("2k") << "2k";
}

} // namespace

class TestBleConnectDialog : public QObject
{
    Q_OBJECT
private slots:
    // A test here hides the only open window. Switching this off keeps Qt from treating that as
    // the end of the application.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void pictureFollowsLanguage_data();
    void pictureFollowsLanguage();
    void closeHidesAndKeepsPicture_data() { addFamilies(); }
    void closeHidesAndKeepsPicture();
    void dragOnPictureNotOnClose_data() { addFamilies(); }
    void dragOnPictureNotOnClose();
};

// Each row is a list of setLanguage calls made in order and the picture that must remain. Only 0
// and 1 switch it: after { 1, 2 } the English picture is still there, and after { 0, 2 } the
// Chinese one. The empty list checks the picture a new dialog starts with.
void TestBleConnectDialog::pictureFollowsLanguage_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QList<int>>("languages");
    QTest::addColumn<QString>("shown");
    for (const char* family : { "1920", "2k" }) {
        QTest::addRow("%s fresh", family) << family << QList<int> {} << kChinese;
        QTest::addRow("%s english", family) << family << QList<int> { 1 } << kEnglish;
        QTest::addRow("%s back to chinese", family) << family << QList<int> { 1, 0 } << kChinese;
        QTest::addRow("%s 2 keeps english", family) << family << QList<int> { 1, 2 } << kEnglish;
        QTest::addRow("%s -1 keeps english", family) << family << QList<int> { 1, -1 } << kEnglish;
        QTest::addRow("%s 2 keeps chinese", family) << family << QList<int> { 0, 2 } << kChinese;
    }
}

void TestBleConnectDialog::pictureFollowsLanguage()
{
    QFETCH(QString, family);
    QFETCH(QList<int>, languages);
    QFETCH(QString, shown);
    auto dialog = makeDialog(family);
    for (int language : languages)
        dialog->setLanguage(language);
    const QString sheet = picture(dialog.get())->styleSheet();
    QVERIFY2(sheet.contains(QLatin1String("url(") + shown + QLatin1Char(')')), qPrintable(sheet));
    // The full text is compared only when the last call was 0 or 1, as in { 1, 0 }. The other
    // rows, such as { 1, 2 }, need only name the right picture. The empty list must be ruled out
    // first because last() may not be called on it.
    if (!languages.isEmpty() && languages.last() <= 1 && languages.last() >= 0)
        QCOMPARE(sheet, QStringLiteral("QWidget{image: url(%1);}").arg(shown));
    QCOMPARE(missingResources(dialog.get()), QStringList());
}

void TestBleConnectDialog::closeHidesAndKeepsPicture()
{
    QFETCH(QString, family);
    auto dialog = makeDialog(family);
    // English differs from the picture of a fresh dialog, so the check after the second show can
    // tell a kept picture from a reset one.
    dialog->setLanguage(1);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    auto* close = dialog->findChild<QPushButton*>(QStringLiteral("mButtonClose"));
    // The close button lies above the picture that covers the dialog.
    QCOMPARE(dialog->childAt(close->geometry().center()), close);
    // The simulated click goes straight to the button even if something covers it, which is why
    // childAt is asked first.
    QTest::mouseClick(close, Qt::LeftButton);
    QVERIFY(dialog->isHidden());
    dialog->show();
    QVERIFY(picture(dialog.get())->styleSheet().contains(kEnglish));
}

void TestBleConnectDialog::dragOnPictureNotOnClose()
{
    QFETCH(QString, family);
    auto dialog = makeDialog(family);
    dialog->move(30, 40);
    dialog->show();
    QCOMPARE(DialogTestKit::dragBy(picture(dialog.get()), QPoint(25, -15)), QPoint(25, -15));
    auto* close = dialog->findChild<QPushButton*>(QStringLiteral("mButtonClose"));
    // Taken after the first drag, because that drag has already moved the dialog away from (30,
    // 40).
    const QPoint before = dialog->pos();
    // The button is pressed and not released, then a move with the left button held is sent to the
    // dialog itself. If the press had begun a drag, the dialog would follow the pointer and its
    // position would change.
    QTest::mousePress(close, Qt::LeftButton);
    DialogTestKit::sendMouse(dialog.get(), QEvent::MouseMove, Qt::LeftButton,
                             close->mapToGlobal(QPoint(-80, 90)));
    QCOMPARE(dialog->pos(), before);
}

QTEST_MAIN(TestBleConnectDialog)
#include "tst_bleconnectdialog.moc"
