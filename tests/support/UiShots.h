#pragma once

#include <functional>
#include <vector>

class QWidget;

// A window, page or dialog that scripts/screenshots.sh photographs. show()
// builds it (texts in the language the helper installed), shows it and
// returns the widget whose screen area is taken.
struct UiShot
{
    const char* name;
    std::function<QWidget*()> show;
};

std::vector<UiShot>& uiShots();

// static UiShotRegistrar r("select_device_1920", [] { ...; return widget; });
struct UiShotRegistrar
{
    UiShotRegistrar(const char* name, std::function<QWidget*()> show) { uiShots().push_back({ name, std::move(show) }); }
};
