#pragma once
#include <stdexcept>

namespace LevelGenerator::Scripts::Exceptions {

// Two tag rules of one generator govern the same tag.
class InvalidRuleDeclarationException final : public std::runtime_error {
public:
    InvalidRuleDeclarationException()
        : std::runtime_error("Duplicate tag in special rule declaration, can only define one rule per tag") {}
};

}  // namespace LevelGenerator::Scripts::Exceptions
