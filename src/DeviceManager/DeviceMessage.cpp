/*
 * Turns fixed-size device messages into queueable requests and gives messages and request types a
 * readable form for logs.
 */
#include "DeviceMessage.h"

#include <QMetaEnum>

QString ST_SMALL_BASE_COM_MSG::hexText(int from, int to) const
{
    QString text;
    text.reserve((to - from + 1) * 2);
    for (int i = from; i <= to; ++i)
        text += QString::asprintf("%02X", at(i));
    return text;
}

QString MessageInfo::name(MessageInfoType type)
{
    // valueToKey gives null for a value with no enumerator, so 76 comes out as "76".
    const char* key = QMetaEnum::fromType<MessageInfoType>().valueToKey(type);
    return key ? QString::fromLatin1(key) : QString::number(static_cast<int>(type));
}

void MessageInfo::registerMetaType()
{
    static const int id = qRegisterMetaType<MessageInfo::MessageInfoType>("MessageInfoType");
    Q_UNUSED(id)
}

// The 64 bytes are copied, so msg may be a temporary.
Message::Message(MessageInfo::MessageInfoType t, const ST_SMALL_BASE_COM_MSG& msg, bool response,
                 const QVariant& expected)
    : type(t)
    , data(reinterpret_cast<const char*>(msg.bytes()), kDeviceMessageSize)
    , timeout(MessageInfo::isUpgradeStep(t) ? 10000 : 2000)
    , needResponse(response)
    , value(expected)
{ }
