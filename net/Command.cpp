#include "Command.h"

#include "ProtocolError.h"

#include "DecimalInteger.h"

QByteArray TCommand::Param(qsizetype index) const
{
    qsizetype found = 0;
    for (qsizetype start = 0; index >= 0 && start < Text.size();) {
        qsizetype end = Text.indexOf(' ', start);
        if (end < 0)
            end = Text.size();
        if (end > start && found++ == index)
            return Text.sliced(start, end - start);
        start = end + 1;
    }
    throw TProtocolError("List index out of bounds (" + QByteArray::number(index) + ")");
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
