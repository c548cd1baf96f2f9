#include "Command.h"

#include "ProtocolError.h"

#include <limits>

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
    const auto invalid = [&text] {
        return TProtocolError("'" + text.toByteArray() + "' is not a valid integer value");
    };
    qsizetype pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) {
        negative = text[pos] == '-';
        ++pos;
    }
    if (pos == text.size())
        throw invalid();
    // Accumulate as a negative number so that the most negative value fits without overflow.
    constexpr qint64 lowest = std::numeric_limits<qint32>::min();
    qint64 value = 0;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (c < '0' || c > '9')
            throw invalid();
        value = value * 10 - (c - '0');
        if (value < lowest)
            throw invalid();
    }
    if (!negative) {
        value = -value;
        if (value > std::numeric_limits<qint32>::max())
            throw invalid();
    }
    return static_cast<qint32>(value);
}
