#include "DataManager.h"

#include "AppPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSettings>

#include <climits>
#include <cmath>

namespace {
const QString kGroup = QStringLiteral("config");

struct NumberRange
{
    const char* key;
    double lowest;
    double highest;
};

// Every numeric setting a reader takes from the file, with the values the
// program itself can store. A hand-edited or damaged file must not carry a
// size, an alpha or a factor into arithmetic that was never meant for it.
const NumberRange kRanges[] = {
    { "SelectDeviceType", 0, 4 }, // 0: no model picked yet
    { "productType", 0, 4 },
    { "ViewLanguage", 0, 1 },
    { "S5Click", 0, 2 }, // button-function codes
    { "S5LongPress", 0, 2 },
    { "S6Click", 0, 2 },
    { "S6LongPress", 0, 2 },
    { "SplotlightTranspa", 0, 255 },
    { "SplotlightRegionSize", 50, 500 },
    { "MagnifierMutli", 1.5, 5 },
    { "MagnifierRegionSize", 50, 500 },
    { "MagnifierTranspa", 0, 255 },
    { "DigitalLaserRegionSize", 8, 36 },
    { "CountdownTime", 1, 999 }, // minutes, as the countdown field admits them
    { "MouseResolution", 0, 16 }, // the pointer speed slider's steps
};
} // namespace

DataManager* DataManager::instance()
{
    static DataManager* const store = new DataManager(AppPaths::settingsFile());
    return store;
}

DataManager::DataManager(const QString& filePath, QObject* parent)
    : QObject(parent)
    , mFilePath(filePath)
{
    QDir().mkpath(QFileInfo(mFilePath).absolutePath());
    QSettings file(mFilePath, QSettings::IniFormat);
    file.beginGroup(kGroup);
    const QStringList keys = file.allKeys();
    for (const QString& key : keys)
        mCache.insert(key, file.value(key));
    file.endGroup();
}

QVariant DataManager::value(const QString& key) const
{
    QMutexLocker lock(&mMutex);
    return mCache.value(key);
}

QVariant DataManager::value(const QString& key, const QVariant& defaultValue) const
{
    QMutexLocker lock(&mMutex);
    return mCache.value(key, defaultValue);
}

bool DataManager::rangeOf(const QString& key, double* lowest, double* highest)
{
    for (const NumberRange& range : kRanges) {
        if (key == QLatin1String(range.key)) {
            *lowest = range.lowest;
            *highest = range.highest;
            return true;
        }
    }
    return false;
}

bool DataManager::storedNumber(const QString& key, double* number) const
{
    const QVariant stored = value(key);
    if (!stored.isValid())
        return false;
    bool ok = false;
    const double d = stored.toDouble(&ok);
    if (!ok || std::isnan(d))
        return false;
    *number = d;
    return true;
}

double DataManager::doubleValue(const QString& key, double defaultValue) const
{
    double number = 0;
    if (!storedNumber(key, &number))
        return defaultValue;
    double lowest = -HUGE_VAL;
    double highest = HUGE_VAL;
    if (!rangeOf(key, &lowest, &highest) && !std::isfinite(number))
        return defaultValue;
    return qBound(lowest, number, highest);
}

int DataManager::intValue(const QString& key, int defaultValue) const
{
    double number = 0;
    if (!storedNumber(key, &number))
        return defaultValue;
    double lowest = INT_MIN;
    double highest = INT_MAX;
    rangeOf(key, &lowest, &highest);
    // Bounded first: only a number an int can hold is converted.
    return static_cast<int>(std::trunc(qBound(lowest, number, highest)));
}

QMap<QString, QVariant> DataManager::values() const
{
    QMutexLocker lock(&mMutex);
    return mCache;
}

// Caller holds mMutex. The framework's comparison converts the new value to
// the cached value's type, so "155" from the file equals 155.
bool DataManager::differs(const QString& key, const QVariant& value) const
{
    const auto it = mCache.constFind(key);
    if (it == mCache.constEnd())
        return true;
    return !(it.value() == value);
}

void DataManager::setValue(const QString& key, const QVariant& value)
{
    {
        QMutexLocker lock(&mMutex);
        if (!differs(key, value))
            return;
    }
    // Listeners that read the key now still see the old value.
    emit signalPropChanged(key, value);

    QMutexLocker fileLock(&mFileMutex);
    {
        QMutexLocker lock(&mMutex);
        mCache.insert(key, value);
    }
    writeFile({ { key, value } });
}

void DataManager::setValues(const QMap<QString, QVariant>& values)
{
    QList<QPair<QString, QVariant>> changed;
    {
        QMutexLocker fileLock(&mFileMutex);
        {
            QMutexLocker lock(&mMutex);
            for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
                if (!differs(it.key(), it.value()))
                    continue;
                mCache.insert(it.key(), it.value());
                changed.append({ it.key(), it.value() });
            }
        }
        writeFile(changed);
    }
    for (const auto& entry : changed)
        emit signalPropChanged(entry.first, entry.second);
}

// Caller holds mFileMutex, not mMutex.
void DataManager::writeFile(const QList<QPair<QString, QVariant>>& entries)
{
    QDir().mkpath(QFileInfo(mFilePath).absolutePath());
    QSettings file(mFilePath, QSettings::IniFormat);
    file.beginGroup(kGroup);
    for (const auto& entry : entries)
        file.setValue(entry.first, entry.second);
    file.endGroup();
    file.sync();
}
