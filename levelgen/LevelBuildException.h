#pragma once
#include <stdexcept>
#include <string>

namespace LevelGenerator::Scripts::Exceptions {

// A build that cannot go on with its data: a choice with nothing to choose from, or a piece without
// the parts the generator needs. The message names the template or the requested tags.
class LevelBuildException final : public std::runtime_error {
public:
    explicit LevelBuildException(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace LevelGenerator::Scripts::Exceptions
