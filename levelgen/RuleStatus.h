/*
 * Names the three states of a tag rule, numbered 0 to 2.
 */
#pragma once
#include <cstdint>

namespace LevelGenerator::Scripts::Structure {

enum class RuleStatus : int32_t { NotSatisfied = 0, Satisfied = 1, Completed = 2 };

}  // namespace LevelGenerator::Scripts::Structure
