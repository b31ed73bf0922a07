#include "engine/net/NullNetworkInterface.h"

#include "engine/net/HttpRequest.h"

namespace Dez {

bool NullNetworkInterface::sendHttpRequest(HttpRequest* request, HttpResponse* response) {
    (void)request;
    (void)response;
    return false;
}

void NullNetworkInterface::queueHttpRequest(std::unique_ptr<HttpRequest> request) {
    request.reset();
}

void NullNetworkInterface::setReplaceEnabled(const std::string& kindName, bool enabled) {
    (void)kindName;
    (void)enabled;
}

void NullNetworkInterface::upload(const std::string& url, const std::string& fileName, const std::string& data) {
    (void)url;
    (void)fileName;
    (void)data;
}

}  // namespace Dez
