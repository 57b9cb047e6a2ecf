#include <QtTest>
class TstScreenAnnotation : public QObject { Q_OBJECT private slots: void todo() {} };
QTEST_MAIN(TstScreenAnnotation)
#include "tst_screenannotation.moc"
