#pragma once
// Events that travel on the bus. Delivery matches the exact run-time class.
#include <string>

class GameEvent {
public:
    virtual ~GameEvent() = default;
    // The run-time class name ("GameFinishedEvent"), for messages and traces.
    std::string ClassName() const;
};
