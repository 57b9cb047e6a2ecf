#include "WindowActivation.h"

#include <QDebug>
#include <QGuiApplication>
#include <QList>
#include <QX11Info>

namespace {

// The toolkit takes the startup id out of the environment as it connects to
// the display, so it is read before any application object exists.
const QByteArray sStartupId = qgetenv("DESKTOP_STARTUP_ID");

// Startup ids end in "_TIME<launcher's event time>" by convention.
unsigned long timeOfStartupId(const QByteArray& id)
{
    const int at = id.lastIndexOf("_TIME");
    if (at < 0)
        return 0;
    bool ok = false;
    const unsigned long time = id.mid(at + 5).toULong(&ok);
    return ok ? time : 0;
}

class X11WindowActivation : public WindowActivation
{
public:
    QByteArray launchToken() override
    {
        if (!QX11Info::isPlatformX11())
            return QByteArray();
        // A startup id may hold spaces only by mistake; the token keeps one line.
        const QByteArray id = sStartupId.simplified().replace(' ', '_');
        unsigned long time = timeOfStartupId(id);
        if (time == 0)
            time = QX11Info::getTimestamp();
        if (time == 0)
            return QByteArray();
        QByteArray token = "time " + QByteArray::number(qulonglong(time));
        if (!id.isEmpty())
            token += " id " + id;
        return token;
    }

    bool adoptLaunch(const QByteArray& token, bool windowShowsNext) override
    {
        const QList<QByteArray> words = token.split(' ');
        bool ok = false;
        const unsigned long time = words.size() >= 2 && words[0] == "time" ? words[1].toULong(&ok) : 0;
        if (!ok || time == 0) {
            qDebug() << "window activation: no launch time in" << token.left(80);
            return false;
        }
        if (!QX11Info::isPlatformX11()) {
            qDebug() << "window activation: no X display";
            return false;
        }
        // Only moves the toolkit's times forward, never back.
        QX11Info::setAppTime(time);
        QX11Info::setAppUserTime(time);
        if (windowShowsNext && words.size() >= 4 && words[2] == "id")
            QX11Info::setNextStartupId(words[3]);
        return true;
    }
};

WindowActivation* sInstalled = nullptr;

} // namespace

WindowActivation* WindowActivation::instance()
{
    static X11WindowActivation real;
    return sInstalled ? sInstalled : &real;
}

void WindowActivation::setInstance(WindowActivation* activation)
{
    sInstalled = activation;
}
