#include "Command.h"

#include "ProtocolError.h"

#include "DecimalInteger.h"

const QByteArray &Command::param(qsizetype index) const
{
    if (index < 0 || index >= params.size())
        throw ProtocolError("List index out of bounds (" + QByteArray::number(index) + ")");
    return params.at(index);
}

qint32 Command::intParam(qsizetype index) const
{
    return toInt32(param(index));
}

qint32 toInt32(QByteArrayView text)
{
    if (const auto value = ParseDecimalInt32(std::string_view(text.data(), std::size_t(text.size()))))
        return *value;
    throw ProtocolError("'" + text.toByteArray() + "' is not a valid integer value");
}
