// The key viewer and the Bluetooth test window: plain, bounded line logs.

#include "PrintKeyDialog1920.h"
#include "PrintKeyDialog2k.h"
#include "QK512BLETestDialog.h"
#include "TextLog.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextBrowser>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

// One of the two log windows, reached the way their users reach them.
struct LogWindow
{
    // Owns the window. The append closure below holds only a raw pointer to the same object, so it
    // may be called only while this dialog lives; moving a LogWindow is fine, since the dialog
    // itself stays where it is on the heap.
    std::unique_ptr<QDialog> dialog;
    std::function<void(const QString&)> append;

    QTextBrowser* log() const { return dialog->findChild<QTextBrowser*>(QStringLiteral("textBrowser")); }
    QStringList lines() const
    {
        const QString text = log()->toPlainText();
        // Splitting an empty string gives a list with one empty string, so an empty log is mapped
        // to an empty list; otherwise a cleared window would never compare equal to QStringList().
        return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    }
    void clickClear() const
    {
        // A real click on the button, so its connection to the clearing code is tested along with
        // the clearing.
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("mButtonClear")), Qt::LeftButton);
    }
};

// Any name other than QK512BLETestDialog gives the key viewer, so a mistyped row would test that
// window without complaint.
LogWindow makeLog(const QString& cls)
{
    LogWindow w;
    if (cls == QLatin1String("QK512BLETestDialog")) {
        auto* d = new QK512BLETestDialog;
        w.dialog.reset(d);
        w.append = [d](const QString& text) {
            d->append(text);
        };
    } else {
        auto* d = new PrintKeyDialog1920;
        w.dialog.reset(d);
        w.append = [d](const QString& text) {
            d->printKeyText(text);
        };
    }
    return w;
}

void addLogs()
{
    // The tests fetch this column by name as a QString, so name and type must match their
    // QFETCH(QString, cls).
    QTest::addColumn<QString>("cls");
    QTest::newRow("key viewer") << "PrintKeyDialog1920";
    QTest::newRow("Bluetooth test") << "QK512BLETestDialog";
}

} // namespace

class TestKeyViewer : public QObject
{
    Q_OBJECT
private slots:
    void keyEventLine_data();
    void keyEventLine();
    // Qt Test calls the _data slot first, then runs the test of the same name once for each row.
    void linesArePlainText_data() { addLogs(); }
    void linesArePlainText();
    void clearStartsAFreshList_data() { addLogs(); }
    void clearStartsAFreshList();
    void keepsOnlyTheNewestLines_data() { addLogs(); }
    void keepsOnlyTheNewestLines();
    void emptyWindowOfTheWideLayout();
    void openDeviceButton();
};

void TestKeyViewer::keyEventLine_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("line");
    QTest::newRow("13 1") << 13 << 1 << "key: 13, status: 1";
    // Signed values must come out with their sign.
    QTest::newRow("negative") << -7 << -1 << "key: -7, status: -1";
    QTest::newRow("zero") << 0 << 0 << "key: 0, status: 0";
    QTest::newRow("large") << 65535 << 255 << "key: 65535, status: 255";
}

void TestKeyViewer::keyEventLine()
{
    QFETCH(int, key);
    QFETCH(int, status);
    QFETCH(QString, line);
    PrintKeyDialog1920 viewer;
    // An earlier event makes the check cover order and line breaks too: the second event must
    // follow on a line of its own.
    viewer.printKeyEvent(1, 0);
    viewer.printKeyEvent(key, status);
    const QString text = viewer.findChild<QTextBrowser*>(QStringLiteral("textBrowser"))->toPlainText();
    QCOMPARE(text, QStringLiteral("key: 1, status: 0\n") + line);
}

void TestKeyViewer::linesArePlainText()
{
    QFETCH(QString, cls);
    LogWindow w = makeLog(cls);
    // Read as rich text, this would lose its tags and turn &amp; into &, so the comparison below
    // would fail.
    const QString markup = QStringLiteral("<b>bold</b> &amp; <img src=\"x.png\">");
    w.append(markup);
    w.append(QStringLiteral("<p>second</p>"));
    QCOMPARE(w.lines(), QStringList({ markup, QStringLiteral("<p>second</p>") }));
    // One block for each append, two in all.
    QCOMPARE(w.log()->document()->blockCount(), 2);
}

void TestKeyViewer::clearStartsAFreshList()
{
    QFETCH(QString, cls);
    LogWindow w = makeLog(cls);
    // Clearing a log that has had no lines must work too.
    w.clickClear();
    QCOMPARE(w.lines(), QStringList());
    w.append(QStringLiteral("one"));
    w.append(QStringLiteral("two"));
    w.clickClear();
    QCOMPARE(w.lines(), QStringList());
    w.append(QStringLiteral("three"));
    // Also shows that the cleared lines leave no blank first line behind.
    QCOMPARE(w.lines(), QStringList({ QStringLiteral("three") }));
}

void TestKeyViewer::keepsOnlyTheNewestLines()
{
    QFETCH(QString, cls);
    LogWindow w = makeLog(cls);
    // The bound holds after a clear, too.
    w.append(QStringLiteral("before clear"));
    w.clickClear();
    const int extra = 25;
    for (int i = 0; i < TextLog::kMaxLines + extra; ++i)
        w.append(QStringLiteral("line %1").arg(i));
    const QTextDocument* doc = w.log()->document();
    QCOMPARE(doc->blockCount(), TextLog::kMaxLines);
    QCOMPARE(doc->firstBlock().text(), QStringLiteral("line %1").arg(extra));
    QCOMPARE(doc->lastBlock().text(), QStringLiteral("line %1").arg(TextLog::kMaxLines + extra - 1));
}

void TestKeyViewer::emptyWindowOfTheWideLayout()
{
    PrintKeyDialog2k viewer;
    // This layout has no child widgets, hence no log to read; the calls below must simply return
    // and create none.
    QVERIFY(viewer.findChildren<QWidget*>().isEmpty());
    viewer.printKeyEvent(13, 1);
    viewer.printKeyText(QStringLiteral("text"));
    // Called directly, as there is no button to click.
    viewer.onButtonClear();
    QVERIFY(viewer.findChildren<QWidget*>().isEmpty());
}

void TestKeyViewer::openDeviceButton()
{
    QK512BLETestDialog dialog;
    // The spy must be connected before the click, or it would miss the signal.
    QSignalSpy open(&dialog, &QK512BLETestDialog::signalOpenDevice);
    dialog.append(QStringLiteral("kept"));
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("mButtonOpenDevice")), Qt::LeftButton);
    QCOMPARE(open.size(), 1);
    // Asking to open the device must leave the log as it was.
    QCOMPARE(dialog.findChild<QTextBrowser*>()->toPlainText(), QStringLiteral("kept"));
}

QTEST_MAIN(TestKeyViewer)
#include "tst_keyviewer.moc"
