#pragma once

#include <chrono>
#include <functional>

// Runs the event loop until condition holds; false when limit passed first. Unlike QTest::qWaitFor it does
// not sleep between rounds, so that ten thousand round trips over loopback take seconds, not minutes.
// Objects deleted later are deleted on the way, so that the loop can run for a whole game.
bool Spin(const std::function<bool()> &condition, std::chrono::milliseconds limit = std::chrono::seconds(5));
