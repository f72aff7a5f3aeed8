#pragma once
#include <stdexcept>
#include <string>

namespace kv {

// The one error type for every failure the game's rules treat as an error: a bad index, an integer
// overflow, a float-to-integer conversion out of range, a missing data file.
class GameError : public std::runtime_error {
  public:
    explicit GameError(const std::string& what) : std::runtime_error(what) {}
};

} // namespace kv
