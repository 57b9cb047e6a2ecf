#pragma once

#include "DataManager.h"
#include "DesktopGrab.h"
#include "DigitalLaserView.h"
#include "EmphasizeView.h"
#include "FakeDeviceManager.h"
#include "FakeMainWindowView.h"
#include "KeyInjector.h"
#include "MainWindowPresenter.h"
#include "ScreenAnnotation.h"
#include "ZoomView.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>
#include <QVector>

#include <memory>

// Records the keys the presenter types, with the time of each.
class TimedKeyInjector : public KeyInjector
{
public:
    struct Key
    {
        int vk;
        bool pressed;
        qint64 atNs;
    };

    TimedKeyInjector() { mClock.start(); }

    bool sendKey(int vk, bool pressed) override
    {
        sent.append({ vk, pressed, mClock.nsecsElapsed() });
        return true;
    }

    // "162 down", "67 up", ...
    QStringList text() const
    {
        QStringList out;
        for (const Key& key : sent)
            out.append(QStringLiteral("%1 %2").arg(key.vk).arg(key.pressed ? "down" : "up"));
        return out;
    }

    QVector<Key> sent;

private:
    QElapsedTimer mClock;
};

// One presenter over its own settings file, a fake device manager and a
// recording view. The laser and the spotlight are shared by every presenter
// of the process, so the rig hides them when it goes.
class PresenterRig
{
    QTemporaryDir mDir;

public:
    explicit PresenterRig(const QVariantMap& stored = {})
    {
        if (!stored.isEmpty()) {
            QSettings file(settingsPath(), QSettings::IniFormat);
            file.beginGroup(QStringLiteral("config"));
            for (auto it = stored.cbegin(); it != stored.cend(); ++it)
                file.setValue(it.key(), it.value());
            file.endGroup();
            file.sync();
        }
        settings = std::make_unique<DataManager>(settingsPath());
        presenter = std::make_unique<MainWindowPresenter>(&view, &devices, settings.get());
        // The magnifier shows only with a picture of the desktop, and
        // offscreen there is none: a grey one stands in.
        if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
            DesktopGrab::setTestSource([](const QRect& area) {
                QPixmap picture(area.size());
                picture.fill(QColor(128, 128, 128));
                return picture;
            });
        }
    }

    ~PresenterRig()
    {
        ZoomView* zoom = presenter->zoomView();
        ScreenAnnotation* pen = presenter->screenAnnotation();
        presenter.reset();
        delete zoom;
        delete pen;
        DigitalLaserView::instance()->hide();
        EmphasizeView::instance()->hide();
        DesktopGrab::clearTestSource();
    }

    QString settingsPath() const { return mDir.filePath(QStringLiteral("ini")); }

    // The stored value as text; "absent" for a key never stored.
    QString stored(const QString& key) const
    {
        const QVariant value = settings->value(key);
        return value.isValid() ? value.toString() : QStringLiteral("absent");
    }

    // Shows tools by name: laser, spotlight, magnifier, pen (moving) and
    // pen1 (drawing). Each is then moved away from the screen edges, where
    // the tools stop moving.
    void show(const QString& tools)
    {
        const QStringList names = tools.split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const QString& name : names) {
            if (name == QLatin1String("laser")) {
                presenter->digitalLaserView()->show();
                toMiddle(presenter->digitalLaserView());
            } else if (name == QLatin1String("spotlight")) {
                presenter->emphasizeView()->show();
                toMiddle(presenter->emphasizeView());
            } else if (name == QLatin1String("magnifier")) {
                presenter->zoomView()->show();
            } else if (name == QLatin1String("pen")) {
                presenter->screenAnnotation()->toShow(false);
                toMiddle(presenter->screenAnnotation());
            } else if (name == QLatin1String("pen1")) {
                presenter->screenAnnotation()->toShow(true);
                toMiddle(presenter->screenAnnotation());
            }
        }
    }

    template<typename Tool> static void toMiddle(Tool* tool)
    {
        tool->moveBy(-100000, -100000);
        tool->moveBy(200, 150);
    }

    // The tools now shown, in the order laser, spotlight, magnifier, pen; a
    // magnifier about to appear counts as shown.
    QString shownTools() const
    {
        QStringList out;
        if (presenter->digitalLaserView()->isVisible())
            out.append(QStringLiteral("laser"));
        if (presenter->emphasizeView()->isVisible())
            out.append(QStringLiteral("spotlight"));
        if (presenter->zoomView()->isVisible() || presenter->zoomView()->isShowPending())
            out.append(QStringLiteral("magnifier"));
        if (presenter->screenAnnotation()->isVisible())
            out.append(QStringLiteral("pen"));
        return out.join(QLatin1Char(','));
    }

    FakeDeviceManager devices;
    FakeMainWindowView view;
    std::unique_ptr<DataManager> settings;
    std::unique_ptr<MainWindowPresenter> presenter;
};
