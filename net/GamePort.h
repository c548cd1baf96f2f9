#pragma once

#include <QtGlobal>

// The TCP port both copies use for a game.
inline constexpr quint16 GamePort = 4848;
