#include "support/RecordingNetworkInterface.h"

#include <fstream>
#include <memory>
#include <sstream>

#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"
#include "engine/net/HttpResponseHandler.h"

bool RecordingNetworkInterface::sendHttpRequest(Dez::HttpRequest*, Dez::HttpResponse*) {
    return false;
}

void RecordingNetworkInterface::queueHttpRequest(std::unique_ptr<Dez::HttpRequest> owned) {
    if (!owned) return;
    requests.push_back({owned->getKindName(), owned->getURL(), owned->getParamString(), owned->isValid(),
                        owned->getParam("op")});
}

void RecordingNetworkInterface::setReplaceEnabled(const std::string& kindName, bool enabled) {
    if (enabled) replaceKinds.push_back(kindName);
}

void RecordingNetworkInterface::answer(Dez::HttpResponseHandler* handler, const std::string& op,
                                       const std::string* body) {
    Dez::HttpRequest request("stats.test.invalid", "/zodezezu2.php", handler);
    request.setParam("op", op);
    if (!body) {
        handler->handleHttpResponse(&request, nullptr);
        return;
    }
    Dez::HttpResponse response;
    response.body = *body;
    handler->handleHttpResponse(&request, &response);
}

void RecordingNetworkInterface::answerFromFile(Dez::HttpResponseHandler* handler, const std::string& op,
                                               const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    const std::string body = text.str();
    answer(handler, op, &body);
}
