/*
 * Ties a stats request to the current profile's key: the request is valid while that key exists,
 * and the key becomes a parameter just before the base class builds the string.
 */
#include "game/online/HttpRequestGetKezcStats.h"

#include "game/online/PlayerKey.h"

HttpRequestGetKezcStats::HttpRequestGetKezcStats(const std::string& host, const std::string& path,
                                       Dez::HttpResponseHandler* handler)
    : Dez::HttpRequest(host, path, handler) {
    kindName = "GetKezcStats";
}

bool HttpRequestGetKezcStats::isValid() {
    return !PlayerKey::current().empty();
}

std::string HttpRequestGetKezcStats::getParamString() {
    PlayerKey::addTo(*this);
    return Dez::HttpRequest::getParamString();
}
