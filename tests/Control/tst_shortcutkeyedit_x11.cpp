#include "../Platform/XTestDriver.h"
#include "HookManager.h"
#include "ShortcutKeyEdit.h"

#include <QVBoxLayout>
#include <QtTest>

namespace {
// keysyms, spelled out so the test needs no X11 header here
const unsigned long XkControlL = 0xffe3;
const unsigned long XkControlR = 0xffe4;
const unsigned long XkShiftR = 0xffe2;
const unsigned long XkC = 0x63;
const unsigned long XkF5 = 0xffc2;
const unsigned long XkSuperL = 0xffeb;

void type(std::initializer_list<unsigned long> keysyms)
{
    for (unsigned long k : keysyms)
        XTestDriver::key(k, true);
    for (unsigned long k : keysyms)
        XTestDriver::key(k, false);
}
} // namespace

// Keys typed on a real X server reach the recorder as Windows codes.
class TestShortcutKeyEditX11 : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void recordsTypedKeys_data();
    void recordsTypedKeys();
    void windowsKeyThroughTheHook();

private:
    QWidget* mWindow = nullptr;
    ShortcutKeyEdit* mEdit = nullptr;
};

void TestShortcutKeyEditX11::initTestCase()
{
    QVERIFY(XTestDriver::available());
    HookManager::instance()->startHooks();
}

void TestShortcutKeyEditX11::init()
{
    mWindow = new QWidget;
    auto* layout = new QVBoxLayout(mWindow);
    mEdit = new ShortcutKeyEdit(mWindow);
    layout->addWidget(mEdit);
    mWindow->resize(300, 80);
    mWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(mWindow));
    mWindow->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(mWindow));
}

void TestShortcutKeyEditX11::cleanup()
{
    delete mWindow;
    mWindow = nullptr;
}

void TestShortcutKeyEditX11::recordsTypedKeys_data()
{
    QTest::addColumn<QList<unsigned long>>("keysyms");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("codes");

    QTest::newRow("left ctrl + C") << QList<unsigned long> { XkControlL, XkC } << "Ctrl+C"
                                   << "162+67";
    QTest::newRow("right ctrl + F5") << QList<unsigned long> { XkControlR, XkF5 } << "Ctrl+F5"
                                     << "163+116";
    QTest::newRow("right shift + C") << QList<unsigned long> { XkShiftR, XkC } << "Shift+C"
                                     << "161+67";
}

void TestShortcutKeyEditX11::recordsTypedKeys()
{
    QFETCH(QList<unsigned long>, keysyms);
    QFETCH(QString, text);
    QFETCH(QString, codes);

    QTest::mouseClick(mEdit, Qt::LeftButton);
    QVERIFY(mEdit->hasFocus());
    for (unsigned long k : keysyms)
        XTestDriver::key(k, true);
    for (unsigned long k : keysyms)
        XTestDriver::key(k, false);
    QTRY_COMPARE(mEdit->text(), text);
    QCOMPARE(mEdit->keys(), codes);
    QTRY_VERIFY_WITH_TIMEOUT(!mEdit->isRecording(), 10000);
    QVERIFY(!mEdit->hasFocus());
}

void TestShortcutKeyEditX11::windowsKeyThroughTheHook()
{
    QTest::mouseClick(mEdit, Qt::LeftButton);
    type({ XkControlL });
    QTRY_COMPARE(mEdit->text(), QStringLiteral("Ctrl"));
    type({ XkSuperL });
    QTRY_COMPARE(mEdit->text(), QStringLiteral("Ctrl+Win"));
    QTest::qWait(200); // time for a second copy to arrive, which must not
    // Once, not again from the window's own copy of the key.
    QCOMPARE(mEdit->keys(), QStringLiteral("162+91"));
}

QTEST_MAIN(TestShortcutKeyEditX11)
#include "tst_shortcutkeyedit_x11.moc"
