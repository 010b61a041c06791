#pragma once
// How many sections carrying Tag a level must get (MinAmount) and after how many the tag is no
// longer chosen (MaxAmount). The states are computed from the counter on every read:
//   NotSatisfied  placed < MinAmount
//   Completed     placed >= MinAmount and placed >= MaxAmount
//   Satisfied     otherwise
// With MinAmount > MaxAmount a rule goes straight from NotSatisfied to Completed.
#include <string>

#include "engine/core/Fields.h"
#include "levelgen/RuleStatus.h"

namespace LevelGenerator::Scripts::Structure {

class TagRule {
public:
    std::string Tag;  // compared with section tags exactly (case-sensitive)
    int MinAmount = 0;
    int MaxAmount = 0;

    TagRule() = default;
    TagRule(std::string tag, int minAmount, int maxAmount)
        : Tag(std::move(tag)), MinAmount(minAmount), MaxAmount(maxAmount) {}

    bool NotSatisfied() const { return Status() == RuleStatus::NotSatisfied; }
    bool Satisfied() const { return Status() == RuleStatus::Satisfied; }
    bool Completed() const { return Status() == RuleStatus::Completed; }
    // Counts one more section for this rule; the counter only grows and may pass MaxAmount.
    void PlaceRuleSection() { ++sectionsPlaced; }
    int SectionsPlaced() const { return sectionsPlaced; }

    void VisitFields(FieldVisitor& v) {
        v.Field("Tag", Tag);
        v.Field("MinAmount", MinAmount);
        v.Field("MaxAmount", MaxAmount);
    }

private:
    RuleStatus Status() const {
        if (sectionsPlaced < MinAmount)
            return RuleStatus::NotSatisfied;
        return sectionsPlaced >= MaxAmount ? RuleStatus::Completed : RuleStatus::Satisfied;
    }
    int sectionsPlaced = 0;
};

}  // namespace LevelGenerator::Scripts::Structure
