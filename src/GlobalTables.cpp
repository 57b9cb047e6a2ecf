/*
 * Holds the constant tables of presenter models and interface languages, and finds a model by
 * vendor and product id. The pointer returned leads into the global list, so callers must not
 * delete it.
 */
#include "GlobalTables.h"

// The ids stand in each row twice, as text and as numbers (vid_0615 and 0x0615), and have to
// change together.
const QList<DeviceModelInfo> gDeviceModels = {
    { QStringLiteral("vid_0615&pid_3000&mi_05"), QString(), QString(), 0x0615, 0x3000,
      QStringLiteral("071001"), QStringLiteral(":/res2/manual_tx100_zh.svg"),
      QStringLiteral(":/res2/manual_tx100_en.svg"), 1, 0 },
    { QStringLiteral("vid_0618&pid_3000&mi_05"), QString(), QString(), 0x0618, 0x3000,
      QStringLiteral("071002"), QStringLiteral(":/res2/manual_tx200_zh.svg"),
      QStringLiteral(":/res2/manual_tx200_en.svg"), 2, 0 },
    { QStringLiteral("vid_0211&pid_0001&mi_03"), QString(), QString(), 0x0211, 0x0001,
      QStringLiteral("071003"), QStringLiteral(":/res2/manual_tx300_zh_red.svg"),
      QStringLiteral(":/res2/manual_tx300_en_red.svg"), 3, 1 },
    { QStringLiteral("vid_0211&pid_0002&mi_03"), QStringLiteral("_dev_vid&020211_pid&0002"),
      QStringLiteral("&0&0004"), 0x0211, 0x0002, QStringLiteral("071004"),
      QStringLiteral(":/res2/manual_tx300_zh_red.svg"), QStringLiteral(":/res2/manual_tx300_en_red.svg"), 4,
      2 },
};

const LanguageInfo gLanguages[2] = {
    { 25, QStringLiteral("简体中文"), QStringLiteral("lang_Zh.qm") },
    { 31, QStringLiteral("Enlish"), QStringLiteral("lang_En.qm") },
};

const DeviceModelInfo* findDeviceModel(int vid, int pid)
{
    // Both ids must match, since rows share either one: 0x0211 with 0x0002 passes the third row
    // and returns the fourth.
    for (const DeviceModelInfo& row : gDeviceModels) {
        if (row.vid == vid && row.pid == pid)
            return &row;
    }
    return nullptr;
}
