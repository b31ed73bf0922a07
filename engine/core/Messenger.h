#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace RozAva {

class MessageListener;
class MessageSource;

// Process-wide delivery of named messages to every registered listener, the
// most recently registered first.
class Messenger {
public:
    static std::unique_ptr<Messenger> gInstance;

    static void init();
    static Messenger* instance() { return gInstance.get(); }
    static void destroy();

    void addListener(MessageListener* listener);
    void removeListener(MessageListener* listener);
    void sendMessage(std::string name, MessageSource* source, std::map<std::string, std::string>* params);

private:
    std::vector<MessageListener*> listeners;
    // The position of every delivery under way (deliveries nest when a
    // listener sends a message), kept right while listeners are removed.
    std::vector<int*> deliveries;
};

}  // namespace RozAva
