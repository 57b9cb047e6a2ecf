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

    // A numeric setting as its readers take it: the stored number held to
    // the range the setting allows (int settings cut toward zero), and
    // `defaultValue` when the key is missing or its value is no number or
    // nan. The file keeps what it holds. A key without a range is held to
    // what an int can take.
    int intValue(const QString& key, int defaultValue) const;
    double doubleValue(const QString& key, double defaultValue) const;
    // The stored number of a key as it stands, unbounded; false when the key
    // is missing or its value is no number or nan.
    bool storedNumber(const QString& key, double* number) const;

    QMap<QString, QVariant> values() const;
    void setValues(const QMap<QString, QVariant>& values);

    // For tests: a store over another file, not the program-wide one.
    explicit DataManager(const QString& filePath, QObject* parent = nullptr);

signals:
    void signalPropChanged(QString key, QVariant value);

private:
    // The range of a numeric setting; false for a key that has none.
    static bool rangeOf(const QString& key, double* lowest, double* highest);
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
