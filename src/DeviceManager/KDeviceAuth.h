#pragma once

#include <QString>
#include <QtGlobal>

#include <array>

// The values of the challenge-and-response check shared with the remotes: the
// modulus that reduces a challenge to its first request byte, and the table of
// 16 words the remote's answer is XORed with. They are read from
// res/device-auth.ini (group "auth", keys "modulus" and "table") so that a
// deployment can use the values its remotes carry. The values are never logged.
class KDeviceAuth
{
public:
    static constexpr int kTableSize = 16;
    using Table = std::array<quint32, kTableSize>;

    KDeviceAuth() = default; // invalid: every answer fails

    static KDeviceAuth fromValues(quint32 modulus, const Table& table);
    // Reads and checks the file; an invalid result when it is missing or
    // malformed, with the reason (never a value) in *error.
    static KDeviceAuth fromFile(const QString& path, QString* error = nullptr);
    // res/device-auth.ini beside the executable, read once; a failure is logged once.
    static const KDeviceAuth& shared();
    static QString defaultPath();

    bool isValid() const { return mValid; }
    quint32 modulus() const { return mModulus; }
    quint32 word(int index) const { return mValid && index >= 0 && index < kTableSize ? mTable[index] : 0; }

    // Byte 8 of the challenge request.
    quint8 challengeByte(quint64 challenge) const;
    // The answer a genuine remote gives for that table index.
    quint32 answerFor(quint64 challenge, int index) const;
    // False whenever the values are invalid or the index is outside the table.
    bool checkAnswer(quint64 challenge, int index, quint32 answer) const;

private:
    bool mValid = false;
    quint32 mModulus = 0;
    Table mTable {};
};
