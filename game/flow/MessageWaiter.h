#pragma once

#include <string>

#include "engine/core/MessageListener.h"
#include "engine/core/Tickable.h"

// Waits until the messenger delivers a message of one name. Leaving the
// messenger when destroyed is the listener base's work.
class MessageWaiter : public RozAva::Tickable, public RozAva::MessageListener {
public:
    explicit MessageWaiter(const std::string& name);

    bool tick() override;
    void cancel() override;
    void handleMessage(const std::string& message, RozAva::MessageSource* source,
                       std::map<std::string, std::string>* params) override;

private:
    std::string name;
    bool registered = false;
    bool done = false;
};
