#pragma once

#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVariant>

// The settings store: Data/ini, group "config", loaded once into a cache.
// Every change is announced first, then cached and written through.
class DataManager : public QObject
{
    Q_OBJECT
public:
    static DataManager* instance();

    QVariant value(const QString& key) const;
    QVariant value(const QString& key, const QVariant& defaultValue) const;
    void setValue(const QString& key, const QVariant& value);

    QMap<QString, QVariant> values() const;
    void setValues(const QMap<QString, QVariant>& values);

    // For tests: a store over another file, not the program-wide one.
    explicit DataManager(const QString& filePath, QObject* parent = nullptr);

signals:
    void signalPropChanged(QString key, QVariant value);

private:
    bool differs(const QString& key, const QVariant& value) const;
    void writeFile(const QList<QPair<QString, QVariant>>& entries);

    const QString mFilePath;
    QMap<QString, QVariant> mCache;
    // Guards the cache only; never held while the file is written, since
    // whatever that write logs reaches the log handler, which reads the cache.
    mutable QMutex mMutex;
    // Keeps the file's writes in the order of the cache's changes. Recursive:
    // a warning raised by a write may make the log handler store its day.
    QRecursiveMutex mFileMutex;
};
