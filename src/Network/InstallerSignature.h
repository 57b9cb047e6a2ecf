#pragma once

#include <QByteArray>
#include <QString>

// A downloaded installer is the installer's bytes, then a 64-byte Ed25519
// signature of exactly those bytes, then the 8-byte trailer "SWSIG1\0\0".
// The trusted key file holds the raw 32-byte public key in base64.
namespace InstallerSignature {

constexpr int SignatureSize = 64;
constexpr int MarkerSize = 8;
constexpr int TrailerSize = SignatureSize + MarkerSize;
extern const char Marker[MarkerSize];

// The raw key, or empty when the file is missing or not exactly one key.
QByteArray readPublicKey(const QString& keyFile);

// True only for a well-formed file whose signature verifies with the key.
bool verify(const QString& filePath, const QByteArray& publicKey, qint64* installerSize = nullptr);
// The same for a file's bytes in memory.
bool verifyData(const uchar* bytes, qint64 size, const QByteArray& publicKey,
                qint64* installerSize = nullptr);

// Why a file was or was not accepted.
enum class Outcome {
    Accepted,
    NoKey, // no usable release key in the key file
    NoSignature, // too short for a trailer, or no trailer: truncated or never signed
    Mismatch, // a trailer whose signature does not verify with the key
    Unreadable, // the file cannot be read
    NotStripped, // verified, but the trailer could not be cut off
};

// A short English reason for the log: "no release key", ...
const char* describe(Outcome outcome);

// The checks of verify(), with the reason when they fail.
Outcome check(const QString& filePath, const QByteArray& publicKey, qint64* installerSize = nullptr);
// The same for a file's bytes in memory.
Outcome checkData(const uchar* bytes, qint64 size, const QByteArray& publicKey,
                  qint64* installerSize = nullptr);

// Verifies, then cuts the signature and trailer off and leaves the file
// readable, writable and runnable by its owner only, so what runs is exactly
// what was checked. Anything but Accepted leaves the file as it was (or with
// the trailer still on, for NotStripped).
Outcome verifyAndStrip(const QString& filePath, const QString& keyFile);

} // namespace InstallerSignature
