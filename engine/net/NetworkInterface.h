#pragma once

#include <memory>
#include <string>

namespace Dez {

class HttpRequest;
struct HttpResponse;

// Sends HTTP requests.
class NetworkInterface {
public:
    virtual ~NetworkInterface() = default;

    // Sends at once and fills the response; true when an answer arrived.
    virtual bool sendHttpRequest(HttpRequest* request, HttpResponse* response) = 0;
    virtual void queueHttpRequest(std::unique_ptr<HttpRequest> request) = 0;
    // When enabled, a queued request of this kind replaces a waiting one of the
    // same kind instead of queueing behind it.
    virtual void setReplaceEnabled(const std::string& kindName, bool enabled) = 0;
    virtual void upload(const std::string& url, const std::string& fileName, const std::string& data) = 0;
};

}  // namespace Dez
