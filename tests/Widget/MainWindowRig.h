#pragma once

#include "BlackScreenDialogBase.h"
#include "DataManager.h"
#include "DigitalLaserView.h"
#include "EmphasizeView.h"
#include "FakeDeviceManager.h"
#include "MainWindow1920.h"
#include "MainWindow2k.h"
#include "MainWindowForm.h"
#include "MainWindowPresenter.h"
#include "ScreenAnnotation.h"
#include "ViewLangButtonMenuBase.h"
#include "ZoomView.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QVariantMap>

#include <memory>

// One main window of the given family ("1920" or "2k") over its own
// settings file and a fake device manager, with a real presenter.
class MainWindowRig
{
    QTemporaryDir mDir;

public:
    explicit MainWindowRig(const QString& family, const QVariantMap& stored = {})
    {
        QSettings file(mDir.filePath(QStringLiteral("ini")), QSettings::IniFormat);
        file.beginGroup(QStringLiteral("config"));
        file.setValue(QStringLiteral("IsAppFirstStart"), false);
        file.setValue(QStringLiteral("IsAutoStart"), false);
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            file.setValue(it.key(), it.value());
        file.endGroup();
        file.sync();
        settings = std::make_unique<DataManager>(mDir.filePath(QStringLiteral("ini")));
        if (family == QLatin1String("2k"))
            window = new MainWindow2k(&devices, settings.get());
        else
            window = new MainWindow1920(&devices, settings.get());
        ui = MainWindowForm::find(window);
    }

    // Without it a family name in quotes would pick the bool form below.
    explicit MainWindowRig(const char* family, const QVariantMap& stored = {})
        : MainWindowRig(QString::fromLatin1(family), stored)
    { }

    explicit MainWindowRig(bool is2k, const QVariantMap& stored = {})
        : MainWindowRig(is2k ? QStringLiteral("2k") : QStringLiteral("1920"), stored)
    { }

    ~MainWindowRig()
    {
        // The family's screens and menus outlive the window; their
        // connections to it, made with themselves as context, must not.
        const MainWindowFamily& family = window->family();
        QObject::disconnect(family.blackScreen(), &BlackScreenDialogBase::signalTimeout, nullptr, nullptr);
        QObject::disconnect(family.viewLangButtonMenu(), nullptr, nullptr, nullptr);
        MainWindowPresenter* presenter = window->presenter();
        ZoomView* zoom = presenter->zoomView();
        ScreenAnnotation* pen = presenter->screenAnnotation();
        delete window;
        delete presenter;
        delete zoom;
        delete pen;
        DigitalLaserView::instance()->hide();
        EmphasizeView::instance()->hide();
    }

    // The window as the presenter sees it.
    MainWindowView* view() const { return window; }

    int stored(const QString& key) const { return settings->value(key).toInt(); }

    FakeDeviceManager devices;
    std::unique_ptr<DataManager> settings;
    MainWindowBase* window = nullptr;
    MainWindowForm ui;
};
