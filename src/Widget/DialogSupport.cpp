#include "DialogSupport.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace {
QPoint globalPixel(const QMouseEvent* event)
{
    return event->screenPos().toPoint();
}

const char kProductTitle[] = "Slidewand";
const char kKeeperName[] = "productTitleKeeper";

// Lives as a child of its window and puts the title back whenever anything
// else is set; setting it again from here ends the round, as the title then
// already reads right.
class ProductTitle : public QObject
{
public:
    explicit ProductTitle(QWidget* window)
        : QObject(window)
        , mWindow(window)
    {
        setObjectName(QLatin1String(kKeeperName));
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == mWindow && event->type() == QEvent::WindowTitleChange
            && mWindow->windowTitle() != QLatin1String(kProductTitle))
            mWindow->setWindowTitle(QLatin1String(kProductTitle));
        return false;
    }

private:
    QWidget* const mWindow;
};
} // namespace

void keepProductTitle(QWidget* window)
{
    if (!window->findChild<QObject*>(QLatin1String(kKeeperName), Qt::FindDirectChildrenOnly))
        new ProductTitle(window);
    window->setWindowTitle(QLatin1String(kProductTitle));
}

void belongToWindow(QWidget* dialog, QWidget* owner)
{
    QWindow* ownerWindow = owner ? owner->window()->windowHandle() : nullptr;
    if (!dialog || !ownerWindow)
        return;
    // The toolkit hands the owner to the window manager when it maps the
    // dialog, so the native window has to exist before the show.
    dialog->winId();
    if (QWindow* window = dialog->windowHandle())
        window->setTransientParent(ownerWindow);
}

void WindowDrag::press(const QMouseEvent* event)
{
    mLast = globalPixel(event);
    mDragging = true;
}

void WindowDrag::moveBy(QWidget* window, const QMouseEvent* event)
{
    const QPoint now = globalPixel(event);
    window->move(window->pos() + (now - mLast));
    mLast = now;
}

void WindowDrag::move(QWidget* window, const QMouseEvent* event)
{
    if (mDragging)
        moveBy(window, event);
}

void WindowDrag::release(QWidget* window, const QMouseEvent* event)
{
    if (!mDragging)
        return;
    moveBy(window, event);
    mDragging = false;
}
