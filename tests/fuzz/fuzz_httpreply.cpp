// Answer bodies come from the network: every parser must take any bytes.
#include "HttpReply.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    const HttpReply reply = parseReply(bytes);
    const QJsonObject object = reply.data.toObject();
    const VersionInfo version = parseVersionInfo(object);
    const FileInfo file = parseFileInfo(object);
    FileInfo uploaded;
    HttpReply uploadReply;
    parseUploadReply(bytes, uploaded, uploadReply);
    parseDataMap(bytes);
    parseDataList(bytes);
    // A failed envelope carries no data.
    if (reply.errCode != 0 && !reply.data.isNull())
        __builtin_trap();
    (void)version;
    (void)file;
    return 0;
}
