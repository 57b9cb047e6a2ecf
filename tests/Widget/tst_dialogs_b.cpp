/*
 * Drives the update dialog, the upload notice, the QR-code viewer and the two drop-down menus
 * through their real widgets, in both the 1920 and the 2k family. Small factories turn a family
 * name into the matching dialog behind its shared base class, so one test body covers both
 * variants. The tests call the dialog's public methods or send clicks, then look up child widgets
 * by object name and compare texts, pages, geometry and files. Update tests also run a local HTTP
 * server and wait on the event loop while the download proceeds. Environment variables point the
 * home folder and the web base at per-run places, and must be set before the code under test uses
 * them.
 */
#include "AppPaths.h"
#include "ArrowWidget.h"
#include "FileShareButtonMenu1920.h"
#include "FileShareButtonMenu2k.h"
#include "FormResources.h"
#include "LocalHttpServer.h"
#include "ShowQRCodeDialog1920.h"
#include "ShowQRCodeDialog2k.h"
#include "UpdateDialog1920.h"
#include "UpdateDialog2k.h"
#include "UpdatePresenter.h"
#include "UploadFileStatusDialog1920.h"
#include "UploadFileStatusDialog2k.h"
#include "ViewLangButtonMenu1920.h"
#include "ViewLangButtonMenu2k.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTranslator>
#include <QtTest>

#include <memory>

namespace {

// The English catalogue for as long as the object lives.
class English
{
public:
    // Needs a running application object, since the catalogue is installed there. If the load
    // fails nothing is installed and texts stay in the source language, Chinese; loaded() lets a
    // test tell this apart from a wrong translation.
    English()
    {
        mLoaded = mTranslator.load(QStringLiteral(":/res_lang/lang_En.qm"));
        if (mLoaded)
            QCoreApplication::installTranslator(&mTranslator);
    }
    // Runs before mTranslator itself is destroyed, so the application does not keep a pointer to a
    // dead translator. It is harmless when the load had failed and nothing was installed.
    ~English() { QCoreApplication::removeTranslator(&mTranslator); }
    bool loaded() const { return mLoaded; }

private:
    QTranslator mTranslator;
    bool mLoaded = false;
};

// A well-formed release key, so that a download is tried at all; nothing
// it could verify is ever served.
bool writeReleaseKey(const QString& path)
{
    QFile file(path);
    // 32 equal bytes become 44 Base64 characters. The short-circuit skips the write when the file
    // could not be opened, and the file is flushed and closed when the local QFile goes out of
    // scope, before the caller uses the path.
    return file.open(QIODevice::WriteOnly) && file.write(QByteArray(32, '\x5a').toBase64()) > 0;
}

// Picks the dialog by family name. Only "2k" is tested for, so any other string yields the 1920
// variant; a mistyped family in a data row would therefore test 1920 twice without an error. The
// four factories below follow the same rule.
std::unique_ptr<UpdateDialogBase> makeUpdateDialog(const QString& family)
{
    if (family == "2k")
        return std::make_unique<UpdateDialog2k>();
    return std::make_unique<UpdateDialog1920>();
}

std::unique_ptr<UploadFileStatusDialogBase> makeUploadDialog(const QString& family)
{
    if (family == "2k")
        return std::make_unique<UploadFileStatusDialog2k>();
    return std::make_unique<UploadFileStatusDialog1920>();
}

std::unique_ptr<ShowQRCodeDialogBase> makeQRCodeDialog(const QString& family)
{
    if (family == "2k")
        return std::make_unique<ShowQRCodeDialog2k>();
    return std::make_unique<ShowQRCodeDialog1920>();
}

std::unique_ptr<ViewLangButtonMenuBase> makeLangMenu(const QString& family)
{
    if (family == "2k")
        return std::make_unique<ViewLangButtonMenu2k>();
    return std::make_unique<ViewLangButtonMenu1920>();
}

std::unique_ptr<FileShareButtonMenuBase> makeShareMenu(const QString& family)
{
    if (family == "2k")
        return std::make_unique<FileShareButtonMenu2k>();
    return std::make_unique<FileShareButtonMenu1920>();
}

// Sends one drag to the window as three synchronous events. The points are global, so a test can
// state them relative to the window's position before the drag; to and end may differ, to show
// which of them decides the final place.
void pressMoveRelease(QWidget* window, Qt::MouseButton button, QPoint from, QPoint to, QPoint end)
{
    // Follows Qt's convention for mouse events: a move has no changed button but reports the held
    // one, and a release reports the changed button but no longer holds it.
    const auto send = [window, button](QEvent::Type type, QPoint global) {
        const Qt::MouseButton changed = type == QEvent::MouseMove ? Qt::NoButton : button;
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
        // The local position is worked out anew for each event, because the window may already
        // have moved in answer to the one before.
        QMouseEvent event(type, window->mapFromGlobal(global), global, changed, held, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &event);
    };
    send(QEvent::MouseButtonPress, from);
    send(QEvent::MouseMove, to);
    send(QEvent::MouseButtonRelease, end);
}

// Returns the path on success and a null string when saving fails, so that callers can check the
// result with isEmpty().
QString writePicture(const QString& path, QSize size = QSize(60, 60))
{
    QImage image(size, QImage::Format_RGB32);
    // A QImage made from a size starts with undefined pixels, so it is filled to give a definite
    // picture.
    image.fill(Qt::white);
    return image.save(path, "PNG") ? path : QString();
}

// Searches the whole tree below parent for an object with both this name and this type; a widget
// of the right name but another class is not found. The result is null then, and the warning names
// the widget before the caller goes on to use the pointer.
template<class T> T* child(QWidget* parent, const char* name)
{
    T* found = parent->findChild<T*>(QLatin1String(name));
    if (!found)
        qWarning("no child %s", name);
    return found;
}

// Shared by the tests that need nothing but the family: Qt Test calls the _data function first and
// then runs the test once for each row.
void addFamilies()
{
    QTest::addColumn<QString>("family");
    QTest::newRow("1920") << QString("1920");
    QTest::newRow("2k") << QString("2k");
}

} // namespace

// Each private slot is a test, and a slot with the suffix _data supplies the rows of the test it
// is named after. Tests build their own dialogs, so what they share is the home folder, the
// environment and the installed translators.
class TestDialogsB : public QObject
{
    Q_OBJECT
private:
    // Lives as long as the test object and is deleted with its contents when that is destroyed, so
    // downloads and pictures written below it do not outlast the run.
    QTemporaryDir mHome;

private slots:
    // Qt Test runs this once before the first test; if the check fails, the tests are not run, so
    // none of them works with a home folder that was not created.
    void initTestCase()
    {
        QVERIFY(mHome.isValid());
        qputenv("SLIDEWAND_HOME", mHome.path().toUtf8());
    }

    // --- update dialog ---

    void updatePercent_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        for (const QString family : { "1920", "2k" }) {
            const QByteArray f = family.toLatin1();
            // The row name is a temporary, which is enough because newRow() copies it. Percentages
            // are cut, not rounded: 1023 of 1024 is 99.9 and must read 99%, so that 100% appears
            // only for a complete file.
            QTest::newRow((f + " half").constData()) << family << 1024 << 512 << "50%";
            QTest::newRow((f + " one short of whole").constData()) << family << 1024 << 1023 << "99%";
            QTest::newRow((f + " whole").constData()) << family << 1024 << 1024 << "100%";
            QTest::newRow((f + " truncated third").constData()) << family << 3 << 1 << "33%";
            // Guards against floating-point loss: 0.29 * 100 gives 28.999999999999996 in double
            // arithmetic, which would be cut to 28%.
            QTest::newRow((f + " exact 29 of 100").constData()) << family << 100 << 29 << "29%";
            // 399999999 * 100 is 39999999900, far beyond a 32-bit int, so the percentage has to be
            // computed in a wider type to come out as 99%.
            QTest::newRow((f + " large file").constData()) << family << 400000000 << 399999999 << "99%";
            // With a maximum of 0 or less there is no percentage to show, and dividing by it must
            // not happen; the label gives the amount received instead. 3 * 1048576 / 2 is 1572864
            // bytes, which reads 1.5MB.
            QTest::newRow((f + " no size yet").constData()) << family << 0 << 0 << "0.0MB";
            QTest::newRow((f + " size unknown").constData()) << family << -1 << 3 * 1048576 / 2 << "1.5MB";
        }
    }
    void updatePercent()
    {
        QFETCH(QString, family);
        QFETCH(int, maximum);
        QFETCH(int, value);
        QFETCH(QString, text);
        auto dialog = makeUpdateDialog(family);
        // The maximum goes in before the value, since the expected text depends on both.
        dialog->setMaximum(maximum);
        dialog->setValue(value);
        QCOMPARE(child<QLabel>(dialog.get(), "mLabelUpdating")->text(), text);
    }

    // An unknown size must not leave the bar's minimum below 0 for the next
    // download, which would then start partly filled.
    void updateBarAfterUnknownSize_data() { addFamilies(); }
    void updateBarAfterUnknownSize()
    {
        QFETCH(QString, family);
        auto dialog = makeUpdateDialog(family);
        auto* bar = child<QProgressBar>(dialog.get(), "progressBar");
        // QProgressBar::setMaximum() pulls the minimum down when the new maximum lies below it.
        // Passing -1 straight on would leave a range from -1 to 1000 after the next call, in which
        // a value of 0 is already past the start.
        dialog->setMaximum(-1);
        dialog->setValue(10);
        QCOMPARE(bar->minimum(), 0);
        dialog->setMaximum(1000);
        dialog->setValue(0);
        QCOMPARE(bar->minimum(), 0);
        QCOMPARE(bar->maximum(), 1000);
        QCOMPARE(bar->value(), 0);
    }

    void updatePages_data() { addFamilies(); }
    void updatePages()
    {
        QFETCH(QString, family);
        auto dialog = makeUpdateDialog(family);
        auto* stack = child<QStackedWidget>(dialog.get(), "stackedWidget");
        QCOMPARE(stack->count(), 4);
        // The order here is the order in the stack, so the array index is also the number given to
        // showPage().
        const char* pages[] = { "pageNewest", "pageUpdatable", "pageUpdating", "pageCheckFailed" };
        for (int page = 0; page < 4; ++page) {
            // Hidden before each turn, so that the visibility check proves that showPage() itself
            // brings the dialog up.
            dialog->hide();
            dialog->showPage(page);
            QVERIFY(dialog->isVisible());
            QCOMPARE(stack->currentWidget()->objectName(), QString(pages[page]));
        }
        // Out of range: the page stays, the dialog still comes up.
        dialog->hide();
        dialog->showPage(7);
        QVERIFY(dialog->isVisible());
        // The loop ended on page 3, so an ignored number leaves the stack at CheckFailed.
        QCOMPARE(stack->currentIndex(), int(CheckFailed));
        dialog->showPage(-1);
        QCOMPARE(stack->currentIndex(), int(CheckFailed));

        // Each page's buttons hide the dialog without turning the page.
        const QList<QPair<int, const char*>> hiding = { { Newest, "mButtonNewestSumbit" },
                                                        { Updatable, "mButtonUpdatableNo" },
                                                        { CheckFailed, "mButtonCheckFailedSumbit" },
                                                        { Updating, "mButtonClose" } };
        // showPage() brings the dialog back after the previous round hid it. The button's name is
        // passed as the failure message, so a failed round tells which button it was.
        for (const auto& entry : hiding) {
            dialog->showPage(entry.first);
            QTest::mouseClick(child<QPushButton>(dialog.get(), entry.second), Qt::LeftButton);
            QVERIFY2(dialog->isHidden(), entry.second);
            QCOMPARE(stack->currentIndex(), entry.first);
        }
    }

    void updateTexts_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("newVersion");
        QTest::addColumn<QString>("oldVersion");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("checkFailed");
        QTest::addColumn<QString>("title");
        for (const QString family : { "1920", "2k" }) {
            const QByteArray f = family.toLatin1();
            QTest::newRow((f + " zh").constData()) << family << false << "发现新版本：2.0.5"
                                                   << "目前版本：2.0.4"
                                                   << "版本：2.0.4"
                                                   << "检查更新失败"
                                                   << "Slidewand";
            QTest::newRow((f + " en").constData()) << family << true << "New Version:2.0.5"
                                                   << "Present Version:2.0.4"
                                                   << "Version:2.0.4"
                                                   << "Update check failed"
                                                   << "Slidewand";
        }
    }
    void updateTexts()
    {
        QFETCH(QString, family);
        QFETCH(bool, english);
        // Only the new version comes from this record. The 2.0.4 expected in the other two labels
        // is not in it, so those must keep the application's own number.
        VersionInfo info;
        info.id = 9;
        info.number = "2.0.5";
        // QTEST compares with the named column of the current row. A failure returns from the
        // lambda only, so the test function goes on, but the test still counts as failed.
        const auto checkLabels = [](QWidget* dialog) {
            QTEST(child<QLabel>(dialog, "mLabelUpdatableNewVersion")->text(), "newVersion");
            QTEST(child<QLabel>(dialog, "mLabelUpdatableOldVersion")->text(), "oldVersion");
            QTEST(child<QLabel>(dialog, "mLabelNewestVersion")->text(), "current");
        };

        // Made and given the record in the other language, then switched:
        // the record's numbers stay, in the new language.
        auto switched = [&] {
            // This catalogue exists only inside the lambda and is removed when it returns. For a
            // Chinese row the dialog is thus built in English and handed out with no catalogue
            // installed; for an English row it is built in Chinese and the catalogue is installed
            // afterwards.
            std::unique_ptr<English> before;
            if (!english)
                before = std::make_unique<English>();
            auto dialog = makeUpdateDialog(family);
            dialog->setVersionInfo(info);
            return dialog;
        }();
        std::unique_ptr<English> catalogue;
        if (english) {
            catalogue = std::make_unique<English>();
            QVERIFY(catalogue->loaded());
        }
        // Must refresh the texts that contain a version number as well as the fixed ones, with the
        // record given earlier and no second setVersionInfo().
        switched->retranslate();
        QTEST(switched->windowTitle(), "title");
        QTEST(child<QLabel>(switched.get(), "mLabelCheckFailed")->text(), "checkFailed");
        checkLabels(switched.get());

        // The second way to the same texts: a dialog made when the language is already right. Its
        // current version must be there even before it has a record.
        auto fresh = makeUpdateDialog(family);
        QCOMPARE(fresh->windowTitle(), QString("Slidewand"));
        QCOMPARE(fresh->objectName(), "UpdateDialog" + family);
        QTEST(child<QLabel>(fresh.get(), "mLabelNewestVersion")->text(), "current");
        fresh->setVersionInfo(info);
        checkLabels(fresh.get());
    }

    // The number comes from the web service: shown as text, never as
    // markup, and only when it is a version number.
    void updateVersionIsPlainText_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("shown");
        for (const QString family : { "1920", "2k" }) {
            const QByteArray f = family.toLatin1();
            // Text that is not a version number is dropped as a whole, leaving the label to end
            // after the colon. The bold row shows that tags are not stripped to rescue the number
            // inside them: "<b>2.0.5</b>" gives no number at all.
            QTest::newRow((f + " picture").constData())
                << family << R"(<img src="file:///usr/share/pixmaps/debian-logo.png">)"
                << "发现新版本：";
            QTest::newRow((f + " bold number").constData()) << family << "<b>2.0.5</b>"
                                                            << "发现新版本：";
            QTest::newRow((f + " number").constData()) << family << "2.0.5"
                                                       << "发现新版本：2.0.5";
        }
    }
    void updateVersionIsPlainText()
    {
        QFETCH(QString, family);
        QFETCH(QString, number);
        auto dialog = makeUpdateDialog(family);
        VersionInfo info;
        info.id = 9;
        info.number = number;
        dialog->setVersionInfo(info);
        dialog->showPage(Updatable);
        // QLabel's default format guesses from the text whether it is markup, so the format has to
        // be set to plain text explicitly on all three labels.
        for (const char* name :
             { "mLabelUpdatableNewVersion", "mLabelUpdatableOldVersion", "mLabelNewestVersion" })
            QCOMPARE(child<QLabel>(dialog.get(), name)->textFormat(), Qt::PlainText);
        QTEST(child<QLabel>(dialog.get(), "mLabelUpdatableNewVersion")->text(), "shown");
        dialog->hide();
    }

    // The whole road of "立即更新": download with progress, the signature
    // check of the presenter, and back to page 1 when the check refuses.
    // A refused installer, whether no release key is installed or the file
    // carries no signature, ends on the failure page with texts of its own,
    // in the dialog's language, and is never started.
    void updateRefused_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("english");
        QTest::addColumn<bool>("haveKey");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("hint");
        // The three loops give 2 * 2 * 2 = 8 rows, as the refusal must look the same for both
        // reasons, in each language and each family.
        for (const QString family : { "1920", "2k" }) {
            for (const bool english : { false, true }) {
                for (const bool haveKey : { true, false }) {
                    QTest::addRow("%s %s %s", qPrintable(family), english ? "en" : "zh",
                                  haveKey ? "unsigned file" : "no release key")
                        << family << english << haveKey
                        << (english ? QString("Update failed") : QString("更新失败"))
                        << (english ? QString("The installer could not be verified") : QString("安装包未通过校验"));
                }
            }
        }
    }
    void updateRefused()
    {
        QFETCH(QString, family);
        QFETCH(bool, english);
        QFETCH(bool, haveKey);
        QFETCH(QString, title);
        QFETCH(QString, hint);
        LocalHttpServer server;
        QVERIFY(server.listen());
        // Set anew in each run, because every run starts its own server; it comes before the
        // dialog is made.
        qputenv("SLIDEWAND_WEB_BASE", server.baseAddress().toUtf8());
        const QByteArray installer(256 * 1024, 'x');
        server.setRoute("/files/setup.bin", LocalHttpServer::Response::drip(installer, 32 * 1024, 20));
        QTemporaryDir keys;
        // Without haveKey the file is not written, so the presenter is given a path at which
        // nothing exists.
        const QString keyFile = keys.filePath("update-key.pub");
        if (haveKey)
            QVERIFY(writeReleaseKey(keyFile));

        std::unique_ptr<English> catalogue;
        if (english)
            catalogue = std::make_unique<English>();
        auto dialog = makeUpdateDialog(family);
        dialog->presenter()->setTrustedKeyFile(keyFile);
        QStringList started;
        // Replaces the real start of the installer by a recorder that reports success. Together
        // with the quit counter it proves that a refusal neither runs a program nor ends the
        // application, and it keeps the test from doing either.
        dialog->presenter()->setInstallerStarter([&started](const QString& program) {
            started << program;
            return true;
        });
        int quits = 0;
        dialog->presenter()->setQuitRequest([&quits] { ++quits; });
        VersionInfo info;
        info.number = "2.0.5";
        info.downloadUrl = server.url("/files/setup.bin").toString();
        dialog->setVersionInfo(info);
        dialog->showPage(Updatable);
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));

        auto* stack = child<QStackedWidget>(dialog.get(), "stackedWidget");
        auto* percent = child<QLabel>(dialog.get(), "mLabelUpdating");
        auto* titleLabel = child<QLabel>(dialog.get(), "mLabelCheckFailed");
        auto* hintLabel = child<QLabel>(dialog.get(), "mLabelCheckFailedHint");
        // Kept from before the refusal, to check later that the failure page gets its ordinary
        // title back.
        const QString checkFailed = titleLabel->text();
        QTest::mouseClick(child<QPushButton>(dialog.get(), "mButtonUpdatableYes"), Qt::LeftButton);
        // Only with a key is there a download whose progress can be watched. Reaching 100% first
        // shows that the refusal comes from the check of the complete file, not from a broken
        // transfer. The QTRY macros keep the event loop running while they wait.
        if (haveKey)
            QTRY_COMPARE_WITH_TIMEOUT(percent->text(), QString("100%"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(stack->currentWidget()->objectName(), QString("pageCheckFailed"), 10000);
        QVERIFY(dialog->isVisible());
        QCOMPARE(titleLabel->text(), title);
        QCOMPARE(hintLabel->text(), hint);
        QVERIFY(started.isEmpty());
        QCOMPARE(quits, 0);
        // The refused file must be gone from the installer's path, not merely left unused.
        QVERIFY(!QFile::exists(UpdatePresenter::installerPath()));
        // Without a key nothing is fetched that could never be accepted.
        QCOMPARE(server.requestCount(), haveKey ? 1 : 0);

        // Seen on the screen: the refusal does not read as a failed check.
        const QImage refused = dialog->grab().toImage();
        // CheckFailed and UpdateFailed share one stack page and differ in its texts, so going from
        // one to the other has to rewrite the labels although the stack does not turn.
        dialog->showPage(CheckFailed);
        QCOMPARE(titleLabel->text(), checkFailed);
        QVERIFY(dialog->grab().toImage() != refused);

        // A language switch while it is shown keeps the refusal's texts.
        dialog->showPage(UpdateFailed);
        // Switches to the opposite language: an English row drops its catalogue, a Chinese row
        // installs one. The expected title further down is therefore swapped against the row's
        // own.
        catalogue.reset(english ? nullptr : new English);
        dialog->retranslate();
        QCOMPARE(stack->currentWidget()->objectName(), QString("pageCheckFailed"));
        QCOMPARE(titleLabel->text(), english ? QString("更新失败") : QString("Update failed"));
        QCOMPARE(dialog->windowTitle(), QString("Slidewand"));
        // Its button closes it, as on a failed check.
        QTest::mouseClick(child<QPushButton>(dialog.get(), "mButtonCheckFailedSumbit"), Qt::LeftButton);
        QVERIFY(dialog->isHidden());
    }

    // Cancel leaves the dialog up and lands on page 1; a dialog hidden during
    // the download comes back on page 1 when the download fails.
    void updateCancelAndHiddenFailure_data() { addFamilies(); }
    void updateCancelAndHiddenFailure()
    {
        QFETCH(QString, family);
        LocalHttpServer server;
        QVERIFY(server.listen());
        qputenv("SLIDEWAND_WEB_BASE", server.baseAddress().toUtf8());
        const QByteArray installer(1024 * 1024, 'x');
        // The slow file must still be on its way when Cancel is clicked, so it is larger and
        // handed out in smaller pieces than in the refusal test. The second address answers 404
        // and makes the download fail without any cancel.
        server.setRoute("/files/slow.bin", LocalHttpServer::Response::drip(installer, 1024, 50));
        server.setRoute("/files/gone.bin", LocalHttpServer::Response::withStatus(404));

        QTemporaryDir keys;
        QVERIFY(writeReleaseKey(keys.filePath("update-key.pub")));
        auto dialog = makeUpdateDialog(family);
        dialog->presenter()->setTrustedKeyFile(keys.filePath("update-key.pub"));
        auto* stack = child<QStackedWidget>(dialog.get(), "stackedWidget");
        auto* percent = child<QLabel>(dialog.get(), "mLabelUpdating");
        VersionInfo info;
        info.downloadUrl = server.url("/files/slow.bin").toString();
        dialog->setVersionInfo(info);
        dialog->showPage(Updatable);
        QTest::mouseClick(child<QPushButton>(dialog.get(), "mButtonUpdatableYes"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(percent->text() != QLatin1String("50%"), 10000);
        QTest::mouseClick(child<QPushButton>(dialog.get(), "mButtonUpdatingCancel"), Qt::LeftButton);
        QVERIFY(dialog->isVisible());
        // Waited for, as the end of a cancelled download may arrive through the event loop.
        // Afterwards no partial installer may be left on disk.
        QTRY_COMPARE_WITH_TIMEOUT(stack->currentIndex(), int(Updatable), 10000);
        QVERIFY(dialog->isVisible());
        QVERIFY(!QFile::exists(UpdatePresenter::installerPath()));

        // The same dialog is used again on purpose: after a cancel it must accept a new record and
        // start another download.
        info.downloadUrl = server.url("/files/gone.bin").toString();
        dialog->setVersionInfo(info);
        QTest::mouseClick(child<QPushButton>(dialog.get(), "mButtonUpdatableYes"), Qt::LeftButton);
        // The page has to turn with the click itself, before the failing answer is waited for.
        // Otherwise the dialog would be closed from the wrong page and the test would miss the
        // hidden download.
        QCOMPARE(stack->currentIndex(), int(Updating));
        QTest::mouseClick(child<QPushButton>(dialog.get(), "mButtonClose"), Qt::LeftButton);
        QVERIFY(dialog->isHidden());
        // Nothing in the test shows the dialog again, so it can become visible only because the
        // failure brought it up.
        QTRY_VERIFY_WITH_TIMEOUT(dialog->isVisible(), 10000);
        QCOMPARE(stack->currentIndex(), int(Updatable));
    }

    // --- upload notice ---

    // A second status restarts the 1500 ms, so the notice stays up to
    // 1500 ms after the latest call.
    void uploadSecondShowRestartsTimer_data() { addFamilies(); }
    void uploadSecondShowRestartsTimer()
    {
        QFETCH(QString, family);
        auto notice = makeUploadDialog(family);
        auto* stack = child<QStackedWidget>(notice.get(), "stackedWidget");
        QTimer* hide = notice->hideTimer();
        QCOMPARE(hide->interval(), UploadFileStatusDialogBase::HideAfterMs);
        QCOMPARE(UploadFileStatusDialogBase::HideAfterMs, 1500);
        QVERIFY(hide->isSingleShot());
        // The first status's count is held long, so the second comes well
        // inside it on any machine, and starts it over.
        // (Precise, as Qt counts a coarse timer this long in whole seconds.)
        const Qt::TimerType type = hide->timerType();
        hide->setTimerType(Qt::PreciseTimer);
        // The timer is not running yet, so this only sets the length that showStatus() will start
        // it with.
        hide->setInterval(600000);
        notice->showStatus(3);
        QVERIFY(notice->isVisible());
        QCOMPARE(stack->currentWidget()->objectName(), QString("pageFilepathIsEmpty"));
        // Lets at least 300 ms of the first count pass. If the second status did not restart the
        // timer, the remaining time would still be at or below 599700 in the check after it; a
        // restart puts it back near 600000.
        QTRY_VERIFY_WITH_TIMEOUT(hide->remainingTime() <= 600000 - 300, 10000);
        QVERIFY(notice->isVisible());
        notice->showStatus(4);
        QCOMPARE(stack->currentWidget()->objectName(), QString("pageFileIsTooBig"));
        QVERIFY2(hide->remainingTime() > 600000 - 300, qPrintable(QString::number(hide->remainingTime())));
        // Its own 1500 ms then hide the notice, not before.
        QElapsedTimer clock;
        // Started before the interval is changed, so the measured time cannot come out shorter
        // than the timer's own wait.
        clock.start();
        hide->setTimerType(type);
        // Setting the interval of a running QTimer starts its count again with the new length.
        hide->setInterval(UploadFileStatusDialogBase::HideAfterMs); // restarts it
        QTRY_VERIFY_WITH_TIMEOUT(notice->isHidden(), 15000);
        // A coarse timer may fire up to 5 percent early, which is 1425 ms for 1500, so the limit
        // is a little below that.
        QVERIFY(clock.elapsed() >= 1400);
        QCOMPARE(stack->currentIndex(), 4);

        // A status out of range keeps the page and still shows the notice.
        notice->showStatus(9);
        QVERIFY(notice->isVisible());
        QCOMPARE(stack->currentIndex(), 4);
    }

    void uploadDragKeepsPlace_data() { addFamilies(); }
    void uploadDragKeepsPlace()
    {
        QFETCH(QString, family);
        auto notice = makeUploadDialog(family);
        notice->showStatus(0);
        const QPoint start = notice->pos();
        // The move and the release go to different points on purpose. From the press at (10, 10)
        // the move would give a shift of (30, 20) and the release one of (40, 25); the window must
        // end where the release says.
        pressMoveRelease(notice.get(), Qt::RightButton, start + QPoint(10, 10), start + QPoint(40, 30),
                         start + QPoint(50, 35));
        QCOMPARE(notice->pos(), start + QPoint(40, 25));
        // A release without a press moves nothing.
        QMouseEvent release(QEvent::MouseButtonRelease, QPoint(1, 1), notice->pos() + QPoint(200, 200),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(notice.get(), &release);
        QCOMPARE(notice->pos(), start + QPoint(40, 25));
        // The place must survive the timed hiding and the next showStatus(), so the notice may not
        // be placed anew each time it is shown.
        QTRY_VERIFY_WITH_TIMEOUT(notice->isHidden(), 30000);
        notice->showStatus(1);
        QCOMPARE(notice->pos(), start + QPoint(40, 25));
    }

    void uploadTexts_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("tooBig");
        for (const QString family : { "1920", "2k" }) {
            const QByteArray f = family.toLatin1();
            QTest::newRow((f + " zh").constData()) << family << false << "Slidewand"
                                                   << "文件太大";
            QTest::newRow((f + " en").constData()) << family << true << "Slidewand"
                                                   << "File size too big";
        }
    }
    void uploadTexts()
    {
        QFETCH(QString, family);
        QFETCH(bool, english);
        auto notice = makeUploadDialog(family);
        QCOMPARE(notice->windowTitle(), QString("Slidewand"));
        std::unique_ptr<English> catalogue;
        if (english)
            catalogue = std::make_unique<English>();
        notice->retranslate();
        // A new language must not bring up a notice that is not on the screen.
        QVERIFY(notice->isHidden());
        QTEST(notice->windowTitle(), "title");
        QTEST(child<QLabel>(notice.get(), "label_5")->text(), "tooBig");
    }

    // --- QR-code viewer ---

    // The close button deletes a shown picture file only when it is one of
    // our own downloads: a regular file directly in the download folder.
    void qrCloseRemovesOnlyOwnDownloads_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("where"); // download, outside, subfolder, link
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("removed");
        for (const QString family : { "1920", "2k" }) {
            const QByteArray f = family.toLatin1();
            QTest::newRow((f + " own download").constData()) << family << "download"
                                                             << "qr.png" << true;
            // The bracket and the quotes would end a url() in a style sheet early, so this name
            // works only when the picture reaches the label in another way.
            QTest::newRow((f + " name breaking a style sheet").constData()) << family << "download"
                                                                            << "qr) \"x\".png" << true;
            QTest::newRow((f + " outside").constData()) << family << "outside"
                                                        << "keep.png" << false;
            QTest::newRow((f + " subfolder").constData()) << family << "subfolder"
                                                          << "keep.png" << false;
            QTest::newRow((f + " link to outside").constData()) << family << "link"
                                                                << "link.png" << false;
            // The path starts with the download folder's own name but leads out of it, so
            // comparing the beginning of the string is not enough to tell an own download.
            QTest::newRow((f + " through dot-dot").constData()) << family << "dotdot"
                                                                << "keep.png" << false;
        }
    }
    void qrCloseRemovesOnlyOwnDownloads()
    {
        QFETCH(QString, family);
        QFETCH(QString, where);
        QFETCH(QString, name);
        QFETCH(bool, removed);
        const QString download = AppPaths::downloadDir();
        QVERIFY(QDir().mkpath(download));
        QTemporaryDir outside;
        QVERIFY(outside.isValid());
        QString path;
        QString mustStay; // a file that must survive whatever happens
        if (where == "download") {
            path = writePicture(download + "/" + name);
        } else if (where == "outside") {
            path = writePicture(outside.filePath(name));
        } else if (where == "subfolder") {
            QVERIFY(QDir().mkpath(download + "/sub"));
            path = writePicture(download + "/sub/" + name);
        } else if (where == "link") {
            mustStay = writePicture(outside.filePath("target.png"));
            path = download + "/" + name;
            // QFile::link() fails when the name is already taken, so a leftover is cleared first.
            QFile::remove(path);
            QVERIFY(QFile::link(mustStay, path));
        } else {
            mustStay = writePicture(outside.filePath(name));
            // Goes into the download folder, up again to the base folder, and from there by
            // relative path to the outside picture. The existence check after it makes sure the
            // built path really reaches the file; otherwise the row would prove nothing.
            path = download + "/../" + QDir(AppPaths::baseDir()).relativeFilePath(mustStay);
            QVERIFY(QFileInfo::exists(path));
        }
        QVERIFY(!path.isEmpty());

        auto viewer = makeQRCodeDialog(family);
        viewer->showImageFile(path);
        QVERIFY(viewer->isVisible());
        auto* label = child<QLabel>(viewer.get(), "label");
        QVERIFY(!label->pixmap(Qt::ReturnByValue).isNull());
        // The picture is set as a pixmap and not through a style sheet, which is what keeps odd
        // file names harmless.
        QVERIFY(label->styleSheet().isEmpty());
        QTest::mouseClick(child<QPushButton>(viewer.get(), "mButtonClose"), Qt::LeftButton);
        QVERIFY(viewer->isHidden());
        // exists() follows links, so a link whose target is gone would look removed. The second
        // test counts the link itself: in the link row both the link and its target have to stay.
        QCOMPARE(!QFileInfo(path).exists() && !QFileInfo(path).isSymLink(), removed);
        if (!mustStay.isEmpty())
            QVERIFY(QFile::exists(mustStay));
        // Clears what a row kept, since the rows of both families use the same names in the same
        // folder.
        QFile::remove(path);
    }

    // Esc rejects the dialog: hidden, nothing removed. Without a file only
    // closing happens.
    void qrEscapeRemovesNothing_data() { addFamilies(); }
    void qrEscapeRemovesNothing()
    {
        QFETCH(QString, family);
        const QString path = writePicture(AppPaths::downloadDir() + "/esc.png");
        QVERIFY(!path.isEmpty());
        auto viewer = makeQRCodeDialog(family);
        viewer->showImageFile(path);
        QTest::keyClick(viewer.get(), Qt::Key_Escape);
        QVERIFY(viewer->isHidden());
        QVERIFY(QFile::exists(path));
        QFile::remove(path);

        auto fresh = makeQRCodeDialog(family);
        // Given a pixmap and no file, the viewer has nothing to delete; its close button must
        // still hide it.
        fresh->toShow(QPixmap(40, 40));
        QTest::mouseClick(child<QPushButton>(fresh.get(), "mButtonClose"), Qt::LeftButton);
        QVERIFY(fresh->isHidden());
    }

    // The picture is fitted once; full screen does not rescale it.
    void qrPictureFit_data()
    {
        QTest::addColumn<QString>("family");
        QTest::newRow("1920") << QString("1920");
        QTest::newRow("2k") << QString("2k");
    }
    void qrPictureFit()
    {
        QFETCH(QString, family);
        auto viewer = makeQRCodeDialog(family);
        auto* label = child<QLabel>(viewer.get(), "label");
        // Twice as wide as high, so that a wrong aspect ratio or a fit to the wrong side shows in
        // the resulting size.
        QPixmap wide(1000, 500);
        wide.fill(Qt::white);
        viewer->toShow(wide);
        QVERIFY(viewer->isVisible());
        QVERIFY(!label->pixmap(Qt::ReturnByValue).isNull());
        QSize expected;
        if (family == "1920") {
            // Limited to the label's height both ways, so narrower than the label.
            const int side = label->height();
            QVERIFY(side > 0);
            expected = QSize(side, side / 2);
            QVERIFY(expected.width() < label->width());
            QCOMPARE(label->alignment(), Qt::AlignCenter);
        } else {
            // In the 2k family the same picture comes out 380 wide, and 500 * 380 / 1000 = 190
            // high.
            expected = QSize(380, 190);
        }
        QCOMPARE(label->pixmap(Qt::ReturnByValue).size(), expected);

        auto* max = child<QPushButton>(viewer.get(), "mButtonMax");
        // The same button toggles: it enters full screen and then carries the back picture, and
        // the next click leaves full screen and restores the first picture.
        QTest::mouseClick(max, Qt::LeftButton);
        QVERIFY(viewer->isFullScreen());
        QVERIFY(max->styleSheet().contains(":/res1/button_back.svg"));
        QCOMPARE(label->pixmap(Qt::ReturnByValue).size(), expected);
        QVERIFY2(missingResources(viewer.get()).isEmpty(),
                 qPrintable(missingResources(viewer.get()).join(", ")));

        // Closed in full screen: the state and the back picture stay.
        QTest::mouseClick(child<QPushButton>(viewer.get(), "mButtonClose"), Qt::LeftButton);
        QVERIFY(viewer->isHidden());
        // Showing the picture again must not quietly return to a normal window, or the button's
        // picture would no longer match the state.
        viewer->toShow(wide);
        QVERIFY(viewer->isFullScreen());
        QTest::mouseClick(max, Qt::LeftButton);
        QVERIFY(!viewer->isFullScreen());
        QVERIFY(max->styleSheet().contains(":/res1/button_max.svg"));

        // A language switch keeps the picture.
        viewer->retranslate();
        QVERIFY(!label->pixmap(Qt::ReturnByValue).isNull());
        QCOMPARE(viewer->windowTitle(), QString("Slidewand"));
        English english;
        viewer->retranslate();
        QCOMPARE(viewer->windowTitle(), QString("Slidewand"));
        QCOMPARE(child<QLabel>(viewer.get(), "mLabelScan")->text(), QString("Scan the QR Code"));
        QVERIFY(!label->pixmap(Qt::ReturnByValue).isNull());
    }

    // --- drop-down menus ---

    // A receiver already sees the menu hidden, also for the active language.
    void langMenuHidesBeforeSignal_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("english");
        for (const QString family : { "1920", "2k" }) {
            const QByteArray f = family.toLatin1();
            QTest::newRow((f + " chinese").constData()) << family << "mButtonSimChinese" << false;
            QTest::newRow((f + " english").constData()) << family << "mButtonEnglish" << true;
        }
    }
    void langMenuHidesBeforeSignal()
    {
        QFETCH(QString, family);
        QFETCH(QString, button);
        QFETCH(bool, english);
        auto menu = makeLangMenu(family);
        QList<bool> hiddenAtChinese;
        QList<bool> hiddenAtEnglish;
        // The lambda records whether the menu is hidden at the very moment of the signal. Looking
        // only after the click could not tell hiding before the signal from hiding after it.
        connect(menu.get(), &ViewLangButtonMenuBase::signalSimChinese, this,
                [&] { hiddenAtChinese << menu->isHidden(); });
        connect(menu.get(), &ViewLangButtonMenuBase::signalEnlish, this,
                [&] { hiddenAtEnglish << menu->isHidden(); });
        // The second round picks the language that was chosen just before, and must hide the menu
        // and send the signal again.
        for (int round = 0; round < 2; ++round) {
            menu->show();
            QTest::mouseClick(child<QPushButton>(menu.get(), button.toLatin1().constData()), Qt::LeftButton);
            QVERIFY(menu->isHidden());
        }
        // Exactly two entries, both true, mean one signal for each click, with the menu already
        // hidden. The other language's list has to stay empty.
        QCOMPARE(english ? hiddenAtEnglish : hiddenAtChinese, QList<bool>({ true, true }));
        QVERIFY((english ? hiddenAtChinese : hiddenAtEnglish).isEmpty());
    }

    void shareMenuSignals_data() { addFamilies(); }
    void shareMenuSignals()
    {
        QFETCH(QString, family);
        std::unique_ptr<FileShareButtonMenuBase> menu;
        {
            English english;
            menu = makeShareMenu(family);
        }
        // Created in English: and so it stays.
        QCOMPARE(child<QPushButton>(menu.get(), "mButtonOnlineFile")->text(), QString("在线文件"));
        QCOMPARE(child<QPushButton>(menu.get(), "mButtonLocalFile")->text(), QString("Local File"));
        // Both signals are watched from the start, so that the click on one button also proves the
        // other signal stayed silent.
        QSignalSpy online(menu.get(), &FileShareButtonMenuBase::signalOnlineFile);
        QSignalSpy local(menu.get(), &FileShareButtonMenuBase::signalLocalFile);
        QVERIFY(menu->isHidden());
        menu->show();
        QTest::mouseClick(child<QPushButton>(menu.get(), "mButtonLocalFile"), Qt::LeftButton);
        QVERIFY(menu->isHidden());
        QCOMPARE(local.count(), 1);
        QCOMPARE(online.count(), 0);
        menu->show();
        QTest::mouseClick(child<QPushButton>(menu.get(), "mButtonOnlineFile"), Qt::LeftButton);
        QVERIFY(menu->isHidden());
        QCOMPARE(online.count(), 1);
    }

    void langMenuTexts_data() { addFamilies(); }
    void langMenuTexts()
    {
        QFETCH(QString, family);
        auto menu = makeLangMenu(family);
        auto* chinese = child<QPushButton>(menu.get(), "mButtonSimChinese");
        QCOMPARE(chinese->text(), QString("简体中文"));
        {
            // The catalogue is installed for this block only. Both changes need a retranslate()
            // call afterwards, and the second one must bring back the Chinese text on the same
            // menu object.
            English english;
            menu->retranslate();
            QCOMPARE(chinese->text(), QString("Chinese"));
            QCOMPARE(menu->windowTitle(), QString("Slidewand"));
        }
        menu->retranslate();
        QCOMPARE(chinese->text(), QString("简体中文"));
        QCOMPARE(menu->windowTitle(), QString("Slidewand"));
    }

    // The language bubbles overhang their window by a few pixels, which cut
    // off its right and bottom edges; the file-share bubble fits exactly.
    void menuBubbles_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QSize>("bubble");
        QTest::newRow("language 1920") << "ViewLangButtonMenu1920" << QSize(92, 82);
        QTest::newRow("language 2k") << "ViewLangButtonMenu2k" << QSize(148, 132);
        QTest::newRow("file share 1920") << "FileShareButtonMenu1920" << QSize(90, 80);
        QTest::newRow("file share 2k") << "FileShareButtonMenu2k" << QSize(90, 80);
    }
    void menuBubbles()
    {
        QFETCH(QString, menu);
        QFETCH(QSize, bubble);
        std::unique_ptr<QDialog> dialog;
        if (menu.startsWith("ViewLang"))
            dialog = makeLangMenu(menu.endsWith("2k") ? "2k" : "1920");
        else
            dialog = makeShareMenu(menu.endsWith("2k") ? "2k" : "1920");
        // The object name equals the class name in the row, which also confirms that the factory
        // made the intended variant.
        QCOMPARE(dialog->objectName(), menu);
        auto* widget = child<ArrowWidget>(dialog.get(), "widget");
        QCOMPARE(widget->pos(), QPoint(0, 0));
        // Size, minimum and maximum are all the same, so the bubble is fixed and no layout can
        // stretch or shrink it. Placed at (0, 0), it shares its top left corner with the window.
        QCOMPARE(widget->size(), bubble);
        QCOMPARE(widget->minimumSize(), bubble);
        QCOMPARE(widget->maximumSize(), bubble);
    }
};

// Supplies main(), which creates the application object before the test object, as widgets and
// translators need one. The moc file is included after it because a Q_OBJECT class defined in a
// .cpp file needs its generated code in the same unit.
QTEST_MAIN(TestDialogsB)
#include "tst_dialogs_b.moc"
