#pragma once

// Every standard header the frozen engine in baseline/ uses, included at file scope before its sources
// are wrapped in namespace baseline: there their own includes of these headers find them already done.
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <random>
#include <type_traits>
#include <unordered_map>
#include <vector>
