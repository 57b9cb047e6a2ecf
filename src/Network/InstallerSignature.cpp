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

struct PkeyFree
{
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct MdCtxFree
{
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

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
    if (EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    return EVP_DigestVerify(ctx.get(), signature, SignatureSize, message, messageSize) == 1;
}

} // namespace

QByteArray readPublicKey(const QString& keyFile)
{
    QFile file(keyFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = file.read(MaxKeyFileSize + 1).trimmed();
    if (text.isEmpty() || text.size() > MaxKeyFileSize)
        return {};
    const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != KeySize)
        return {};
    return decoded.decoded;
}

bool verify(const QString& filePath, const QByteArray& publicKey, qint64* installerSize)
{
    if (publicKey.size() != KeySize)
        return false;
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    if (size <= TrailerSize)
        return false;
    const uchar* bytes = file.map(0, size);
    if (!bytes)
        return false;
    const bool ok = verifyData(bytes, size, publicKey, installerSize);
    file.unmap(const_cast<uchar*>(bytes));
    return ok;
}

bool verifyData(const uchar* bytes, qint64 size, const QByteArray& publicKey, qint64* installerSize)
{
    if (publicKey.size() != KeySize || !bytes || size <= TrailerSize)
        return false;
    const qint64 payload = size - TrailerSize;
    const uchar* signature = bytes + payload;
    const uchar* marker = signature + SignatureSize;
    const bool ok = std::equal(marker, marker + MarkerSize, reinterpret_cast<const uchar*>(Marker))
        && verifyBytes(bytes, size_t(payload), signature, publicKey);
    if (ok && installerSize)
        *installerSize = payload;
    return ok;
}

bool verifyAndStrip(const QString& filePath, const QString& keyFile)
{
    const QByteArray key = readPublicKey(keyFile);
    qint64 installerSize = 0;
    if (!verify(filePath, key, &installerSize))
        return false;
    if (!QFile::resize(filePath, installerSize))
        return false;
    return QFile::setPermissions(filePath,
                                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace InstallerSignature
