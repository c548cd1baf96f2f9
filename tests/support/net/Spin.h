#pragma once

#include <chrono>
#include <functional>

// Runs the event loop until condition holds; false once limit has passed. Unlike QTest::qWaitFor it does not
// sleep between rounds, so that ten thousand round trips over loopback take seconds, not minutes. Objects
// released with deleteLater() are deleted on the way, as they would be between the game's events.
bool Spin(const std::function<bool()> &condition, std::chrono::milliseconds limit = std::chrono::seconds(5));
