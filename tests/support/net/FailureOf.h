#pragma once

#include <QByteArray>
#include <functional>

// The message of the TProtocolError a call fails with, or "(no failure)", so that a table row can name the
// failure it expects.
QByteArray FailureOf(const std::function<void()> &call);
