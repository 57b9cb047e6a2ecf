// A program that links the device layer but no HID backend (benchmarks, fuzz
// targets): the library must fail cleanly instead of calling into nothing.

#include "HidApi.h"

#include <QtTest>

class TestHidNoBackend : public QObject
{
    Q_OBJECT

private slots:
    void failsCleanly()
    {
        QCOMPARE(hid_init(), -1);
        QVERIFY(!hid_enumerate(0, 0));
        QVERIFY(!hid_open_path("/dev/hidraw0"));
        QVERIFY(!hid_open(0x0615, 0x3000, nullptr));
        QCOMPARE(hid_exit(), 0);
    }
};

QTEST_APPLESS_MAIN(TestHidNoBackend)
#include "tst_hid_nobackend.moc"
