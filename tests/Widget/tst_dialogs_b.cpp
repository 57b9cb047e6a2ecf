#include "LocalHttpServer.h"
#include "UpdateDialog1920.h"
#include "UpdateDialog2k.h"
#include "UpdatePresenter.h"

#include <QFile>
#include <QLabel>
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
    English()
    {
        mLoaded = mTranslator.load(QStringLiteral(":/res_lang/lang_En.qm"));
        if (mLoaded)
            QCoreApplication::installTranslator(&mTranslator);
    }
    ~English() { QCoreApplication::removeTranslator(&mTranslator); }
    bool loaded() const { return mLoaded; }

private:
    QTranslator mTranslator;
    bool mLoaded = false;
};

std::unique_ptr<UpdateDialogBase> makeUpdateDialog(const QString& family)
{
    if (family == "2k")
        return std::make_unique<UpdateDialog2k>();
    return std::make_unique<UpdateDialog1920>();
}

template<class T> T* child(QWidget* parent, const char* name)
{
    T* found = parent->findChild<T*>(QLatin1String(name));
    if (!found)
        qWarning("no child %s", name);
    return found;
}

void addFamilies()
{
    QTest::addColumn<QString>("family");
    QTest::newRow("1920") << QString("1920");
    QTest::newRow("2k") << QString("2k");
}

} // namespace

class TestDialogsB : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir mHome;

private slots:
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
            QTest::newRow((f + " half").constData()) << family << 1024 << 512 << "50%";
            QTest::newRow((f + " one short of whole").constData()) << family << 1024 << 1023 << "99%";
            QTest::newRow((f + " whole").constData()) << family << 1024 << 1024 << "100%";
            QTest::newRow((f + " truncated third").constData()) << family << 3 << 1 << "33%";
            QTest::newRow((f + " exact 29 of 100").constData()) << family << 100 << 29 << "29%";
            QTest::newRow((f + " large file").constData()) << family << 400000000 << 399999999 << "99%";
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
        const char* pages[] = { "pageNewest", "pageUpdatable", "pageUpdating", "pageCheckFailed" };
        for (int page = 0; page < 4; ++page) {
            dialog->hide();
            dialog->showPage(page);
            QVERIFY(dialog->isVisible());
            QCOMPARE(stack->currentWidget()->objectName(), QString(pages[page]));
        }
        // Out of range: the page stays, the dialog still comes up.
        dialog->hide();
        dialog->showPage(7);
        QVERIFY(dialog->isVisible());
        QCOMPARE(stack->currentIndex(), int(CheckFailed));
        dialog->showPage(-1);
        QCOMPARE(stack->currentIndex(), int(CheckFailed));

        // Each page's buttons hide the dialog without turning the page.
        const QList<QPair<int, const char*>> hiding = { { Newest, "mButtonNewestSumbit" },
                                                        { Updatable, "mButtonUpdatableNo" },
                                                        { CheckFailed, "mButtonCheckFailedSumbit" },
                                                        { Updating, "mButtonClose" } };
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
                                                   << "Dialog";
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
        std::unique_ptr<English> catalogue;
        if (english) {
            catalogue = std::make_unique<English>();
            QVERIFY(catalogue->loaded());
        }
        auto dialog = makeUpdateDialog(family);
        QCOMPARE(dialog->windowTitle(), QString("Slidewand"));
        QCOMPARE(dialog->objectName(), "UpdateDialog" + family);
        VersionInfo info;
        info.id = 9;
        info.number = "2.0.5";
        dialog->setVersionInfo(info);
        QTEST(child<QLabel>(dialog.get(), "mLabelUpdatableNewVersion")->text(), "newVersion");
        QTEST(child<QLabel>(dialog.get(), "mLabelUpdatableOldVersion")->text(), "oldVersion");
        QTEST(child<QLabel>(dialog.get(), "mLabelNewestVersion")->text(), "current");

        dialog->retranslate();
        QTEST(dialog->windowTitle(), "title");
        QTEST(child<QLabel>(dialog.get(), "mLabelNewestVersion")->text(), "current");
        QTEST(child<QLabel>(dialog.get(), "mLabelCheckFailed")->text(), "checkFailed");
    }

    // The whole road of "立即更新": download with progress, the signature
    // check of the presenter, and back to page 1 when the check refuses.
    void updateDownloadUnsigned_data() { addFamilies(); }
    void updateDownloadUnsigned()
    {
        QFETCH(QString, family);
        LocalHttpServer server;
        QVERIFY(server.listen());
        qputenv("SLIDEWAND_WEB_BASE", server.baseAddress().toUtf8());
        const QByteArray installer(256 * 1024, 'x');
        server.setRoute("/files/setup.bin", LocalHttpServer::Response::drip(installer, 32 * 1024, 20));

        auto dialog = makeUpdateDialog(family);
        QStringList started;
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

        auto* stack = child<QStackedWidget>(dialog.get(), "stackedWidget");
        auto* bar = child<QProgressBar>(dialog.get(), "progressBar");
        auto* percent = child<QLabel>(dialog.get(), "mLabelUpdating");
        QCOMPARE(percent->text(), QString("50%")); // the form's text until the first report
        QTest::mouseClick(child<QPushButton>(dialog.get(), "mButtonUpdatableYes"), Qt::LeftButton);
        QCOMPARE(stack->currentIndex(), int(Updating));
        QCOMPARE(bar->value(), 0);
        QCOMPARE(bar->maximum(), 100);

        QTRY_COMPARE_WITH_TIMEOUT(percent->text(), QString("100%"), 10000);
        QCOMPARE(bar->maximum(), installer.size());
        QTRY_COMPARE_WITH_TIMEOUT(stack->currentIndex(), int(Updatable), 10000);
        QVERIFY(dialog->isVisible());
        QVERIFY(started.isEmpty());
        QCOMPARE(quits, 0);
        QVERIFY(!QFile::exists(UpdatePresenter::installerPath()));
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
        server.setRoute("/files/slow.bin", LocalHttpServer::Response::drip(installer, 1024, 50));
        server.setRoute("/files/gone.bin", LocalHttpServer::Response::withStatus(404));

        auto dialog = makeUpdateDialog(family);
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
        QTRY_COMPARE_WITH_TIMEOUT(stack->currentIndex(), int(Updatable), 10000);
        QVERIFY(dialog->isVisible());
        QVERIFY(!QFile::exists(UpdatePresenter::installerPath()));

        info.downloadUrl = server.url("/files/gone.bin").toString();
        dialog->setVersionInfo(info);
        QTest::mouseClick(child<QPushButton>(dialog.get(), "mButtonUpdatableYes"), Qt::LeftButton);
        QCOMPARE(stack->currentIndex(), int(Updating));
        QTest::mouseClick(child<QPushButton>(dialog.get(), "mButtonClose"), Qt::LeftButton);
        QVERIFY(dialog->isHidden());
        QTRY_VERIFY_WITH_TIMEOUT(dialog->isVisible(), 10000);
        QCOMPARE(stack->currentIndex(), int(Updatable));
    }
};

QTEST_MAIN(TestDialogsB)
#include "tst_dialogs_b.moc"
