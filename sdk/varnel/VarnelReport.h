#pragma once
// One report the game makes to the analytics SDK.
#include <string>

enum class VarnelProgressionStatus { Start = 1, Complete = 2, Fail = 3 };

const char* VarnelProgressionStatusName(VarnelProgressionStatus status);

struct VarnelReport {
    enum class Kind { Progression, Design };
    Kind kind = Kind::Design;
    std::string name;
    float value = 0.0f;  // the score of a progression event, the value of a design event
    VarnelProgressionStatus status = VarnelProgressionStatus::Start;
};
