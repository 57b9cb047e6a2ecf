/*
 * Loads a modulus and a 16-word table from an ini file, then uses them to form challenge bytes and
 * check answers. fromFile() checks the text and passes the numbers to fromValues(), the one step
 * that marks a result valid. shared() does this once and keeps the outcome, valid or not.
 * checkAnswer() compares a reply with what answerFor() computes for the same challenge.
 */
#include "KDeviceAuth.h"

#include "AppPaths.h"

#include <QDebug>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStringList>

KDeviceAuth KDeviceAuth::fromValues(quint32 modulus, const Table& table)
{
    // Still the default, invalid object if the modulus is refused. 256 is the upper limit because
    // the remainder, at most 255, has to fit in one byte.
    KDeviceAuth auth;
    if (modulus < 1 || modulus > 256)
        return auth;
    auth.mValid = true;
    auth.mModulus = modulus;
    auth.mTable = table;
    return auth;
}

KDeviceAuth KDeviceAuth::fromFile(const QString& path, QString* error)
{
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return KDeviceAuth();
    };
    if (!QFileInfo(path).isFile())
        return fail(QStringLiteral("file missing"));

    QSettings ini(path, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        return fail(QStringLiteral("file unreadable"));
    ini.beginGroup(QStringLiteral("auth"));
    const QVariant modulusValue = ini.value(QStringLiteral("modulus"));
    const QVariant tableValue = ini.value(QStringLiteral("table"));
    ini.endGroup();

    static const QRegularExpression decimal(QStringLiteral("^[0-9]{1,3}$"));
    const QString modulusText = modulusValue.toString().trimmed();
    // A value with a comma arrives as a list and is refused. Three digits at most keep toUInt()
    // from overflowing, so 999 gets as far as the range check below.
    if (modulusValue.type() == QVariant::StringList || !decimal.match(modulusText).hasMatch())
        return fail(QStringLiteral("modulus is not a decimal number"));
    const quint32 modulus = modulusText.toUInt();
    if (modulus < 1 || modulus > 256)
        return fail(QStringLiteral("modulus out of range"));

    // QSettings splits a comma-separated value into a list.
    const QStringList words = tableValue.toStringList();
    // A missing key gives an empty list and a value without commas a single word, so both end
    // here.
    if (words.size() != kTableSize)
        return fail(QStringLiteral("table does not hold 16 words"));
    static const QRegularExpression hexWord(QStringLiteral("^[0-9A-Fa-f]{1,8}$"));
    Table table {};
    for (int i = 0; i < kTableSize; ++i) {
        const QString word = words.at(i).trimmed();
        if (!hexWord.match(word).hasMatch())
            return fail(QStringLiteral("table word %1 is not 1 to 8 hexadecimal digits").arg(i));
        // Eight hexadecimal digits at most fit in 32 bits, so the conversion needs no check of its
        // own.
        table[static_cast<size_t>(i)] = word.toUInt(nullptr, 16);
    }
    return fromValues(modulus, table);
}

QString KDeviceAuth::defaultPath()
{
    return AppPaths::resDir() + QStringLiteral("/device-auth.ini");
}

const KDeviceAuth& KDeviceAuth::shared()
{
    // Initialised on the first call, even when threads race for it; later edits to the file have
    // no effect until a restart.
    static const KDeviceAuth auth = [] {
        const QString path = defaultPath();
        QString error;
        KDeviceAuth loaded = fromFile(path, &error);
        if (!loaded.isValid())
            qDebug().noquote()
                << QStringLiteral("KDeviceAuth: %1: %2; every authentication answer fails").arg(path, error);
        return loaded;
    }();
    return auth;
}

quint8 KDeviceAuth::challengeByte(quint64 challenge) const
{
    // Without values there is nothing to reduce by; the answer fails anyway.
    const quint64 modulus = mValid ? mModulus : 256;
    // For challenge 1000, modulus 7 gives 6 and modulus 256 gives 232.
    return static_cast<quint8>(challenge % modulus);
}

quint32 KDeviceAuth::answerFor(quint64 challenge, int index) const
{
    return static_cast<quint32>(challenge & 0xFFFFFFFFu) ^ word(index);
}

bool KDeviceAuth::checkAnswer(quint64 challenge, int index, quint32 answer) const
{
    // This must come before the comparison: word() returns 0 in these cases, so answerFor() would
    // give back the low half of the challenge itself.
    if (!mValid || index < 0 || index >= kTableSize)
        return false;
    return answer == answerFor(challenge, index);
}
