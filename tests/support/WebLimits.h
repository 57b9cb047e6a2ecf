#pragma once

#include "HttpBase.h"

#include <QString>
#include <QStringList>

// The web client's limits shortened for one test, and every hook back at
// its default when the test ends, however it ends.
class WebLimits
{
public:
    WebLimits& stallMs(int ms)
    {
        HttpBase::setStallTimeoutMs(ms);
        return *this;
    }
    WebLimits& answerTimeMs(int ms)
    {
        HttpBase::setAnswerTimeLimitMs(ms);
        return *this;
    }
    WebLimits& lowSpeed(int bytesPerSecond, int seconds)
    {
        HttpBase::setLowSpeedLimit(bytesPerSecond, seconds);
        return *this;
    }
    WebLimits& resolve(const QStringList& entries)
    {
        HttpBase::setResolveOverrides(entries);
        return *this;
    }
    WebLimits& caFile(const QString& path)
    {
        HttpBase::setCaFile(path);
        return *this;
    }

    ~WebLimits()
    {
        HttpBase::setStallTimeoutMs(30000);
        HttpBase::setAnswerTimeLimitMs(60000);
        HttpBase::setLowSpeedLimit(1024, 60);
        HttpBase::setResolveOverrides({});
        HttpBase::setCaFile(QString());
    }
};
