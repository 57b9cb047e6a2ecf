/*
 * Tests the hook decisions as a plain state machine, without installing a hook. A sequence is
 * split into tokens, each event goes through HookLogic::step() with the flags the previous step
 * returned, and the signals and the swallow decision are written to a trace that is compared as
 * text.
 */
#include "HookLogic.h"

#include <QtTest>

// Sequences of events through the hook state machine, written as
//   c1 / c0      capture switched on / off
//   kd5B / ku5B  key down / up, virtual-key code in hex
//   md1 / mu1    mouse button down / up (1 left, 2 right, 3 middle, 4 other)
// and the trace they give: for each event its signals (K keyboard, S system
// key, M mouse: "K5B:1") followed by "x" when the event is kept from the system.
class TestHookLogic : public QObject
{
    Q_OBJECT
private:
    static QString run(const QString& events)
    {
        HookLogic::Flags flags;
        QStringList trace;
        for (const QString& token : events.split(' ', Qt::SkipEmptyParts)) {
            // Switching capture changes only this one flag and adds nothing to the trace. The
            // other flags stay, which the row that turns capture off during a held key depends on.
            if (token.startsWith('c')) {
                flags.captureSystemKey = token == "c1";
                continue;
            }
            const bool down = token.at(1) == 'd';
            const bool mouse = token.at(0) == 'm';
            // Key codes are read as hex, so 5B is 91; mouse button numbers are decimal.
            const int code = token.mid(2).toInt(nullptr, mouse ? 10 : 16);
            HookLogic::Event event;
            if (mouse)
                event = down ? HookLogic::Event::MouseDown : HookLogic::Event::MouseUp;
            else
                event = down ? HookLogic::Event::KeyDown : HookLogic::Event::KeyUp;
            const HookLogic::Step step = HookLogic::step(flags, event, code);
            // Without carrying the flags over, a repeated press would look like a first one.
            flags = step.flags;
            for (const HookLogic::Emission& e : step.emissions) {
                const char kind = e.signal == HookLogic::Emission::Mouse ? 'M'
                    : e.signal == HookLogic::Emission::Keyboard          ? 'K'
                                                                         : 'S';
                trace << QStringLiteral("%1%2:%3").arg(kind).arg(e.key, 0, 16).arg(e.status).toUpper();
            }
            if (step.swallow)
                trace << "x";
        }
        return trace.join(' ');
    }

private slots:
    void sequences_data()
    {
        QTest::addColumn<QString>("events");
        QTest::addColumn<QString>("trace");
        QTest::newRow("left win, capture on") << "c1 kd5B ku5B"
                                              << "K5B:1 S5B:1 x K5B:0 S5B:0 x";
        QTest::newRow("right win, capture on") << "c1 kd5C ku5C"
                                               << "K5C:1 S5C:1 x K5C:0 S5C:0 x";
        // Repeats are still swallowed and reported as K, but S comes only with the first press.
        QTest::newRow("held win reports its press once") << "c1 kd5B kd5B kd5B ku5B"
                                                         << "K5B:1 S5B:1 x K5B:1 x K5B:1 x K5B:0 S5B:0 x";
        // Both keys share one held state: the second press gives no S, the first release ends the
        // state, and the second release has no S left to give.
        QTest::newRow("second win while the first is held") << "c1 kd5B kd5C ku5B ku5C"
                                                            << "K5B:1 S5B:1 x K5C:1 x K5B:0 S5B:0 x K5C:0 x";
        // The release without capture passes through and leaves the held state set. The next press
        // therefore counts as a repeat and gives no S, and its release finally does.
        QTest::newRow("capture off while held keeps the flag") << "c1 kd5B c0 ku5B c1 kd5B ku5B"
                                                               << "K5B:1 S5B:1 x K5B:0 K5B:1 x K5B:0 S5B:0 x";
        // With no press before it the release is still swallowed, but no S is given.
        QTest::newRow("stray release with capture on") << "c1 ku5C"
                                                       << "K5C:0 x";
        QTest::newRow("win keys pass without capture") << "kd5B ku5B kd5C"
                                                       << "K5B:1 K5B:0 K5C:1";
        QTest::newRow("other keys pass under capture") << "c1 kd41 ku41 kdA0"
                                                       << "K41:1 K41:0 KA0:1";
        QTest::newRow("link notices") << "kd86 ku86 kd87 ku87"
                                      << "K86:1 K86:0 K87:1 K87:0";
        QTest::newRow("unmapped key is still reported") << "kdFF kuFF"
                                                        << "KFF:1 KFF:0";
        QTest::newRow("VK_PACKET is ignored") << "c1 kdE7 kuE7"
                                              << "";
        QTest::newRow("left and right buttons") << "md1 mu1 md2 mu2"
                                                << "M1:1 M1:0 M2:1 M2:0";
        QTest::newRow("middle and other buttons say nothing") << "md3 mu3 md4 mu4"
                                                              << "";
        QTest::newRow("mouse is never kept") << "c1 md1 kd5B md2"
                                             << "M1:1 K5B:1 S5B:1 x M2:1";
    }
    void sequences()
    {
        QFETCH(QString, events);
        QFETCH(QString, trace);
        QCOMPARE(run(events), trace);
    }
};

// step() is called directly and needs no event loop, so no application object is created.
QTEST_APPLESS_MAIN(TestHookLogic)
#include "tst_hooklogic.moc"
