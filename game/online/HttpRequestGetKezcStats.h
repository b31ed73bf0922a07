#pragma once

#include "engine/net/HttpRequest.h"

// Asks for the towers of other players near a height. The key of the current
// profile goes with it once there is one; without a key the request is not
// valid, so a sender that checks would drop it.
class HttpRequestGetKezcStats : public Dez::HttpRequest {
public:
    HttpRequestGetKezcStats(const std::string& host, const std::string& path, Dez::HttpResponseHandler* handler);

    bool isValid() override;
    std::string getParamString() override;
};
