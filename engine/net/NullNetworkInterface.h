#pragma once

#include "engine/net/NetworkInterface.h"

namespace Dez {

// A network interface that sends nothing: no request leaves the process and no
// answer ever arrives.
class NullNetworkInterface : public NetworkInterface {
public:
    bool sendHttpRequest(HttpRequest* request, HttpResponse* response) override;
    // Drops the request at once; its handler is never called.
    void queueHttpRequest(std::unique_ptr<HttpRequest> request) override;
    void setReplaceEnabled(const std::string& kindName, bool enabled) override;
    void upload(const std::string& url, const std::string& fileName, const std::string& data) override;
};

}  // namespace Dez
