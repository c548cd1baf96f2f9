#pragma once

#include <QString>
#include <stdexcept>

// The program's failures that carry a message for the player. what() holds the message in UTF-8.
class TAppError : public std::runtime_error
{
public:
    explicit TAppError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString Message() const { return QString::fromUtf8(what()); }
};
