// What every dialog class shares: one object per accessor, window flags and
// attributes, size, title across language switches, dragging, pictures.

#include "DialogRows.h"
#include "DialogTestKit.h"
#include "FormResources.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTranslator>
#include <QtTest>
#include <memory>

namespace {

const DialogRow& currentRow()
{
    QFETCH(int, row);
    return dialogRows().at(row);
}

// One data row per dialog class whose traits include all of `need`.
void addRows(int need = 0)
{
    QTest::addColumn<int>("row");
    for (int i = 0; i < dialogRows().size(); ++i) {
        if ((dialogRows().at(i).traits & need) == need)
            QTest::newRow(dialogRows().at(i).name) << i;
    }
}

using DialogTestKit::English;

// Returns 1 when the event ended accepted.
int sendMouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, const QPoint& global)
{
    return DialogTestKit::sendMouse(w, type, button, global) ? 1 : 0;
}

} // namespace

class TestDialogConventions : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void freshWindow_data() { addRows(); }
    void freshWindow();
    void accessorGivesOneObject_data() { addRows(Accessor); }
    void accessorGivesOneObject();
    void titleFollowsLanguage_data() { addRows(); }
    void titleFollowsLanguage();
    void dragWithEveryButton_data();
    void dragWithEveryButton();
    void releaseWithoutPressMovesNothing_data() { addRows(); }
    void releaseWithoutPressMovesNothing();
    void picturesLoad_data() { addRows(); }
    void picturesLoad();
};

void TestDialogConventions::initTestCase()
{
    // As in the program, a hidden last window must not end anything.
    QApplication::setQuitOnLastWindowClosed(false);
}

void TestDialogConventions::freshWindow()
{
    const DialogRow& row = currentRow();
    std::unique_ptr<QWidget> w(row.make());
    QCOMPARE(w->objectName(), QString::fromLatin1(row.name));
    QCOMPARE(QString::fromLatin1(w->metaObject()->className()), QString::fromLatin1(row.name));
    QVERIFY(w->isWindow());
    QVERIFY(w->isHidden());
    QCOMPARE(int(w->windowFlags()), int(row.flags));
    const Qt::WidgetAttribute watched[]
        = { Qt::WA_TranslucentBackground, Qt::WA_TransparentForMouseEvents, Qt::WA_MouseTracking,
            Qt::WA_ShowWithoutActivating, Qt::WA_DeleteOnClose };
    for (Qt::WidgetAttribute a : watched)
        QVERIFY2(w->testAttribute(a) == row.attributes.contains(a), qPrintable(QString::number(int(a))));
    QCOMPARE(w->size(), row.size);
    const bool fixed = row.traits & FixedSize;
    QCOMPARE(w->minimumSize() == w->maximumSize(), fixed);
    if (fixed)
        QCOMPARE(w->minimumSize(), row.size);
    // The re-translation hook exists exactly where expected.
    QCOMPARE(bool(row.retranslate), bool(row.traits & Retranslate));
    QCOMPARE(bool(row.instance), bool(row.traits & Accessor));
}

void TestDialogConventions::accessorGivesOneObject()
{
    const DialogRow& row = currentRow();
    QWidget* first = row.instance(nullptr);
    QVERIFY(first);
    QWidget other;
    QCOMPARE(row.instance(&other), first);
    QCOMPARE(row.instance(nullptr), first);
    QCOMPARE(first->parentWidget(), nullptr);
    QVERIFY(first->isHidden());
    QCOMPARE(int(first->windowFlags()), int(row.flags));

    // Closing only hides: the accessor brings the same object back.
    first->show();
    QVERIFY(first->close());
    QVERIFY(first->isHidden());
    QCOMPARE(row.instance(nullptr), first);
}

// The forms' title "Dialog" is English for "Slidewand" only; task bars show
// whatever the window holds, so it must read "Slidewand" in both languages,
// made in either and switched either way.
void TestDialogConventions::titleFollowsLanguage()
{
    const DialogRow& row = currentRow();
    const QString slidewand = QStringLiteral("Slidewand");

    std::unique_ptr<QWidget> chinese(row.make());
    QCOMPARE(chinese->windowTitle(), slidewand);
    std::unique_ptr<QWidget> madeInEnglish;
    {
        English english;
        QVERIFY(english.loaded);
        madeInEnglish.reset(row.make());
        QCOMPARE(madeInEnglish->windowTitle(), slidewand);
        if (row.retranslate) {
            row.retranslate(chinese.get());
            QCOMPARE(chinese->windowTitle(), slidewand);
        }
    }
    if (row.retranslate) {
        row.retranslate(chinese.get());
        QCOMPARE(chinese->windowTitle(), slidewand);
        row.retranslate(madeInEnglish.get());
        QCOMPARE(madeInEnglish->windowTitle(), slidewand);
    }
    // Shown, the window system has the same title as the widget.
    chinese->show();
    QVERIFY(QTest::qWaitForWindowExposed(chinese.get()));
    QCOMPARE(chinese->windowHandle()->title(), slidewand);
}

void TestDialogConventions::dragWithEveryButton_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("buttonValue");
    const std::pair<const char*, Qt::MouseButton> buttons[]
        = { { "left", Qt::LeftButton }, { "right", Qt::RightButton }, { "middle", Qt::MiddleButton } };
    for (int i = 0; i < dialogRows().size(); ++i) {
        for (const auto& b : buttons)
            QTest::addRow("%s %s", dialogRows().at(i).name, b.first) << i << int(b.second);
    }
}

void TestDialogConventions::dragWithEveryButton()
{
    const DialogRow& row = currentRow();
    QFETCH(int, buttonValue);
    const auto button = Qt::MouseButton(buttonValue);
    std::unique_ptr<QWidget> w(row.make());
    w->move(100, 100);
    const bool drags = row.traits & Drag;
    // A handler that passes the event on to QWidget's leaves it ignored.
    const int acceptedWhenOwn = (row.traits & BaseHandlers) ? 0 : 1;

    QCOMPARE(sendMouse(w.get(), QEvent::MouseButtonPress, button, QPoint(150, 120)), acceptedWhenOwn);
    QCOMPARE(w->pos(), QPoint(100, 100));
    QCOMPARE(sendMouse(w.get(), QEvent::MouseMove, button, QPoint(180, 170)), acceptedWhenOwn);
    QCOMPARE(w->pos(), drags ? QPoint(130, 150) : QPoint(100, 100));
    QCOMPARE(sendMouse(w.get(), QEvent::MouseMove, button, QPoint(170, 175)), acceptedWhenOwn);
    QCOMPARE(w->pos(), drags ? QPoint(120, 155) : QPoint(100, 100));
    QCOMPARE(sendMouse(w.get(), QEvent::MouseButtonRelease, button, QPoint(175, 160)), acceptedWhenOwn);
    QCOMPARE(w->pos(), drags ? QPoint(125, 140) : QPoint(100, 100));
    // The drag ended with the release.
    sendMouse(w.get(), QEvent::MouseMove, Qt::NoButton, QPoint(300, 300));
    QCOMPARE(w->pos(), drags ? QPoint(125, 140) : QPoint(100, 100));
}

void TestDialogConventions::releaseWithoutPressMovesNothing()
{
    const DialogRow& row = currentRow();
    std::unique_ptr<QWidget> w(row.make());
    w->move(40, 60);
    sendMouse(w.get(), QEvent::MouseMove, Qt::LeftButton, QPoint(300, 200));
    sendMouse(w.get(), QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(310, 220));
    QCOMPARE(w->pos(), QPoint(40, 60));
}

void TestDialogConventions::picturesLoad()
{
    const DialogRow& row = currentRow();
    std::unique_ptr<QWidget> w(row.make());
    QCOMPARE(missingResources(w.get()), QStringList());
}

QTEST_MAIN(TestDialogConventions)
#include "tst_dialogconventions.moc"
