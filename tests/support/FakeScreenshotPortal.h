#pragma once

#include "ScreenshotPortal.h"

#include <QImage>
#include <QList>
#include <QSet>

// A screenshot portal that answers when the test says so.
//
//   FakeScreenshotPortal portal;      // used by every magnifier while it lives
//   zoom.show();
//   QTRY_COMPARE(portal.requests.size(), 1);
//   portal.answer(portal.requests.last(), picture);
class FakeScreenshotPortal : public ScreenshotPortal
{
public:
    FakeScreenshotPortal() { ScreenshotPortal::setTestPortal(this); }
    ~FakeScreenshotPortal() override { ScreenshotPortal::clearTestPortal(); }

    int request(const Limits& limits) override
    {
        if (!reachable)
            return 0;
        requests.append(++mLastId);
        lastLimits = limits;
        return mLastId;
    }
    void drop(int id) override { dropped.insert(id); }

    // The portal's answers; a dropped request's answer is not given, as the
    // real client does not.
    void answer(int id, const QImage& picture)
    {
        if (!dropped.contains(id))
            emit pictureTaken(id, picture);
    }
    void fail(int id, Failure why)
    {
        if (!dropped.contains(id))
            emit pictureFailed(id, why);
    }

    bool reachable = true; // false: as without a session bus
    QList<int> requests;
    QSet<int> dropped;
    Limits lastLimits;

private:
    int mLastId = 0;
};
