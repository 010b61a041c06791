/*
 * Formats a run's results as one line of JSON and keeps the process-wide provider that fills them
 * in.
 */
#include "app/RunSummary.h"

#include <nlohmann/json.hpp>

namespace {
// Created on first use, so setting it during static initialisation works too. It starts empty, and
// calling an empty std::function throws.
RunSummary::Provider& Slot() {
    static RunSummary::Provider provider;
    return provider;
}
}  // namespace

std::string RunSummary::ToJson() const {
    nlohmann::ordered_json j = {{"frames", frames},   {"level", level}, {"result", result}, {"kills", kills},
                                {"enemies", enemies}, {"coins", coins}, {"coinsWon", coinsWon},
                                {"stars", stars},     {"throws", throws},
                                {"stats", {{"shots", stats.shots}, {"reflected", stats.reflected},
                                           {"blasts", stats.blasts}}}};
    // Invalid UTF-8 is replaced instead of throwing.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void RunSummary::SetProvider(Provider provider) {
    Slot() = std::move(provider);
}
const RunSummary::Provider& RunSummary::GetProvider() {
    return Slot();
}
