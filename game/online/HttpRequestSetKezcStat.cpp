/*
 * Sends the current profile's key with a stat: isValid() tests that a key exists, and
 * getParamString() sets it on the request before the base class puts the parameters together.
 */
#include "game/online/HttpRequestSetKezcStat.h"

#include "game/online/PlayerKey.h"

HttpRequestSetKezcStat::HttpRequestSetKezcStat(const std::string& host, const std::string& path,
                                       Dez::HttpResponseHandler* handler)
    : Dez::HttpRequest(host, path, handler) {
    kindName = "SetKezcStat";
}

bool HttpRequestSetKezcStat::isValid() {
    return !PlayerKey::current().empty();
}

std::string HttpRequestSetKezcStat::getParamString() {
    PlayerKey::addTo(*this);
    return Dez::HttpRequest::getParamString();
}
