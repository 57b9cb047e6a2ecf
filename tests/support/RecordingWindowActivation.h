#pragma once

#include "WindowActivation.h"

#include <QByteArrayList>

#include <functional>

// Hands out a chosen launch token and records the tokens adopted, instead
// of asking the X server.
//   RecordingWindowActivation activation("time 42");
//   WindowActivation::setInstance(&activation);
//   ... activation.adopted == { "time 42" }, and activation.finished the
//   same once the window is up for it
class RecordingWindowActivation : public WindowActivation
{
public:
    explicit RecordingWindowActivation(QByteArray token = QByteArray())
        : token(std::move(token))
    { }

    QByteArray launchToken() override { return token; }
    bool adoptLaunch(const QByteArray& launch, bool /*windowShowsNext*/) override
    {
        adopted.append(launch);
        if (onAdopt)
            onAdopt(launch);
        return true;
    }
    bool finishLaunch(const QByteArray& launch) override
    {
        finished.append(launch);
        if (onFinish)
            onFinish(launch);
        return true;
    }

    bool mapAgain(QWindow* /*window*/) override
    {
        ++mappedAgain;
        return true;
    }

    bool focusIsHere(bool* here) override
    {
        *here = focusHere;
        return true;
    }

    QByteArray token;
    bool focusHere = true;
    QByteArrayList adopted;
    int mappedAgain = 0;
    QByteArrayList finished;
    std::function<void(const QByteArray&)> onAdopt;
    std::function<void(const QByteArray&)> onFinish;
};
