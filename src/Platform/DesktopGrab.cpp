#include "DesktopGrab.h"

#include "X11Connection.h"

#include <QDebug>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>

#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <xcb/xcb.h>

#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>

#include <cstdlib>
#include <vector>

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

// The grab paths below write the toolkit's opaque 32-bit format in place:
// 0x00RRGGBB words in this machine's order, from the root window only.
bool rootIsRgb32(Display* display, const QRect& native)
{
    const int screen = DefaultScreen(display);
    const Visual* visual = DefaultVisual(display, screen);
    const int depth = DefaultDepth(display, screen);
    // Asked each time: Xlib keeps the root's size from when it connected,
    // and a change of screens at run time changes it.
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, RootWindow(display, screen), &attributes))
        return false;
    const QRect root(0, 0, attributes.width, attributes.height);
    return (depth == 24 || depth == 32) && visual->red_mask == 0xff0000 && visual->green_mask == 0xff00
        && visual->blue_mask == 0xff && root.contains(native);
}

QByteArray grabChoice()
{
    return qgetenv("SLIDEWAND_GRAB");
}

// Anonymous memory aligned to the large page size, given back with the picture.
struct PageRun
{
    void* base;
    size_t length;
};

void unmapRun(void* info)
{
    auto* run = static_cast<PageRun*>(info);
    munmap(run->base, run->length);
    delete run;
}

constexpr size_t kLargePage = size_t(2) << 20;
// Each strip's reply is a block of its own from the C library; under this
// size the allocator serves it from the heap and reuses one block for every
// strip, instead of mapping fresh pages each time.
constexpr size_t kStripBytes = 120 * 1024;

// Every page fault has a fixed cost, and a full-screen picture in 4 KiB
// pages takes thousands of them, in 2 MiB pages a handful: the replies are
// copied into large pages as they come, with the top byte set on the way.
// Shared memory has no large pages on most systems and takes each fault
// twice, once in the server and once here.
QImage grabStreamed(const QRect& native, bool* refused)
{
    X11Connection* x = X11Connection::instance();
    Display* display = x->display();
    if (!display || !rootIsRgb32(display, native))
        return QImage();
    const bool nativeOrder = (ImageByteOrder(display) == LSBFirst) == (Q_BYTE_ORDER == Q_LITTLE_ENDIAN);
    if (!nativeOrder)
        return QImage();
    xcb_connection_t* connection = XGetXCBConnection(display);
    if (!connection)
        return QImage();

    const size_t bytesPerLine = size_t(native.width()) * 4;
    const size_t bytes = bytesPerLine * size_t(native.height());
    const size_t length = bytes + kLargePage;
    void* base = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) {
        qDebug() << "DesktopGrab: no memory for a picture of" << native.size();
        return QImage();
    }
    auto* bits
        = reinterpret_cast<uchar*>((reinterpret_cast<quintptr>(base) + kLargePage - 1) & ~(kLargePage - 1));
    madvise(bits, bytes, MADV_HUGEPAGE);

    // All requests go out at once; the server answers the next strip while
    // this side copies the last one.
    const int rowsPerStrip = int(qMax<size_t>(1, kStripBytes / bytesPerLine));
    const xcb_window_t root = xcb_window_t(RootWindow(display, DefaultScreen(display)));
    std::vector<xcb_get_image_cookie_t> strips;
    for (int y = 0; y < native.height(); y += rowsPerStrip) {
        const int rows = qMin(rowsPerStrip, native.height() - y);
        strips.push_back(xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, int16_t(native.x()),
                                       int16_t(native.y() + y), uint16_t(native.width()), uint16_t(rows),
                                       ~0u));
    }
    xcb_flush(connection);
    bool ok = true;
    for (size_t i = 0; i < strips.size(); ++i) {
        // Every reply is taken, also after a failed one, so none is left queued.
        xcb_generic_error_t* error = nullptr;
        xcb_get_image_reply_t* reply = xcb_get_image_reply(connection, strips[i], &error);
        const int y = int(i) * rowsPerStrip;
        const size_t stripBytes = size_t(qMin(rowsPerStrip, native.height() - y)) * bytesPerLine;
        if (ok && reply && size_t(xcb_get_image_data_length(reply)) == stripBytes) {
            const auto* from = reinterpret_cast<const quint32*>(xcb_get_image_data(reply));
            auto* to = reinterpret_cast<quint32*>(bits + size_t(y) * bytesPerLine);
            // The server leaves the top byte of a 24-bit pixel undefined;
            // the format needs it opaque.
            for (size_t n = 0; n < stripBytes / 4; ++n)
                to[n] = from[n] | 0xff000000u;
        } else {
            ok = false;
        }
        free(reply);
        free(error);
    }
    // Events that came in with the replies wait in the connection's queue,
    // where the socket no longer announces them.
    x->syncErrors();
    if (!ok) {
        munmap(base, length);
        qDebug() << "DesktopGrab: the server did not send the picture of" << native;
        *refused = true;
        return QImage();
    }
    return QImage(bits, native.width(), native.height(), int(bytesPerLine), QImage::Format_RGB32, unmapRun,
                  new PageRun { base, length });
}

// Whether the server answers an image request for the root with an error,
// asked for one pixel: Xwayland does, and gives undefined (black) pixels
// through shared memory and the toolkit's copy of the root without a word.
bool rootImageRefused(const QRect& native)
{
    Display* display = X11Connection::instance()->display();
    xcb_connection_t* connection = display ? XGetXCBConnection(display) : nullptr;
    if (!connection)
        return false;
    const xcb_window_t root = xcb_window_t(RootWindow(display, DefaultScreen(display)));
    xcb_generic_error_t* error = nullptr;
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        connection,
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, int16_t(native.x()), int16_t(native.y()), 1, 1,
                      ~0u),
        &error);
    const bool refused = !reply && error;
    free(reply);
    free(error);
    return refused;
}

// The segment's pixels in the toolkit's opaque 32-bit format, which the
// paint uses as it is: the image keeps the segment until its last user.
// Null where the server cannot do it, and the caller asks the plain way.
QImage grabShared(const QRect& native, bool* refused)
{
    X11Connection* x = X11Connection::instance();
    Display* display = x->display();
    if (!display || !XShmQueryExtension(display) || !rootIsRgb32(display, native))
        return QImage();
    const int screen = DefaultScreen(display);
    Visual* visual = DefaultVisual(display, screen);
    const int depth = DefaultDepth(display, screen);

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
        *refused = !ok;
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
    const QByteArray choice = grabChoice();
    QImage image;
    // A server that answers the root's image request with an error has no
    // picture to give (Xwayland keeps none of the desktop): the toolkit's
    // request would copy the root's undefined, black pixels instead.
    bool refused = false;
    if (choice.isEmpty() && largePagesOnRequest()) {
        image = grabStreamed(native, &refused);
        gLastMethod = Method::Streamed;
    } else if (QRect(QPoint(0, 0), screen->geometry().size() * ratio).contains(native.topLeft())
               && rootImageRefused(native)) {
        qDebug() << "DesktopGrab: the server did not send the picture of" << native;
        refused = true;
    }
    if (image.isNull() && !refused && choice != "plain") {
        image = grabShared(native, &refused);
        gLastMethod = Method::SharedMemory;
        if (refused)
            qDebug() << "DesktopGrab: the server did not send the picture of" << native << "(shared memory)";
    }
    if (refused) {
        gLastMethod = Method::Refused;
        return QPixmap();
    }
    if (!image.isNull()) {
        // Moved in, the pixmap takes the image as it is, without a copy.
        QPixmap picture = QPixmap::fromImage(std::move(image));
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

bool largePagesOnRequest()
{
    static const bool offered = [] {
        QFile mode(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
        if (!mode.open(QIODevice::ReadOnly))
            return false;
        const QByteArray chosen = mode.readAll();
        return chosen.contains("[always]") || chosen.contains("[madvise]");
    }();
    return offered;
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
