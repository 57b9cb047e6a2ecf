#pragma once

#include <QList>
#include <QString>

// One supported presenter model and the identifiers it is recognised by.
struct DeviceModelInfo
{
    QString hardwareId;
    QString blePathPart1;
    QString blePathPart2;
    int vid;
    int pid;
    QString itemNumber;
    QString manualZh;
    QString manualEn;
    int productType;
    int subType;
};

struct LanguageInfo
{
    int language;
    QString name;
    QString qmFile;
};

extern const QList<DeviceModelInfo> gDeviceModels;
extern const LanguageInfo gLanguages[2];

// The row whose vendor and product ids match, or null.
const DeviceModelInfo* findDeviceModel(int vid, int pid);
