#pragma once

#include <string>

#include "engine/core/Tickable.h"

// Sends one message through the messenger.
class MessageSender : public RozAva::Tickable {
public:
    explicit MessageSender(const std::string& name);

    bool tick() override;
    void cancel() override;

private:
    std::string name;
};
