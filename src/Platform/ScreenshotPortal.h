#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

// The desktop's picture from xdg-desktop-portal's Screenshot interface, for
// sessions whose X server holds no pixels of the desktop (Xwayland) or that
// have no X server at all. The portal writes the picture to a file and
// answers with its URI; the answer is taken only as a local regular file of
// this user within the limits, read without following a link, and the file
// is removed, also when the picture is no longer wanted.
class ScreenshotPortal : public QObject
{
    Q_OBJECT
public:
    enum class Failure {
        NoPortal, // nothing answered: no portal, no backend, an error or a timeout
        Refused, // the user or the portal said no
        BadAnswer, // an answer that is no local picture within the limits
    };
    Q_ENUM(Failure)

    // The most a picture may have, in pixels each way and in file bytes.
    struct Limits
    {
        QSize pixels;
        qint64 bytes = 0;
    };
    // What a picture of an area of that size in native pixels may have: the
    // portal's picture may be in the outputs' own pixels, up to twice as many
    // each way as the X server counts; a stored picture has four bytes a
    // pixel at most, and some for its format.
    static Limits limitsFor(const QSize& nativeArea);

    explicit ScreenshotPortal(QObject* parent = nullptr)
        : QObject(parent)
    { }

    // Asks for a picture of the whole desktop, without asking the user to
    // pick an area. Returns the request's id, or 0 with a log line where it
    // cannot be asked (no session bus); the answer comes as pictureTaken or
    // pictureFailed with that id.
    virtual int request(const Limits& limits) = 0;
    // The picture of that request is no longer wanted: no signal comes for
    // it; a file it still brings is removed unread.
    virtual void drop(int id) = 0;

    // The portal the magnifier takes its picture from in this session: one
    // on the session bus where the X server has no pixels of the desktop,
    // else null (the X server's picture is taken).
    static ScreenshotPortal* forSession();
    // Tests: this one instead (null: as the session has it again).
    static void setTestPortal(ScreenshotPortal* portal);
    static void clearTestPortal();

    // A portal's answer file: the picture it holds, or a null image and the
    // reason in why. The file is removed when it is a regular file of this
    // user, whether or not its picture is taken; a link, a device or another
    // user's file stays as it is.
    static QImage takePicture(const QString& uri, const Limits& limits, QString* why);
    // The same checks and removal, without reading the picture.
    static void discardPicture(const QString& uri);

signals:
    void pictureTaken(int id, const QImage& picture);
    void pictureFailed(int id, ScreenshotPortal::Failure why);
};

// The portal client over D-Bus. busName names a QDBusConnection, "" the
// session bus; on a bus that is not connected every request fails at once
// (0, logged). A request the portal has not answered within timeoutMs fails
// as NoPortal: the time is for a user asked once whether to allow it.
ScreenshotPortal* createDBusScreenshotPortal(const QString& busName, int timeoutMs = 60000,
                                             QObject* parent = nullptr);
