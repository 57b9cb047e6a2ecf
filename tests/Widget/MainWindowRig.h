#pragma once

#include "DataManager.h"
#include "DigitalLaserView.h"
#include "EmphasizeView.h"
#include "FakeDeviceManager.h"
#include "MainWindow1920.h"
#include "MainWindow2k.h"
#include "MainWindowForm.h"
#include "MainWindowPresenter.h"
#include "ScreenAnnotation.h"
#include "ZoomView.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QVariantMap>

#include <memory>

// One main window of either family with its real presenter, over its own
// settings file and a fake device manager. Settings that would make start-up
// depend on the machine (first start, start with the system) are fixed.
class MainWindowRig
{
    QTemporaryDir mDir;

public:
    explicit MainWindowRig(bool is2k, QVariantMap stored = {})
    {
        stored.insert(QStringLiteral("IsAppFirstStart"), false);
        if (!stored.contains(QStringLiteral("IsAutoStart")))
            stored.insert(QStringLiteral("IsAutoStart"), false);
        if (!stored.contains(QStringLiteral("ViewLanguage")))
            stored.insert(QStringLiteral("ViewLanguage"), 0);
        {
            QSettings file(settingsPath(), QSettings::IniFormat);
            file.beginGroup(QStringLiteral("config"));
            for (auto it = stored.cbegin(); it != stored.cend(); ++it)
                file.setValue(it.key(), it.value());
            file.endGroup();
        }
        settings = std::make_unique<DataManager>(settingsPath());
        if (is2k)
            window = new MainWindow2k(&devices, settings.get());
        else
            window = new MainWindow1920(&devices, settings.get());
        ui = MainWindowForm::find(window);
    }

    ~MainWindowRig()
    {
        MainWindowPresenter* presenter = window->presenter();
        ZoomView* zoom = presenter->zoomView();
        ScreenAnnotation* pen = presenter->screenAnnotation();
        delete presenter;
        delete zoom;
        delete pen;
        delete window;
        DigitalLaserView::instance()->hide();
        EmphasizeView::instance()->hide();
    }

    QString settingsPath() const { return mDir.filePath(QStringLiteral("ini")); }

    // The stored value as text; "absent" for a key never stored.
    QString stored(const QString& key) const
    {
        const QVariant value = settings->value(key);
        return value.isValid() ? value.toString() : QStringLiteral("absent");
    }

    MainWindowView* view() const { return window; }

    FakeDeviceManager devices;
    std::unique_ptr<DataManager> settings;
    MainWindowBase* window = nullptr;
    MainWindowForm ui;
};
