/*
 * Asks the desktop portal for a screenshot over D-Bus and turns the file it answers with into a
 * QImage. forSession settles once whether the session needs that and hands out one shared client.
 * request files an Open record under a new id; onResponded or onFailed takes the record out again
 * and emits at most one signal for it. A reply's URI goes through localPath and
 * openOwnRegularFile, and the later checks use the open descriptor, not the path. Once that open
 * has succeeded, takePicture and discardPicture both try to remove the file, whatever else
 * happens.
 */
#include "ScreenshotPortal.h"

#include "PortalRequest.h"
#include "X11Connection.h"

#include <QBuffer>
#include <QDBusConnection>
#include <QDebug>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QImageReader>
#include <QScreen>
#include <QUrl>

#include <X11/Xlib.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Borrowed, not owned: while it is set, forSession returns it without looking at the session.
ScreenshotPortal* sTestPortal = nullptr;

// Xwayland's root window holds no pixels of the desktop: GetImage on it
// fails or gives black. It names its outputs XWAYLAND0, XWAYLAND1, ...;
// since version 23 it also has an extension of that name.
bool serverIsXwayland()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (const QScreen* screen : screens) {
        if (screen->name().startsWith(QLatin1String("XWAYLAND")))
            return true;
    }
    // Reached when no screen has the telling name; the extension query then decides.
    Display* display = X11Connection::instance()->display();
    if (!display)
        return false;
    int opcode = 0, event = 0, error = 0;
    return XQueryExtension(display, "XWAYLAND", &opcode, &event, &error);
}

bool sessionNeedsPortal()
{
    // Worked out on the first call and kept for the life of the process, so that call has to come
    // once the application object exists and its platform name and screens are known.
    static const bool needs = [] {
        const bool wayland = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
        const bool xwayland = !wayland && serverIsXwayland();
        if (wayland || xwayland)
            qDebug() << "ScreenshotPortal: the desktop's picture comes from the desktop portal ("
                     << (wayland ? "Wayland platform" : "Xwayland") << ")";
        return wayland || xwayland;
    }();
    return needs;
}

// An open file that closes itself.
struct Fd
{
    // Negative when the open failed; the destructor then does nothing.
    int fd;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// The answer's file, if the URI names one that may be read: an absolute
// path of a local file:// URI, nothing else in it.
QString localPath(const QString& uri, QString* why)
{
    // Strict mode refuses a malformed URI, where the tolerant mode would repair it into some other
    // path.
    const QUrl url(uri, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("file")) {
        *why = QStringLiteral("not a file URI: %1").arg(uri.left(200));
        return QString();
    }
    if (!url.host().isEmpty() && url.host() != QLatin1String("localhost")) {
        *why = QStringLiteral("a file on another host: %1").arg(url.host());
        return QString();
    }
    if (url.hasQuery() || url.hasFragment()) {
        *why = QStringLiteral("a file URI with more than a path");
        return QString();
    }
    // Decoded only after the query and fragment test, so an encoded mark stays part of the name:
    // /tmp/a%23b.png becomes /tmp/a#b.png.
    const QString path = url.path(QUrl::FullyDecoded);
    // A NUL in the path would end the C string early, and open would see only the part before it.
    if (!path.startsWith(QLatin1Char('/')) || path.contains(QChar(0))) {
        *why = QStringLiteral("not an absolute path: %1").arg(path.left(200));
        return QString();
    }
    return path;
}

// Opens the path without following a link, without blocking on a pipe and
// without making a terminal the controlling one; keeps the file only when it
// is a regular file of this user. The stat is of the file that is open.
int openOwnRegularFile(const QByteArray& path, struct stat* info, QString* why)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    // O_NOFOLLOW makes open fail with ELOOP when the last component is a link, hence the separate
    // reason.
    if (fd < 0) {
        *why = errno == ELOOP ? QStringLiteral("a symbolic link")
                              : QStringLiteral("cannot open it: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        return -1;
    }
    // A successful open is not enough: a directory can be opened read-only too.
    if (fstat(fd, info) != 0 || !S_ISREG(info->st_mode)) {
        *why = QStringLiteral("not a regular file");
        ::close(fd);
        return -1;
    }
    if (info->st_uid != geteuid()) {
        *why = QStringLiteral("a file of another user");
        ::close(fd);
        return -1;
    }
    // The caller now owns the descriptor, and info identifies the file for removeOpened.
    return fd;
}

// Removes the path only while it still names the file that was opened.
void removeOpened(const QByteArray& path, const struct stat& opened)
{
    // Device and inode together identify a file. lstat looks at a link itself, so a link put in
    // the file's place does not match.
    struct stat now;
    if (lstat(path.constData(), &now) == 0 && now.st_dev == opened.st_dev && now.st_ino == opened.st_ino)
        ::unlink(path.constData());
}

bool readAll(int fd, qint64 size, QByteArray* data)
{
    // The size has to fit an int; takePicture checks that before it calls.
    data->resize(int(size));
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, data->data() + done, size_t(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        // An error and an early end of file both leave done below size, so the result is false.
        if (n <= 0)
            break;
        done += n;
    }
    data->resize(int(done));
    // A file that grew while read is not a finished picture.
    char more;
    // An empty file passes with no data; the format check in takePicture then refuses it.
    return done == size && ::read(fd, &more, 1) == 0;
}

// Runs each request as its own PortalRequest, with a record in mOpen until the answer. Ids start
// at 1, which leaves 0 free to mean that the request could not be started.
class DBusScreenshotPortal : public ScreenshotPortal
{
public:
    DBusScreenshotPortal(const QDBusConnection& bus, int timeoutMs, QObject* parent)
        : ScreenshotPortal(parent)
        , mBus(bus)
        , mTimeoutMs(timeoutMs)
    { }

    int request(const Limits& limits) override
    {
        auto* call = new PortalRequest(mBus, this);
        const int id = ++mLastId;
        // The id is captured because the signals do not carry it; with this as context the
        // connection ends when the portal is destroyed.
        connect(call, &PortalRequest::responded, this,
                [this, id](uint response, const QVariantMap& results) { onResponded(id, response, results); });
        connect(call, &PortalRequest::failed, this, [this, id](const QString& why) { onFailed(id, why); });
        QVariantMap options;
        options.insert(QStringLiteral("interactive"), false);
        options.insert(QStringLiteral("modal"), false);
        // No parent window: the magnifier is not up yet.
        if (!call->start(QStringLiteral("org.freedesktop.portal.Screenshot"), QStringLiteral("Screenshot"),
                         { QString() }, options, mTimeoutMs)) {
            // Not in mOpen yet, so nothing else refers to the call.
            delete call;
            return 0;
        }
        mOpen.insert(id, { call, limits, true });
        return id;
    }

    void drop(int id) override
    {
        // Still listened to, so that a file it brings is removed.
        auto it = mOpen.find(id);
        // An id that is unknown or already answered is ignored.
        if (it != mOpen.end())
            it->wanted = false;
    }

private:
    struct Open
    {
        PortalRequest* call;
        Limits limits;
        bool wanted;
    };

    void onResponded(int id, uint response, const QVariantMap& results)
    {
        // Taken out before any signal is emitted, so a slot may call request or drop. For an
        // unknown id take gives a zeroed record, whose null call ends the method.
        const Open open = mOpen.take(id);
        if (!open.call)
            return;
        // Not a plain delete: this runs inside a signal of that very object.
        open.call->deleteLater();
        const QString uri = results.value(QStringLiteral("uri")).toString();
        if (!open.wanted) {
            // An unwanted answer may still have left a file behind, which nobody else here would
            // remove.
            if (response == 0 && !uri.isEmpty())
                discardPicture(uri);
            return;
        }
        if (response != 0) {
            qDebug() << "ScreenshotPortal: the desktop's picture was refused, response" << response;
            emit pictureFailed(id, Failure::Refused);
            return;
        }
        QString why;
        const QImage picture = takePicture(uri, open.limits, &why);
        if (picture.isNull()) {
            qDebug() << "ScreenshotPortal: the portal's picture is not taken:" << why;
            emit pictureFailed(id, Failure::BadAnswer);
            return;
        }
        emit pictureTaken(id, picture);
    }

    void onFailed(int id, const QString& why)
    {
        const Open open = mOpen.take(id);
        if (!open.call)
            return;
        open.call->deleteLater();
        qDebug() << "ScreenshotPortal: no portal answered:" << why;
        // A dropped request is logged, but its caller hears nothing.
        if (open.wanted)
            emit pictureFailed(id, Failure::NoPortal);
    }

    QDBusConnection mBus;
    int mTimeoutMs;
    int mLastId = 0;
    QHash<int, Open> mOpen;
};

} // namespace

ScreenshotPortal::Limits ScreenshotPortal::limitsFor(const QSize& nativeArea)
{
    Limits limits;
    // 1920x1080 gives 3840x2160 pixels and 33177600 + 1048576 = 34226176 bytes. An empty area
    // counts as 1x1 and so allows 2x2. The largest, 32768x32768, needs 2^32 bytes for its pixels,
    // hence the 64-bit product.
    limits.pixels = QSize(qBound(1, nativeArea.width(), 16384) * 2, qBound(1, nativeArea.height(), 16384) * 2);
    limits.bytes = qint64(limits.pixels.width()) * limits.pixels.height() * 4 + (qint64(1) << 20);
    return limits;
}

ScreenshotPortal* ScreenshotPortal::forSession()
{
    // Comes first, so that a test's portal does not settle the session's cached answer.
    if (sTestPortal)
        return sTestPortal;
    if (!sessionNeedsPortal())
        return nullptr;
    // Made on first need and without a parent, so it lives until the process ends; callers do not
    // own it.
    static ScreenshotPortal* const sPortal = createDBusScreenshotPortal(QString());
    return sPortal;
}

void ScreenshotPortal::setTestPortal(ScreenshotPortal* portal)
{
    sTestPortal = portal;
}

void ScreenshotPortal::clearTestPortal()
{
    sTestPortal = nullptr;
}

QImage ScreenshotPortal::takePicture(const QString& uri, const Limits& limits, QString* why)
{
    QString reason;
    // The helpers write to why unchecked, so a null one is replaced by a local string.
    if (!why)
        why = &reason;
    const QString path = localPath(uri, why);
    if (path.isEmpty())
        return QImage();
    const QByteArray native = QFile::encodeName(path);
    struct stat info;
    // Declared before the removal guard and so closed after it has run: while the descriptor is
    // open, the inode number cannot pass to another file and mislead removeOpened.
    const Fd fd { openOwnRegularFile(native, &info, why) };
    if (fd.fd < 0)
        return QImage();
    // Ours from here on: it goes whatever it holds.
    struct Remove
    {
        const QByteArray& path;
        const struct stat& info;
        ~Remove() { removeOpened(path, info); }
    } remove { native, info };

    // limits.bytes can exceed 4 GiB for a huge area, so the INT_MAX test is needed as well to keep
    // the int casts in readAll exact.
    if (qint64(info.st_size) > limits.bytes || qint64(info.st_size) > qint64(INT_MAX) - 1) {
        *why = QStringLiteral("a file of %1 bytes, more than %2").arg(qint64(info.st_size)).arg(limits.bytes);
        return QImage();
    }
    QByteArray data;
    if (!readAll(fd.fd, qint64(info.st_size), &data)) {
        *why = QStringLiteral("the file changed while it was read");
        return QImage();
    }
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The content decides the format, and just two formats are let through to a decoder.
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    if (format != "png" && format != "jpeg") {
        *why = QStringLiteral("not a PNG or JPEG picture");
        return QImage();
    }
    // Asked before read, so an oversized picture is refused before its pixels are decoded.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > limits.pixels.width() || size.height() > limits.pixels.height()) {
        *why = QStringLiteral("a picture of %1x%2 pixels, more than %3x%4")
                   .arg(size.width())
                   .arg(size.height())
                   .arg(limits.pixels.width())
                   .arg(limits.pixels.height());
        return QImage();
    }
    QImage picture = reader.read();
    if (picture.isNull())
        *why = QStringLiteral("the picture cannot be read: %1").arg(reader.errorString());
    return picture;
}

void ScreenshotPortal::discardPicture(const QString& uri)
{
    QString why;
    const QString path = localPath(uri, &why);
    if (path.isEmpty())
        return;
    const QByteArray native = QFile::encodeName(path);
    struct stat info;
    // Stays open until removeOpened is done, for the same reason as in takePicture.
    const Fd fd { openOwnRegularFile(native, &info, &why) };
    if (fd.fd >= 0)
        removeOpened(native, info);
}

ScreenshotPortal* createDBusScreenshotPortal(const QString& busName, int timeoutMs, QObject* parent)
{
    const QDBusConnection bus = busName.isEmpty() ? QDBusConnection::sessionBus() : QDBusConnection(busName);
    return new DBusScreenshotPortal(bus, timeoutMs, parent);
}
