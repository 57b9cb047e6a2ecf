// Screenshots of the update dialog's pages, the upload notice, the QR-code
// viewer and the two drop-down menus, in both layouts.

#include "FileShareButtonMenu1920.h"
#include "FileShareButtonMenu2k.h"
#include "ShowQRCodeDialog1920.h"
#include "ShowQRCodeDialog2k.h"
#include "UiShots.h"
#include "UpdateDialog1920.h"
#include "UpdateDialog2k.h"
#include "UploadFileStatusDialog1920.h"
#include "UploadFileStatusDialog2k.h"
#include "ViewLangButtonMenu1920.h"
#include "ViewLangButtonMenu2k.h"

#include <QPainter>
#include <QPixmap>

namespace {

// Something that looks like a QR code: three finder squares and a fixed
// scatter of modules.
QPixmap sampleCode()
{
    // 29 modules of 10 pixels make a picture of 290 x 290.
    const int modules = 29;
    const int unit = 10;
    QPixmap picture(modules * unit, modules * unit);
    // A new pixmap's contents are undefined, so the white modules have to be painted too.
    picture.fill(Qt::white);
    QPainter painter(&picture);
    // With a pen, drawRect() would add an outline and each module would spill one pixel over its
    // neighbours.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    // Takes the top left corner in modules and paints three nested squares, 7, 5 and 3 modules
    // wide, each one module further in. That leaves a black ring, a white ring and a black core.
    const auto finder = [&](int x, int y) {
        painter.fillRect(x * unit, y * unit, 7 * unit, 7 * unit, Qt::black);
        painter.fillRect((x + 1) * unit, (y + 1) * unit, 5 * unit, 5 * unit, Qt::white);
        painter.fillRect((x + 2) * unit, (y + 2) * unit, 3 * unit, 3 * unit, Qt::black);
    };
    finder(0, 0);
    // 29 - 7 = 22, so the square covers columns 22 to 28 and ends flush with the right edge.
    finder(modules - 7, 0);
    finder(0, modules - 7);
    // The fixed seed gives the same scatter in every run, so pictures of two runs can be compared.
    unsigned state = 12345;
    for (int y = 0; y < modules; ++y) {
        for (int x = 0; x < modules; ++x) {
            // Eight modules and not seven: the extra one keeps a white margin between a finder
            // square and the scatter. On the right it starts at column 21.
            const bool inFinder
                = (x < 8 && y < 8) || (x >= modules - 8 && y < 8) || (x < 8 && y >= modules - 8);
            // A linear congruential step; unsigned arithmetic wraps around without undefined
            // behaviour. It advances for modules inside the finders too, so the scatter elsewhere
            // does not depend on their size.
            state = state * 1103515245u + 12345u;
            // Bit 16 decides. The lowest bit of such a generator flips at every step, and with 29
            // modules to a row that would paint a plain checkerboard.
            if (!inFinder && (state >> 16) % 2)
                painter.drawRect(x * unit, y * unit, unit, unit);
        }
    }
    return picture;
}

template<class Dialog> QWidget* updatePage(int page)
{
    auto* dialog = new Dialog;
    VersionInfo info;
    info.number = QStringLiteral("2.0.5");
    dialog->setVersionInfo(info);
    // Only the progress page needs numbers. The maximum comes first so that 420 lies within the
    // range, and the bar stands at 42 percent.
    if (page == Updating) {
        dialog->setMaximum(1000);
        dialog->setValue(420);
    }
    // Called last, when the version and the progress are already in place for the page.
    dialog->showPage(page);
    return dialog;
}

template<class Dialog> QWidget* upload()
{
    auto* dialog = new Dialog;
    dialog->showStatus(0);
    return dialog;
}

template<class Dialog> QWidget* qrCode()
{
    auto* dialog = new Dialog;
    // The dialog gets the generated sample, so the shot needs no real link or upload.
    dialog->toShow(sampleCode());
    return dialog;
}

template<class Dialog> QWidget* menu()
{
    auto* dialog = new Dialog;
    // No button opens the menu here, so it gets a fixed place before it is shown.
    dialog->move(200, 200);
    dialog->show();
    return dialog;
}

// The lambdas bind the dialog class and the page, as updatePage() takes an argument and the
// registrar's function is called with none. No dialog is built until a lambda runs.
static UiShotRegistrar r01("dlg_update_p0_1920", [] { return updatePage<UpdateDialog1920>(Newest); });
static UiShotRegistrar r02("dlg_update_p1_1920", [] { return updatePage<UpdateDialog1920>(Updatable); });
static UiShotRegistrar r03("dlg_update_p2_1920", [] { return updatePage<UpdateDialog1920>(Updating); });
static UiShotRegistrar r04("dlg_update_p3_1920", [] { return updatePage<UpdateDialog1920>(CheckFailed); });
static UiShotRegistrar r04r("dlg_update_refused_1920", [] { return updatePage<UpdateDialog1920>(UpdateFailed); });
static UiShotRegistrar r05("dlg_update_p0_2k", [] { return updatePage<UpdateDialog2k>(Newest); });
static UiShotRegistrar r06("dlg_update_p1_2k", [] { return updatePage<UpdateDialog2k>(Updatable); });
static UiShotRegistrar r07("dlg_update_p2_2k", [] { return updatePage<UpdateDialog2k>(Updating); });
static UiShotRegistrar r08("dlg_update_p3_2k", [] { return updatePage<UpdateDialog2k>(CheckFailed); });
static UiShotRegistrar r08r("dlg_update_refused_2k", [] { return updatePage<UpdateDialog2k>(UpdateFailed); });
static UiShotRegistrar r09("dlg_upload_1920", [] { return upload<UploadFileStatusDialog1920>(); });
static UiShotRegistrar r10("dlg_upload_2k", [] { return upload<UploadFileStatusDialog2k>(); });
static UiShotRegistrar r11("dlg_qrcode_1920", [] { return qrCode<ShowQRCodeDialog1920>(); });
static UiShotRegistrar r12("dlg_qrcode_2k", [] { return qrCode<ShowQRCodeDialog2k>(); });
static UiShotRegistrar r13("dlg_langmenu_1920", [] { return menu<ViewLangButtonMenu1920>(); });
static UiShotRegistrar r14("dlg_langmenu_2k", [] { return menu<ViewLangButtonMenu2k>(); });
static UiShotRegistrar r15("dlg_sharemenu_1920", [] { return menu<FileShareButtonMenu1920>(); });
static UiShotRegistrar r16("dlg_sharemenu_2k", [] { return menu<FileShareButtonMenu2k>(); });

} // namespace
