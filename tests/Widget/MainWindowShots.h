#pragma once

// Main windows for the photographer: one of a family over settings of its
// own and no device layer, in the language the photographer installed.

#include "DataManager.h"
#include "FakeDeviceManager.h"
#include "MainWindow1920.h"
#include "MainWindow2k.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QVariantMap>

namespace mainwindowshots {

inline bool inEnglish()
{
    return QCoreApplication::translate("MainWindow1920", "通用设置") != QStringLiteral("通用设置");
}

// A new window, its settings file written first: a quiet start in the
// installed language, with the given entries on top.
inline MainWindowBase* newWindow(bool is2k, const QVariantMap& config)
{
    static QTemporaryDir dir;
    static FakeDeviceManager devices;
    static int count = 0;
    const QString path = dir.filePath(QStringLiteral("ini%1").arg(++count));
    {
        QSettings ini(path, QSettings::IniFormat);
        ini.beginGroup(QStringLiteral("config"));
        ini.setValue(QStringLiteral("IsAppFirstStart"), false);
        ini.setValue(QStringLiteral("IsAutoStart"), false);
        ini.setValue(QStringLiteral("ViewLanguage"), inEnglish() ? 1 : 0);
        for (auto it = config.cbegin(); it != config.cend(); ++it)
            ini.setValue(it.key(), it.value());
        ini.endGroup();
    }
    auto* settings = new DataManager(path);
    if (is2k)
        return new MainWindow2k(&devices, settings);
    return new MainWindow1920(&devices, settings);
}

// Clicks a named button of the window, where the family has it.
inline void click(QWidget* window, const char* name)
{
    if (auto* button = window->findChild<QAbstractButton*>(QLatin1String(name)))
        button->click();
}

} // namespace mainwindowshots
