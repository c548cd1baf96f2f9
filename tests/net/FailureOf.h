#pragma once

#include "ProtocolError.h"

#include <QByteArray>
#include <functional>

// The message a call fails with, so that a table row can name the failure it expects.
inline QByteArray failureOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const ProtocolError &error) {
        return error.message();
    }
    return "(no failure)";
}
