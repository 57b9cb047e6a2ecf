#include "DataManager.h"

#include "AppPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSettings>

namespace {
const QString kGroup = QStringLiteral("config");
}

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
