// The main window's two forms as setupUi leaves them, one shot per page.

#include "UiShots.h"
#include "ui_MainWindow1920.h"
#include "ui_MainWindow2k.h"

#include <QMainWindow>

#include <iterator>
#include <string>
#include <vector>

namespace {

// Builds a bare window on one family's form and brings the named pages
// (outer stack first) to the front.
template<typename Form> QWidget* showForm(const QStringList& pages)
{
    // The window has no parent and is returned as a raw pointer, so this function keeps no hold on
    // it.
    auto* window = new QMainWindow;
    auto* form = new Form;
    form->setupUi(window);
    for (const QString& name : pages) {
        QWidget* page = window->findChild<QWidget*>(name);
        // A page is raised only when its direct parent is a QStackedWidget. A name that finds
        // nothing, or a page placed elsewhere, is passed over without an error.
        if (auto* stack = page ? qobject_cast<QStackedWidget*>(page->parentWidget()) : nullptr)
            stack->setCurrentWidget(page);
    }
    window->show();
    return window;
}

struct PageShot
{
    const char* name;
    QStringList pages;
};

const PageShot kPages[] = {
    { "general", { "pageGeneralSettings" } },
    { "spotlight", { "pageGeneralSettings", "pageModeSettingsSplotlight" } },
    { "magnifier", { "pageGeneralSettings", "pageModeSettingsMagnifier" } },
    { "laser", { "pageGeneralSettings", "pageModeSettingsDigitalLaser", "pageV0" } },
    { "function", { "pageFunction" } },
    { "fileshare", { "pageFileShare" } },
    { "online", { "pageFileShare", "pageOnlineFile" } },
    { "support", { "pageSupportAndService" } },
};

// The object at the end of this struct fills uiShots() during static initialisation. It must stay
// below kPages, since objects in one source file are initialised from top to bottom.
struct Registrar
{
    Registrar()
    {
        static std::vector<std::string> names;
        // Each shot keeps a c_str() pointer into this vector. Growing it would move the strings
        // and leave earlier pointers dangling, so room is made first: 8 pages give 16 names.
        names.reserve(2 * std::size(kPages));
        for (const PageShot& shot : kPages) {
            const QStringList pages = shot.pages;
            names.push_back(std::string("form_1920_") + shot.name);
            uiShots().push_back({ names.back().c_str(), [pages] {
                                     return showForm<Ui::MainWindow1920>(pages);
                                 } });
            names.push_back(std::string("form_2k_") + shot.name);
            uiShots().push_back({ names.back().c_str(), [pages] {
                                     return showForm<Ui::MainWindow2k>(pages);
                                 } });
        }
    }
} registrar;

} // namespace
