// How the annotation's moves become strokes.

#include "OverlayTestKit.h"

#include <QtTest>

Q_DECLARE_METATYPE(QPainterPath::ElementType)

class TstScreenAnnotation : public QObject
{
    Q_OBJECT

private:
    // "M105,100 L110,100 ..." for the strokes' elements.
    static QString describe(const QPainterPath& path)
    {
        // Reads the path element by element, so a stray move or a doubled point shows up in the
        // comparison as well as a wrong line.
        QStringList parts;
        for (int i = 0; i < path.elementCount(); ++i) {
            const QPainterPath::Element e = path.elementAt(i);
            // Anything but a move or a line prints as C and fails the row, as no row expects one.
            const char* kind = e.isMoveTo() ? "M" : e.isLineTo() ? "L" : "C";
            parts << QStringLiteral("%1%2,%3").arg(QLatin1String(kind)).arg(e.x).arg(e.y);
        }
        return parts.join(QLatin1Char(' '));
    }

private slots:
    void strokes_data();
    void strokes();
    void hideClearsAndShowStartsEmpty();
};

void TstScreenAnnotation::strokes_data()
{
    // Steps: "show1"/"show0" (toShow drawing or not), "m<dx>,<dy>" (moveBy),
    // "mode1"/"mode0" (setMode), "clear", "hide". The cursor is at (100, 100).
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("strokes");
    QTest::addColumn<int>("mode");

    // The cursor goes 100, 105, 110; the first move only sets the start, so one line remains.
    QTest::newRow("first move starts the stroke") << "show1 m5,0 m5,0"
                                                  << "M105,100 L110,100" << 1;
    QTest::newRow("not drawing leaves no trace") << "show0 m5,0 m5,0 m-3,8"
                                                 << "" << 0;
    // Moves made while not drawing still carry the pen: 110 goes to 120 unseen, and the next drawn
    // move, to (120, 110), starts the new subpath.
    QTest::newRow("mode switch starts a new subpath") << "show1 m5,0 m5,0 mode0 m10,0 mode1 m0,10 m0,10"
                                                      << "M105,100 L110,100 M120,110 L120,120" << 1;
    // Mode 1 again drops the start at 105, which had no line yet, and the next move starts at 110.
    QTest::newRow("switching on again without a move in between") << "show1 m5,0 mode1 m5,0 m5,0"
                                                                  << "M110,100 L115,100" << 1;
    QTest::newRow("a move to the same point adds nothing") << "show1 m5,0 m0,0 m3,0"
                                                           << "M105,100 L108,100" << 1;
    // -200 is held at x = 0 and starts the stroke there; -5 leaves the pen in place and adds no
    // point.
    QTest::newRow("moves held at the edge add nothing") << "show1 m-200,0 m-5,0 m0,5"
                                                        << "M0,100 L0,105" << 1;
    QTest::newRow("drawing turned on later") << "show0 m5,0 mode1 m5,0 m0,5"
                                             << "M110,100 L110,105" << 1;
    // After a clear the next stroke starts at the pen, not at the window's corner.
    QTest::newRow("clear keeps drawing") << "show1 m5,0 m5,0 clear m1,0 m1,0"
                                         << "M111,100 L112,100" << 1;
    QTest::newRow("clear while not drawing") << "show1 m5,0 mode0 clear m1,0"
                                             << "" << 0;
}

void TstScreenAnnotation::strokes()
{
    QFETCH(QString, steps);
    QFETCH(QString, strokes);
    QFETCH(int, mode);

    TestDesk desk({ QRect(0, 0, 1920, 1080) }, 1.0, QPoint(100, 100));
    ScreenAnnotation pen;
    // Modes and moves both start with m, so the words are tried first and what is left is read as
    // a move.
    for (const QString& step : steps.split(QLatin1Char(' '))) {
        if (step.startsWith(QLatin1String("show"))) {
            pen.toShow(step.endsWith(QLatin1Char('1')));
        } else if (step.startsWith(QLatin1String("mode"))) {
            pen.setMode(step.right(1).toInt());
        } else if (step == QLatin1String("clear")) {
            pen.clear();
        } else {
            const QStringList d = step.mid(1).split(QLatin1Char(','));
            pen.moveBy(d[0].toInt(), d[1].toInt());
        }
    }
    QCOMPARE(describe(pen.strokes()), strokes);
    QCOMPARE(pen.mode(), mode);
    QVERIFY(pen.isVisible());
}

void TstScreenAnnotation::hideClearsAndShowStartsEmpty()
{
    TestDesk desk({ QRect(0, 0, 1920, 1080) }, 1.0, QPoint(100, 100));
    ScreenAnnotation pen;
    pen.toShow(true);
    pen.moveBy(5, 0);
    pen.moveBy(5, 0);
    pen.toHide();
    QVERIFY(!pen.isVisible());
    QVERIFY(pen.strokes().isEmpty());
    // Hidden, the pen rests 100 px beyond the far corner of the desk, 1920 + 100 and 1080 + 100,
    // while the cursor stays where the moves took it.
    QCOMPARE(pen.penPosition(), QPoint(2020, 1180));
    QCOMPARE(CursorPosition::testCursor(), QPoint(110, 100));

    // Moved while hidden, so the next stroke shows that toShow() starts from the cursor and not
    // from the old pen: 200 + 3 = 203 is its first point.
    CursorPosition::setTestCursor(QPoint(300, 200));
    pen.toShow(true);
    QVERIFY(pen.strokes().isEmpty());
    pen.moveBy(0, 3);
    pen.moveBy(0, 3);
    QCOMPARE(describe(pen.strokes()), QStringLiteral("M300,203 L300,206"));
}

QTEST_MAIN(TstScreenAnnotation)
#include "tst_screenannotation.moc"
