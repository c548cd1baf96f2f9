#include "Command.h"

#include "ProtocolError.h"

#include "DecimalInteger.h"

#include <utility>

QByteArray TCommand::Param(qsizetype index) const
{
    qsizetype start = 0;
    for (qsizetype found = 0; index >= 0; ++found) {
        const QByteArrayView param = NextParameter(Text, start);
        if (param.isNull())
            break;
        if (found == index)
            return param.toByteArray();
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

QByteArrayView NextParameter(QByteArrayView text, qsizetype &start)
{
    while (start < text.size()) {
        qsizetype end = text.indexOf(' ', start);
        if (end < 0)
            end = text.size();
        const qsizetype begin = std::exchange(start, end + 1);
        if (end > begin)
            return text.sliced(begin, end - begin);
    }
    return {};
}
