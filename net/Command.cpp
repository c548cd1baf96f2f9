#include "Command.h"

#include "ProtocolError.h"

#include "DecimalInteger.h"

const QByteArray &TCommand::Param(qsizetype index) const
{
    if (index < 0 || index >= Params.size())
        throw TProtocolError("List index out of bounds (" + QByteArray::number(index) + ")");
    return Params.at(index);
}

qint32 TCommand::IntParam(qsizetype index) const
{
    return ToInt32(Param(index));
}

qint32 ToInt32(QByteArrayView text)
{
    if (const auto value = ParseDecimalInt32(std::string_view(text.data(), std::size_t(text.size()))))
        return *value;
    throw TProtocolError("'" + text.toByteArray() + "' is not a valid integer value");
}
