/*
 * Checks that the null network accepts the calls of a real one but does nothing with them: queued
 * requests are destroyed, sends fail and no handler is called. A counter in the handler and a flag
 * set by the request's destructor make both visible.
 */
#include "engine/net/NullNetworkInterface.h"

#include <gtest/gtest.h>

#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"
#include "engine/net/HttpResponseHandler.h"

namespace {

struct CountingHandler : Dez::HttpResponseHandler {
    int calls = 0;
    void handleHttpResponse(const Dez::HttpRequest*, const Dez::HttpResponse*) override { ++calls; }
};

struct TrackedRequest : Dez::HttpRequest {
    TrackedRequest(bool* deletedFlag, Dez::HttpResponseHandler* handler)
        : HttpRequest("host", "/x.php", handler), deleted(deletedFlag) {}
    // Writes through the pointer while the request is destroyed, so the flag must outlive it and
    // has to be declared before it.
    ~TrackedRequest() override { *deleted = true; }
    bool* deleted;
};

TEST(NullNetworkInterfaceTest, DropsQueuedRequestsWithoutAnswering) {
    CountingHandler handler;
    bool deleted = false;
    Dez::NullNetworkInterface network;
    network.setReplaceEnabled("SetKezcStat", true);
    // Ownership moves into the network, which must destroy the request before this call returns.
    network.queueHttpRequest(std::make_unique<TrackedRequest>(&deleted, &handler));
    EXPECT_TRUE(deleted);
    EXPECT_EQ(0, handler.calls);
}

TEST(NullNetworkInterfaceTest, SendingFailsAndLeavesResponseAndRequestAlone) {
    CountingHandler handler;
    bool deleted = false;
    TrackedRequest request(&deleted, &handler);
    Dez::HttpResponse response{"untouched"};
    Dez::NullNetworkInterface network;
    EXPECT_FALSE(network.sendHttpRequest(&request, &response));
    network.upload("url", "file", "data");
    EXPECT_EQ("untouched", response.body);
    EXPECT_FALSE(deleted);
    EXPECT_EQ(0, handler.calls);
}

}  // namespace
