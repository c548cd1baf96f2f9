/*
 * Turns a TProtocolError into its message; any other exception passes through.
 */
#include "FailureOf.h"

#include "ProtocolError.h"

QByteArray FailureOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const TProtocolError &error) {
        return error.Message();
    }
    return "(no failure)";
}
