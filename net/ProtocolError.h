#pragma once

#include <QByteArray>

#include <exception>

// A failure of the line protocol or of a command handler. The message is the text that reaches the wire
// (after "500 ") or the window, in the peer's single-byte encoding, so it stays bytes.
class TProtocolError : public std::exception
{
public:
    explicit TProtocolError(QByteArray message) : FMessage(std::move(message)) {}

    const QByteArray &Message() const noexcept { return FMessage; }
    const char *what() const noexcept override { return FMessage.constData(); }

private:
    QByteArray FMessage;
};

// The texts shared by both sides of a connection.
namespace ProtocolMessages
{
inline constexpr char ConnectionClosed[] = "Connection Closed Gracefully.";
inline constexpr char LineTooLong[] = "Max line length exceeded.";
inline constexpr char AddressInUse[] = "Could not bind socket. Address and port are already in use.";
inline constexpr char ConnectTimedOut[] = "Connect timed out.";
} // namespace ProtocolMessages
