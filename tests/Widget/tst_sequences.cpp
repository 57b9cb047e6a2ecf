// The main window's sequences followed step by step, both families: the
// minutes field through a whole countdown, one request per upload click,
// each of the four button-function slots to its own settings keys,
// start-up with each stored model, the language drop-down closed by a
// press elsewhere in any of the program's windows, a page change, hiding or
// minimising and reopened by one click, and a typed path taken by Upload.

#include "BlackScreenDialogBase.h"
#include "KeyFuncChooser.h"
#include "LocalHttpServer.h"
#include "MainWindowRig.h"
#include "PngBytes.h"
#include "QrCodeDecoder.h"
#include "ShortcutKeyEdit.h"
#include "ShowQRCodeDialogBase.h"
#include "UploadFileStatusDialogBase.h"
#include "UserClicks.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QThread>
#include <QtTest>

#include <atomic>

namespace {

void addFamilies()
{
    QTest::addColumn<QString>("family");
}

// Where the minutes field changes during a countdown of `minutes`, as
// "tick:text" (tick 0 is the start): the minutes still begun at each
// minute boundary, 0 once the time is up.
QStringList minuteMarks(int minutes)
{
    QStringList marks { QStringLiteral("0:%1").arg(minutes) };
    for (int left = minutes - 1; left >= 1; --left)
        marks << QStringLiteral("%1:%2").arg((minutes - left) * 60 + 1).arg(left);
    marks << QStringLiteral("%1:0").arg(minutes * 60 + 1);
    return marks;
}

// Ctrl+C pressed into a chooser's shortcut recorder, with the key codes of
// an X server.
void recordCtrlC(ShortcutKeyEdit* recorder)
{
    UserClicks::click(recorder);
    QKeyEvent ctrl(QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier, 37, 0xffe3, 0);
    QApplication::sendEvent(recorder, &ctrl);
    QKeyEvent c(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, 54, 0x63, 0);
    QApplication::sendEvent(recorder, &c);
}

QString stored(const MainWindowRig& rig, const char* key)
{
    const QVariant value = rig.settings->value(QLatin1String(key));
    return value.isValid() ? value.toString() : QStringLiteral("absent");
}

const char* const kSlotHosts[4] = { "stackedWidgetS5Click", "stackedWidgetS5LongPress",
                                    "stackedWidgetS6Click", "stackedWidgetS6LongPress" };
const char* const kSlotKeys[4] = { "S5Click", "S5LongPress", "S6Click", "S6LongPress" };
const char* const kShortcutKeys[4]
    = { "ShortcutKeyS5Click", "ShortcutKeyS5LongPress", "ShortcutKeyS6Click", "ShortcutKeyS6LongPress" };

int requestsTo(const LocalHttpServer& server, const QByteArray& path)
{
    int count = 0;
    for (const LocalHttpServer::Request& request : server.requests())
        count += request.path() == path ? 1 : 0;
    return count;
}

} // namespace

class TestSequences : public QObject
{
    Q_OBJECT

private slots:
    void countdownMinutesField_data();
    void countdownMinutesField();
    void oneRequestPerUploadClick_data();
    void oneRequestPerUploadClick();
    void closedViewerShowsNoLatePicture_data();
    void closedViewerShowsNoLatePicture();
    void eachSlotStoresItsOwnKeys_data();
    void eachSlotStoresItsOwnKeys();
    void startupWithEachStoredModel_data();
    void startupWithEachStoredModel();
    void languageMenuReopensAfterAPressElsewhere_data();
    void languageMenuReopensAfterAPressElsewhere();
    void typedPathThenReturnUploads_data();
    void typedPathThenReturnUploads();
};

void TestSequences::countdownMinutesField_data()
{
    addFamilies();
    QTest::addColumn<int>("minutes");
    QTest::addColumn<QStringList>("marks");
    for (const char* family : { "1920", "2k" }) {
        QTest::addRow("%s 1 minute", family) << family << 1 << QStringList { "0:1", "61:0" };
        QTest::addRow("%s 3 minutes", family)
            << family << 3 << QStringList { "0:3", "61:2", "121:1", "181:0" };
        QTest::addRow("%s 61 minutes", family) << family << 61 << minuteMarks(61);
    }
}

// The screen's seconds are driven by hand (its timer only calls tick once a
// second, and no event loop runs in between), so every second is seen.
void TestSequences::countdownMinutesField()
{
    QFETCH(QString, family);
    QFETCH(int, minutes);
    QFETCH(QStringList, marks);

    MainWindowRig rig(family, { { "productType", 3 } });
    BlackScreenDialogBase* screen = rig.window->family().blackScreen();
    const auto cleanup = qScopeGuard([screen] {
        screen->stopCountdown();
        screen->hide();
    });
    rig.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(rig.window, 20000));
    QLineEdit* field = rig.ui.mEditCountdownTime;
    QPushButton* start = rig.ui.mButtonStartCountdown;
    UserClicks::typeInto(field, QString::number(minutes));
    UserClicks::click(start);
    QVERIFY(screen->isCountdownRunning());
    rig.devices.calls.clear();

    QStringList seen { QStringLiteral("0:") + field->text() };
    const int seconds = minutes * 60 + 1;
    for (int tick = 1; tick <= seconds; ++tick) {
        const QString before = field->text();
        screen->tick();
        if (field->text() != before)
            seen << QStringLiteral("%1:%2").arg(tick).arg(field->text());
        // Running until the very last second, idle after it.
        QCOMPARE(start->text(), tick < seconds ? QStringLiteral("关闭倒计时") : QStringLiteral("开启倒计时"));
    }
    QCOMPARE(seen, marks);
    QVERIFY(!screen->isCountdownRunning());
    QVERIFY(rig.devices.calls.contains(QStringLiteral("setCountDownShakeStatus(true, 10)")));
    // The field keeps the 0 and the store the minutes that were started.
    QCOMPARE(field->text(), QStringLiteral("0"));
    QCOMPARE(stored(rig, "CountdownTime"), QString::number(minutes));
}

void TestSequences::oneRequestPerUploadClick_data()
{
    addFamilies();
    QTest::newRow("1920") << "1920";
    QTest::newRow("2k") << "2k";
}

void TestSequences::oneRequestPerUploadClick()
{
    QFETCH(QString, family);
    LocalHttpServer server;
    QVERIFY(server.listen());
    qputenv("SLIDEWAND_WEB_BASE", server.baseAddress().toUtf8());
    const QByteArray upload = "/Tavik/f/upload";
    const QByteArray qrCode = "/Tavik/f/dqrc/f1";
    server.setRoute(
        upload, LocalHttpServer::Response::json(R"({"errCode":0,"data":{"id":"f1","filename":"a.txt"}})"));
    server.setRoute(qrCode, LocalHttpServer::Response::bytes(pngBytes(21), "image/png"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.txt"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("slides");
    }

    MainWindowRig rig(family);
    const MainWindowFamily& windows = rig.window->family();
    const auto cleanup = qScopeGuard([&windows] {
        windows.uploadFileStatusDialog()->hide();
        windows.showQRCodeDialog()->hide();
    });
    rig.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(rig.window, 20000));
    UserClicks::click(rig.ui.mRadioButtonFileShare);
    // What the file chooser puts there.
    rig.ui.mTextEditLocalFileURL->setPlainText(path);
    QPushButton* button = rig.ui.mButtonLocalFileUpload;
    QPushButton* share = rig.ui.mButtonLocalFileShare;
    QStackedWidget* status = windows.uploadFileStatusDialog()->findChild<QStackedWidget*>();

    for (int click = 1; click <= 3; ++click) {
        windows.uploadFileStatusDialog()->hide();
        UserClicks::click(button);
        QCOMPARE(button->text(), QStringLiteral("取消上传"));
        QTRY_COMPARE_WITH_TIMEOUT(button->text(), QStringLiteral("上传"), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(windows.uploadFileStatusDialog()->isVisible(), 20000);
        QCOMPARE(status->currentIndex(), 0); // success
        QVERIFY(share->isEnabled());
        QCOMPARE(requestsTo(server, upload), click);
    }

    // Sharing fetches the code once and shows it; it uploads nothing.
    UserClicks::click(share);
    QTRY_VERIFY_WITH_TIMEOUT(windows.showQRCodeDialog()->isVisible(), 20000);
    QCOMPARE(requestsTo(server, qrCode), 1);

    // An upload that never ends, cancelled by the second click: one request.
    server.setRoute(upload, LocalHttpServer::Response::never());
    UserClicks::click(button);
    QVERIFY(server.waitForRequests(5));
    QCOMPARE(button->text(), QStringLiteral("取消上传"));
    UserClicks::click(button);
    QCOMPARE(button->text(), QStringLiteral("上传"));

    // The last word: every request the server saw, in order. A second
    // request of any click has long arrived by now.
    QStringList paths;
    for (const LocalHttpServer::Request& request : server.requests())
        paths << QString::fromLatin1(request.path());
    const QString up = QString::fromLatin1(upload);
    QCOMPARE(paths, QStringList({ up, up, up, QString::fromLatin1(qrCode), up }));
}

void TestSequences::closedViewerShowsNoLatePicture_data()
{
    addFamilies();
    QTest::newRow("1920") << "1920";
    QTest::newRow("2k") << "2k";
}

// The viewer's close button clicked while the next picture still decodes:
// that picture does not open the viewer again; a later Share does.
void TestSequences::closedViewerShowsNoLatePicture()
{
    QFETCH(QString, family);
    LocalHttpServer server;
    QVERIFY(server.listen());
    qputenv("SLIDEWAND_WEB_BASE", server.baseAddress().toUtf8());
    const QByteArray qrCode = "/Tavik/f/dqrc/f1";
    server.setRoute(
        "/Tavik/f/upload",
        LocalHttpServer::Response::json(R"({"errCode":0,"data":{"id":"f1","filename":"a.txt"}})"));
    server.setRoute(qrCode, LocalHttpServer::Response::bytes(pngBytes(21), "image/png"));
    // The late picture is held on the decoding thread until let go.
    const QByteArray late = pngBytes(33);
    std::atomic<bool> held { false };
    std::atomic<bool> released { false };
    std::atomic<bool> over { false };
    QrCodeDecoder::setBeforeDecode([&](const QByteArray& bytes, const std::atomic<bool>&) {
        if (bytes != late)
            return;
        held = true;
        QElapsedTimer waited;
        waited.start();
        while (!released && waited.elapsed() < 30000)
            QThread::msleep(5);
    });
    QrCodeDecoder::setAfterDecode([&](const QByteArray& bytes) {
        if (bytes == late)
            over = true;
    });
    const auto unhook = qScopeGuard([] {
        QrCodeDecoder::setBeforeDecode(nullptr);
        QrCodeDecoder::setAfterDecode(nullptr);
    });

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.txt"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("slides");
    }
    MainWindowRig rig(family);
    const MainWindowFamily& windows = rig.window->family();
    ShowQRCodeDialogBase* viewer = windows.showQRCodeDialog();
    const auto cleanup = qScopeGuard([&windows, viewer] {
        windows.uploadFileStatusDialog()->hide();
        viewer->hide();
    });
    rig.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(rig.window, 20000));
    UserClicks::click(rig.ui.mRadioButtonFileShare);
    rig.ui.mTextEditLocalFileURL->setPlainText(path);
    UserClicks::click(rig.ui.mButtonLocalFileUpload);
    QTRY_VERIFY_WITH_TIMEOUT(rig.ui.mButtonLocalFileShare->isEnabled(), 20000);
    windows.uploadFileStatusDialog()->hide();
    UserClicks::click(rig.ui.mButtonLocalFileShare);
    QTRY_VERIFY_WITH_TIMEOUT(viewer->isVisible(), 20000);

    server.setRoute(qrCode, LocalHttpServer::Response::bytes(late, "image/png"));
    UserClicks::click(rig.ui.mButtonLocalFileShare);
    QTRY_VERIFY_WITH_TIMEOUT(held, 20000);
    auto* close = viewer->findChild<QPushButton*>(QStringLiteral("mButtonClose"));
    QVERIFY(close);
    UserClicks::click(close);
    QTRY_VERIFY_WITH_TIMEOUT(!viewer->isVisible(), 20000);
    released = true;
    // Whatever the late decode had is posted by the time it is over; taken
    // from the queue, it leaves the viewer closed.
    QTRY_VERIFY_WITH_TIMEOUT(over, 20000);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QVERIFY(!viewer->isVisible());

    // A later Share opens it.
    server.setRoute(qrCode, LocalHttpServer::Response::bytes(pngBytes(25), "image/png"));
    UserClicks::click(rig.ui.mButtonLocalFileShare);
    QTRY_VERIFY_WITH_TIMEOUT(viewer->isVisible(), 20000);
}

void TestSequences::eachSlotStoresItsOwnKeys_data()
{
    addFamilies();
    QTest::addColumn<int>("slot");
    QTest::addColumn<QStringList>("functions"); // S5Click, S5LongPress, S6Click, S6LongPress afterwards
    QTest::addColumn<QStringList>("remote"); // what the remote is told
    const QStringList after[4] = {
        // The three annotation functions leave their default together.
        { "2", "1", "1", "absent" },
        { "1", "2", "1", "absent" },
        { "1", "1", "2", "absent" },
        // Start-up with model 3 stored the three at their default.
        { "0", "0", "0", "2" },
    };
    // The chosen slot reports its choice twice (from the recording and from
    // the option); S5 click's function and S6 long press reach the remote.
    const QString s5 = QStringLiteral("enableKeyS5OpenMouse(false)");
    const QString s6 = QStringLiteral("enableKeyS6LongPress(false)");
    const QStringList told[4] = { { s5, s5 }, { s5 }, { s5 }, { s6, s6 } };
    for (const char* family : { "1920", "2k" }) {
        for (int slot = 0; slot < 4; ++slot)
            QTest::addRow("%s %s", family, kSlotKeys[slot]) << family << slot << after[slot] << told[slot];
    }
}

// Ctrl+C recorded in one slot's chooser and chosen as its custom function.
void TestSequences::eachSlotStoresItsOwnKeys()
{
    QFETCH(QString, family);
    QFETCH(int, slot);
    QFETCH(QStringList, functions);
    QFETCH(QStringList, remote);

    MainWindowRig rig(family, { { "SelectDeviceType", 3 } });
    rig.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(rig.window, 20000));
    UserClicks::click(rig.ui.mRadioButtonFunction);
    auto* host = qobject_cast<QStackedWidget*>(UserClicks::formWidget(rig.window, kSlotHosts[slot]));
    QVERIFY(host);
    auto* chooser = qobject_cast<KeyFuncChooser*>(host->widget(0));
    QVERIFY(chooser);

    rig.devices.calls.clear();
    UserClicks::click(chooser->findChild<QPushButton*>(QStringLiteral("mButtonOpenMenu")));
    QVERIFY(chooser->isPopupShown());
    recordCtrlC(chooser->findChild<ShortcutKeyEdit*>(QStringLiteral("lineEdit")));
    // The recorder covers the option's right part; its words are on the left.
    QPushButton* custom = chooser->findChild<QPushButton*>(QStringLiteral("mButtonMenu3"));
    QCOMPARE(UserClicks::clickAt(custom, QPoint(12, custom->height() / 2)), custom);
    QVERIFY(!chooser->isPopupShown());

    QCOMPARE(rig.devices.calls, remote);
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(stored(rig, kSlotKeys[i]), functions[i]);
        QCOMPARE(stored(rig, kShortcutKeys[i]),
                 i == slot ? QStringLiteral("162+67") : QStringLiteral("absent"));
    }
    QCOMPARE(chooser->findChild<QPushButton*>(QStringLiteral("mButtonContent"))->text(),
             QStringLiteral("Ctrl+C"));
}

void TestSequences::startupWithEachStoredModel_data()
{
    addFamilies();
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("manual");
    QTest::addColumn<QString>("laserButton");
    const struct
    {
        int model;
        int language;
        const char* manual;
        const char* laserButton;
    } rows[] = {
        { 1, 0, "manual_tx100_zh.svg", "数码激光" },
        { 2, 0, "manual_tx200_zh.svg", "数码激光" },
        { 3, 0, "manual_tx300_zh_digital.svg", "数码激光" },
        { 4, 0, "manual_tx300_zh_digital.svg", "数码激光" },
        { 1, 1, "manual_tx100_en.svg", "Digital Laser" },
        { 2, 1, "manual_tx200_en.svg", "Digital Laser" },
        { 3, 1, "manual_tx300_en_digital.svg", "Digital Laser" },
        { 4, 1, "manual_tx300_en_digital.svg", "Digital Laser" },
    };
    for (const char* family : { "1920", "2k" }) {
        for (const auto& row : rows) {
            QTest::addRow("%s model %d %s", family, row.model, row.language ? "English" : "Chinese")
                << family << row.model << row.language << row.manual << row.laserButton;
        }
    }
}

void TestSequences::startupWithEachStoredModel()
{
    QFETCH(QString, family);
    QFETCH(int, model);
    QFETCH(int, language);
    QFETCH(QString, manual);
    QFETCH(QString, laserButton);

    MainWindowRig rig(family, { { "SelectDeviceType", model }, { "ViewLanguage", language } });
    const MainWindowForm& ui = rig.ui;
    const bool bluetooth = model > 2;

    QCOMPARE(stored(rig, "productType"), QString::number(model));
    // Applied without showing the window: the device check shows it.
    QVERIFY(rig.window->isHidden());
    // The tool page: switches for models 3 and 4 only.
    QCOMPARE(ui.stackedWidgetPenSettings->currentIndex(), bluetooth ? 1 : 0);
    QCOMPARE(ui.stackedWidget->currentIndex(), 0);
    // The function page: the key frames for models 3 and 4, the model's manual.
    QCOMPARE(!ui.frameS5->isHidden(), bluetooth);
    QCOMPARE(!ui.frameS6->isHidden(), bluetooth);
    QCOMPARE(ui.mLabelFunction->styleSheet(), QStringLiteral("image: url(:/res2/%1);").arg(manual));
    // The status strip: no receiver, or a remote that can pair by Bluetooth.
    QCOMPARE(!ui.mButtonUseBleConnect->isHidden(), bluetooth);
    if (language == 0) {
        QCOMPARE(ui.mLabelDeviceStatus->text(),
                 bluetooth ? QStringLiteral("翻页笔未连接，请插入接收器或")
                           : QStringLiteral("接收器未连接，请插入接收器"));
    }
    if (bluetooth)
        QCOMPARE(ui.mButtonModeSettingsDigitalLaserV1->text(), laserButton);

    // What the user sees on the two pages once the window is up.
    rig.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(rig.window, 20000));
    QCOMPARE(ui.pageV1->isVisible(), bluetooth);
    QCOMPARE(ui.pageV0->isVisible(), !bluetooth);
    UserClicks::click(ui.mRadioButtonFunction);
    QCOMPARE(ui.mLabelFunction->isVisible(), true);
    QCOMPARE(ui.frameS5->isVisible(), bluetooth);
    QCOMPARE(ui.frameS6->isVisible(), bluetooth);
}

void TestSequences::languageMenuReopensAfterAPressElsewhere_data()
{
    addFamilies();
    // A widget of the window to click, "desktop", "other window" (a click
    // in another window of the program), "page" (a page change without a
    // press), "hide" or "minimise".
    QTest::addColumn<QString>("elsewhere");
    for (const char* family : { "1920", "2k" }) {
        QTest::addRow("%s press on the page", family) << family << "label_33";
        QTest::addRow("%s press on the title", family) << family << "mLabelTitle";
        QTest::addRow("%s press on another program", family) << family << "desktop";
        QTest::addRow("%s click on a tab", family) << family << "mRadioButtonGeneralSettings";
        QTest::addRow("%s click on a button", family) << family << "mButtonCheckUpdate";
        QTest::addRow("%s click in another window", family) << family << "other window";
        QTest::addRow("%s page change", family) << family << "page";
        QTest::addRow("%s window hidden", family) << family << "hide";
        QTest::addRow("%s window minimised", family) << family << "minimise";
    }
}

void TestSequences::languageMenuReopensAfterAPressElsewhere()
{
    QFETCH(QString, family);
    QFETCH(QString, elsewhere);

    // The update check that a button row starts asks nothing of the world.
    qputenv("SLIDEWAND_WEB_BASE", "http://127.0.0.1:9/Tavik/");
    MainWindowRig rig(family);
    QWidget* menu = rig.window->family().viewLangButtonMenu();
    const auto cleanup = qScopeGuard([menu] { menu->hide(); });
    rig.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(rig.window, 20000));
    UserClicks::click(rig.ui.mRadioButtonSupportAndService);
    QPushButton* button = rig.ui.mButtonSelectViewLanguage;
    QPushButton* arrow = rig.ui.mButtonSelectViewLanguage1;
    const QString closedArrow
        = QStringLiteral("QPushButton{border:0px solid gray;image: url(:/res1/image_triagle_white.svg); }");

    UserClicks::click(button);
    QVERIFY(menu->isVisible());
    QVERIFY(arrow->styleSheet().contains(QLatin1String("image_triagle_green.svg")));

    QWidget* other = rig.window->family().showQRCodeDialog();
    const auto hideOther = qScopeGuard([other] { other->hide(); });
    if (elsewhere == QLatin1String("desktop")) {
        // Another program's press reaches the window through the global
        // mouse hook, which asks the window to close its drop-downs.
        QCursor::setPos(rig.window->geometry().bottomRight() + QPoint(5, 5));
        rig.view()->hidePopupMenus();
    } else if (elsewhere == QLatin1String("other window")) {
        other->move(rig.window->geometry().bottomRight() + QPoint(20, 20));
        other->show();
        QVERIFY(QTest::qWaitForWindowExposed(other, 20000));
        QVERIFY(menu->isVisible());
        UserClicks::clickAt(other, QPoint(10, 10));
    } else if (elsewhere == QLatin1String("page")) {
        rig.ui.stackedWidget->setCurrentIndex(0);
    } else if (elsewhere == QLatin1String("hide")) {
        rig.window->hide();
    } else if (elsewhere == QLatin1String("minimise")) {
        rig.window->showMinimized();
        QTRY_VERIFY_WITH_TIMEOUT(rig.window->isMinimized(), 20000);
    } else {
        QWidget* target = UserClicks::formWidget(rig.window, elsewhere);
        QVERIFY(target && target->isVisible());
        // The press reaches the control itself, not the window behind it.
        QCOMPARE(UserClicks::click(target), target);
    }
    QVERIFY(!menu->isVisible());
    QCOMPARE(arrow->styleSheet(), closedArrow);

    // Back on the support page, where the drop-down belongs.
    if (!rig.window->isVisible() || rig.window->isMinimized()) {
        rig.window->showNormal();
        QVERIFY(QTest::qWaitForWindowExposed(rig.window, 20000));
    }
    if (rig.ui.stackedWidget->currentIndex() != 3)
        UserClicks::click(rig.ui.mRadioButtonSupportAndService);
    QVERIFY(!menu->isVisible());

    // One click opens it again, a second one closes it.
    UserClicks::click(button);
    QVERIFY(menu->isVisible());
    QVERIFY(arrow->styleSheet().contains(QLatin1String("image_triagle_green.svg")));
    UserClicks::click(button);
    QVERIFY(!menu->isVisible());
}

void TestSequences::typedPathThenReturnUploads_data()
{
    addFamilies();
    // How the path comes into the field: typed and ended with a key, or
    // pasted with what a copy from a file manager or a terminal brings.
    QTest::addColumn<QString>("entry");
    for (const char* family : { "1920", "2k" }) {
        for (const char* entry :
             { "Return", "keypad Enter", "Shift+Return", "blanks and Return", "pasted with a line break" })
            QTest::addRow("%s %s", family, entry) << family << entry;
    }
}

// A path typed into the sharing page's field and ended with Return (as in a
// one-line field) is uploaded by the Upload button: the field keeps no line
// break and the local server receives the file.
void TestSequences::typedPathThenReturnUploads()
{
    QFETCH(QString, family);
    QFETCH(QString, entry);
    LocalHttpServer server;
    QVERIFY(server.listen());
    qputenv("SLIDEWAND_WEB_BASE", server.baseAddress().toUtf8());
    const QByteArray upload = "/Tavik/f/upload";
    server.setRoute(
        upload, LocalHttpServer::Response::json(R"({"errCode":0,"data":{"id":"f1","filename":"talk.txt"}})"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("talk.txt"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("the talk's slides");
    }

    MainWindowRig rig(family);
    UploadFileStatusDialogBase* status = rig.window->family().uploadFileStatusDialog();
    const auto cleanup = qScopeGuard([status] { status->hide(); });
    status->hide();
    rig.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(rig.window, 20000));
    UserClicks::click(rig.ui.mRadioButtonFileShare);
    QTextEdit* field = rig.ui.mTextEditLocalFileURL;
    QTRY_VERIFY_WITH_TIMEOUT(field->isVisible(), 20000);
    UserClicks::click(field);
    QTRY_VERIFY_WITH_TIMEOUT(field->hasFocus(), 20000);

    if (entry == QLatin1String("pasted with a line break")) {
        QApplication::clipboard()->setText(path + QLatin1Char('\n'));
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(field->toPlainText(), path + QLatin1Char('\n'));
    } else {
        const bool blanks = entry.startsWith(QLatin1String("blanks"));
        QTest::keyClicks(field, blanks ? QStringLiteral("  ") + path + QStringLiteral("  ") : path);
        if (entry == QLatin1String("keypad Enter"))
            QTest::keyClick(field, Qt::Key_Enter, Qt::KeypadModifier);
        else
            QTest::keyClick(field, Qt::Key_Return,
                            entry.startsWith(QLatin1String("Shift")) ? Qt::ShiftModifier : Qt::NoModifier);
        // The key leaves no line break behind.
        QVERIFY2(!field->toPlainText().contains(QLatin1Char('\n'))
                     && !field->toPlainText().contains(QChar::LineSeparator),
                 qPrintable(field->toPlainText()));
    }

    UserClicks::click(rig.ui.mButtonLocalFileUpload);
    QVERIFY(server.waitForRequests(1, 20000));
    QCOMPARE(server.requests().constFirst().path(), upload);
    QVERIFY(server.requests().constFirst().body.contains("the talk's slides"));
    QTRY_VERIFY_WITH_TIMEOUT(status->isVisible(), 20000);
    QCOMPARE(status->findChild<QStackedWidget*>()->currentIndex(), 0); // success
    QVERIFY(rig.ui.mButtonLocalFileShare->isEnabled());
}

QTEST_MAIN(TestSequences)
#include "tst_sequences.moc"
