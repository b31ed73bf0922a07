#pragma once

#include <string>

namespace Dez {
class HttpRequest;
}

// The stats key of the current profile, shared by the stats requests.
namespace PlayerKey {

// Empty when there is no current profile or it has no key.
std::string current();
// Sets "playerkey" on the request when the current profile has a key.
void addTo(Dez::HttpRequest& request);

}  // namespace PlayerKey
