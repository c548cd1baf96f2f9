#pragma once

#include "ProtocolError.h"

#include <QByteArray>
#include <functional>

// The message a call fails with, so that a table row can name the failure it expects.
inline QByteArray FailureOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const TProtocolError &error) {
        return error.Message();
    }
    return "(no failure)";
}
