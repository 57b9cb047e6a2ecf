#pragma once

#include <QObject>

// The start-at-login switch: on while our autostart entry starts this very
// executable.
class AppAutoRunUtils : public QObject
{
    Q_OBJECT
public:
    static AppAutoRunUtils* instance();

    bool isAutoRun();
    // Whether the entry now matches the request.
    bool setAutoRun(bool on);

signals:
    void signalChangeAutoRun(bool on);

private:
    using QObject::QObject;
};
