#include "WorkModeDialogBase.h"

#include "DataManager.h"
#include "DialogSupport.h"
#include "OverlayFrame.h"
#include "OverlayWindow.h"
#include "ScreenLayout.h"

#include <QLabel>
#include <QLayout>
#include <QTimer>

namespace {
int storedInt(const char* key)
{
    return DataManager::instance()->intValue(QLatin1String(key), 0);
}
} // namespace

WorkModeDialogBase::WorkModeDialogBase(QWidget* parent)
    : QWidget(parent)
{ }

WorkModeDialogBase::~WorkModeDialogBase() = default;

void WorkModeDialogBase::initNotice(QWidget* badge, QLabel* label)
{
    mBadge = badge;
    mLabel = label;
    // Not a popup: on X11 a popup grabs the pointer and keyboard of the whole
    // desktop, and a presenter's click or key press during that second would
    // be lost. The notice takes no focus and lets every click through.
    OverlayWindow::setUp(this, OverlayWindow::Input::PassThrough);
    keepProductTitle(this);

    // Lives as long as the notice, which is never deleted.
    mTimerClose = new QTimer;
    mTimerClose->setInterval(1000);
    mTimerClose->setSingleShot(true);
    connect(mTimerClose, &QTimer::timeout, this, &QWidget::close);
    hide();

    connect(DataManager::instance(), &DataManager::signalPropChanged, this,
            [this](const QString& key, const QVariant& value) {
                if (key == QLatin1String("ViewLanguage"))
                    applyLaserText(value.toInt());
            });
}

// The names are the same in every catalogue, so they are not translated.
void WorkModeDialogBase::applyLaserText(int language)
{
    if (language != 1) {
        mLabel->setText(QStringLiteral("物理激光"));
        return;
    }
    const int model = storedInt("productType");
    if (model == 3)
        mLabel->setText(QStringLiteral("Red Laser"));
    else if (model == 4)
        mLabel->setText(QStringLiteral("Green Laser"));
}

void WorkModeDialogBase::toShow()
{
    const QPoint pointer = OverlayFrame::cursorPosition();
    for (const QRect& screen : ScreenLayout::screenGeometries()) {
        if (!screen.contains(pointer))
            continue;
        setGeometry(screen);
        fitToDesktop();
        repaint();
        applyLaserText(storedInt("ViewLanguage"));
        show();
        mTimerClose->start();
    }
}

void WorkModeDialogBase::fitToDesktop()
{
    // Without compositing the see-through pixels around the badge would
    // black out the slide; only the badge may cover it then.
    // A hidden window places its badge only when shown; place it now.
    layout()->invalidate();
    layout()->activate();
    const QRect badge(mBadge->mapTo(this, QPoint(0, 0)), mBadge->size());
    OverlayWindow::cutUnlessComposited(this, QRegion(badge, QRegion::Ellipse));
}

void WorkModeDialogBase::retranslate()
{
    retranslateForm();
    applyLaserText(storedInt("ViewLanguage"));
}
