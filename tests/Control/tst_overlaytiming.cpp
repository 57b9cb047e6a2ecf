#include <QtTest>
class TstOverlayTiming : public QObject { Q_OBJECT private slots: void todo() {} };
QTEST_MAIN(TstOverlayTiming)
#include "tst_overlaytiming.moc"
