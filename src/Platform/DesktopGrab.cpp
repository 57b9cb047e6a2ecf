#include "DesktopGrab.h"

#include "X11Connection.h"

#include <QDebug>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>

namespace {
DesktopGrab::Source& testSource()
{
    static DesktopGrab::Source source;
    return source;
}

DesktopGrab::Method gLastMethod = DesktopGrab::Method::NotYet;

void detachSegment(void* address)
{
    shmdt(address);
}

// The segment's pixels in the toolkit's opaque 32-bit format, which the
// paint uses as it is: the image keeps the segment until its last user.
// Null where the server cannot do it, and the caller asks the plain way.
QImage grabShared(const QRect& native)
{
    if (qEnvironmentVariableIntValue("SLIDEWAND_NO_SHM") == 1)
        return QImage();
    X11Connection* x = X11Connection::instance();
    Display* display = x->display();
    if (!display || !XShmQueryExtension(display))
        return QImage();
    const int screen = DefaultScreen(display);
    Visual* visual = DefaultVisual(display, screen);
    const int depth = DefaultDepth(display, screen);
    const QRect root(0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen));
    // Pixels laid out as 0x00RRGGBB words in this machine's order, on the root only.
    if ((depth != 24 && depth != 32) || visual->red_mask != 0xff0000 || visual->green_mask != 0xff00
        || visual->blue_mask != 0xff || !root.contains(native))
        return QImage();

    XShmSegmentInfo segment {};
    XImage* image = XShmCreateImage(display, visual, unsigned(depth), ZPixmap, nullptr, &segment,
                                    unsigned(native.width()), unsigned(native.height()));
    if (!image)
        return QImage();
    const bool nativeOrder = (image->byte_order == LSBFirst) == (Q_BYTE_ORDER == Q_LITTLE_ENDIAN);
    if (image->bits_per_pixel != 32 || !nativeOrder) {
        XDestroyImage(image);
        return QImage();
    }
    const int bytesPerLine = image->bytes_per_line;
    segment.shmid = shmget(IPC_PRIVATE, size_t(bytesPerLine) * size_t(native.height()), IPC_CREAT | 0600);
    if (segment.shmid < 0) {
        XDestroyImage(image);
        return QImage();
    }
    void* address = shmat(segment.shmid, nullptr, 0);
    if (address == reinterpret_cast<void*>(-1)) {
        shmctl(segment.shmid, IPC_RMID, nullptr);
        XDestroyImage(image);
        return QImage();
    }
    segment.shmaddr = image->data = static_cast<char*>(address);
    segment.readOnly = False;
    x->syncErrors();
    bool ok = XShmAttach(display, &segment) && x->syncErrors() == 0;
    // Marked for removal now, so it goes once both sides have let go of it,
    // even if this process ends.
    shmctl(segment.shmid, IPC_RMID, nullptr);
    if (ok) {
        ok = XShmGetImage(display, RootWindow(display, screen), image, native.x(), native.y(), AllPlanes)
            && x->syncErrors() == 0;
        XShmDetach(display, &segment);
        x->syncErrors();
    }
    image->data = nullptr; // the segment is not Xlib's to free
    XDestroyImage(image);
    if (!ok) {
        shmdt(address);
        return QImage();
    }
    auto* bits = static_cast<uchar*>(address);
#ifdef MADV_POPULATE_WRITE
    // The server has just filled the pages; mapping them here in one call
    // costs less than a fault on each page in the loop below. An older
    // kernel refuses, and the loop takes the faults.
    madvise(bits, size_t(bytesPerLine) * size_t(native.height()), MADV_POPULATE_WRITE);
#endif
    // The server leaves the top byte of a 24-bit pixel undefined; the
    // format needs it opaque.
    for (int y = 0; y < native.height(); ++y) {
        quint32* line = reinterpret_cast<quint32*>(bits + size_t(y) * size_t(bytesPerLine));
        for (int i = 0; i < native.width(); ++i)
            line[i] |= 0xff000000u;
    }
    return QImage(bits, native.width(), native.height(), bytesPerLine, QImage::Format_RGB32, detachSegment,
                  address);
}
} // namespace

namespace DesktopGrab {

QPixmap grab(const QRect& area)
{
    if (testSource())
        return testSource()(area);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        qDebug() << "DesktopGrab::grab: no screen";
        return QPixmap();
    }
    const qreal ratio = screen->devicePixelRatio();
    const QRect native((QPointF(area.topLeft()) * ratio).toPoint(), (QSizeF(area.size()) * ratio).toSize());
    QImage shared = grabShared(native);
    if (!shared.isNull()) {
        gLastMethod = Method::SharedMemory;
        // Moved in, the pixmap takes the image as it is, without a copy.
        QPixmap picture = QPixmap::fromImage(std::move(shared));
        picture.setDevicePixelRatio(ratio);
        return picture;
    }
    gLastMethod = Method::Plain;
    QPixmap picture = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    if (picture.isNull())
        qDebug() << "DesktopGrab::grab failed for" << area;
    return picture;
}

Method lastMethod()
{
    return gLastMethod;
}

void setTestSource(Source source)
{
    testSource() = std::move(source);
}

void clearTestSource()
{
    testSource() = Source();
}

} // namespace DesktopGrab
