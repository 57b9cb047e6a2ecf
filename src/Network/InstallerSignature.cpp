/*
 * Checks that a downloaded installer ends in a valid Ed25519 signature of its own bytes and can
 * cut that signature off. verifyAndStrip() is the full path: it reads the key, has check() map the
 * file and pass it to checkData(), and shortens the file once the outcome is Accepted. checkData()
 * holds the actual rules, and verify() and verifyData() reduce its outcome to a bool. No state is
 * kept between calls.
 */
#include "InstallerSignature.h"

#include <QFile>

#include <openssl/evp.h>

#include <algorithm>
#include <memory>

namespace InstallerSignature {

const char Marker[MarkerSize] = { 'S', 'W', 'S', 'I', 'G', '1', '\0', '\0' };

namespace {

constexpr int KeySize = 32;
constexpr qint64 MaxKeyFileSize = 4096;

// Lets unique_ptr release the OpenSSL object on every return path; MdCtxFree does the same for the
// digest context.
struct PkeyFree
{
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct MdCtxFree
{
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

// signature must point at SignatureSize readable bytes, as no length is passed for it.
bool verifyBytes(const uchar* message, size_t messageSize, const uchar* signature,
                 const QByteArray& publicKey)
{
    if (publicKey.size() != KeySize)
        return false;
    std::unique_ptr<EVP_PKEY, PkeyFree> key(EVP_PKEY_new_raw_public_key(
        EVP_PKEY_ED25519, nullptr, reinterpret_cast<const uchar*>(publicKey.constData()), KeySize));
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    if (!key || !ctx)
        return false;
    // No digest is named because Ed25519 does its own hashing. For the same reason the message is
    // passed in one call below and cannot be fed in pieces.
    if (EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    // OpenSSL returns 1 for a valid signature, and 0 or a negative number otherwise, so the result
    // is compared with 1 and not merely tested for non-zero.
    return EVP_DigestVerify(ctx.get(), signature, SignatureSize, message, messageSize) == 1;
}

} // namespace

QByteArray readPublicKey(const QString& keyFile)
{
    QFile file(keyFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Reading stops one byte past the limit, so a huge file is not loaded whole. The trim removes
    // a final line break, which strict decoding would refuse.
    const QByteArray text = file.read(MaxKeyFileSize + 1).trimmed();
    if (text.isEmpty() || text.size() > MaxKeyFileSize)
        return {};
    const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != KeySize)
        return {};
    return decoded.decoded;
}

const char* describe(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Accepted:
        return "signature verified";
    case Outcome::NoKey:
        return "no release key";
    case Outcome::NoSignature:
        return "no signature (truncated or unsigned file)";
    case Outcome::Mismatch:
        return "signature does not match";
    case Outcome::Unreadable:
        return "file cannot be read";
    case Outcome::NotStripped:
        return "signature cannot be cut off";
    }
    return "unknown";
}

Outcome check(const QString& filePath, const QByteArray& publicKey, qint64* installerSize)
{
    // The key is judged before the file, so an empty key from readPublicKey() gives NoKey even
    // when the file is missing too.
    if (publicKey.size() != KeySize)
        return Outcome::NoKey;
    QFile file(filePath);
    // A download that brought no bytes leaves no file: nothing signed came.
    if (!file.exists())
        return Outcome::NoSignature;
    if (!file.open(QIODevice::ReadOnly))
        return Outcome::Unreadable;
    const qint64 size = file.size();
    if (size <= TrailerSize)
        return Outcome::NoSignature;
    const uchar* bytes = file.map(0, size);
    if (!bytes)
        return Outcome::Unreadable;
    const Outcome outcome = checkData(bytes, size, publicKey, installerSize);
    // The mapping is released after checkData() has returned; the outcome and the size hold no
    // pointer into it.
    file.unmap(const_cast<uchar*>(bytes));
    return outcome;
}

Outcome checkData(const uchar* bytes, qint64 size, const QByteArray& publicKey, qint64* installerSize)
{
    if (publicKey.size() != KeySize)
        return Outcome::NoKey;
    if (!bytes || size <= TrailerSize)
        return Outcome::NoSignature;
    // For a file of 1072 bytes the payload is the first 1000, the signature lies at 1000 to 1063
    // and the marker at 1064 to 1071. A file of exactly 72 bytes was refused above, as it holds no
    // installer.
    const qint64 payload = size - TrailerSize;
    const uchar* signature = bytes + payload;
    const uchar* marker = signature + SignatureSize;
    if (!std::equal(marker, marker + MarkerSize, reinterpret_cast<const uchar*>(Marker)))
        return Outcome::NoSignature;
    if (!verifyBytes(bytes, size_t(payload), signature, publicKey))
        return Outcome::Mismatch;
    // Written on success alone, so after any other outcome the caller's variable keeps its old
    // value.
    if (installerSize)
        *installerSize = payload;
    return Outcome::Accepted;
}

bool verifyData(const uchar* bytes, qint64 size, const QByteArray& publicKey, qint64* installerSize)
{
    return checkData(bytes, size, publicKey, installerSize) == Outcome::Accepted;
}

bool verify(const QString& filePath, const QByteArray& publicKey, qint64* installerSize)
{
    return check(filePath, publicKey, installerSize) == Outcome::Accepted;
}

Outcome verifyAndStrip(const QString& filePath, const QString& keyFile)
{
    const QByteArray key = readPublicKey(keyFile);
    qint64 installerSize = 0;
    const Outcome outcome = check(filePath, key, &installerSize);
    if (outcome != Outcome::Accepted)
        return outcome;
    // installerSize is the payload length that was just verified, so the cut takes off exactly the
    // 72 bytes behind it. Permissions are set after the cut, and not at all if the cut fails.
    if (!QFile::resize(filePath, installerSize)
        || !QFile::setPermissions(filePath,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        return Outcome::NotStripped;
    return Outcome::Accepted;
}

} // namespace InstallerSignature
