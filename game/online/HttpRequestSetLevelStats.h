#pragma once

#include "engine/net/HttpRequest.h"

// Uploads the result of a finished level. The key of the current
// profile goes with it once there is one; without a key the request is not
// valid, so a sender that checks would drop it.
class HttpRequestSetLevelStats : public Dez::HttpRequest {
public:
    HttpRequestSetLevelStats(const std::string& host, const std::string& path, Dez::HttpResponseHandler* handler);

    bool isValid() override;
    std::string getParamString() override;
};
