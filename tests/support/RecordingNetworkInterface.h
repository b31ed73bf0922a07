#pragma once

#include <string>
#include <vector>

#include "engine/net/NetworkInterface.h"

namespace Dez {
class HttpResponseHandler;
}

// A network interface for tests that never sends: it records what each queued
// request would have sent, deletes the request, and lets the test hand a
// canned answer for a recorded request to a response handler.
class RecordingNetworkInterface : public Dez::NetworkInterface {
public:
    struct Sent {
        std::string kindName;
        std::string url;
        std::string params;
        bool valid = false;
        // The request's own parameters, to rebuild it for an answer.
        std::string op;
    };

    bool sendHttpRequest(Dez::HttpRequest* request, Dez::HttpResponse* response) override;
    void queueHttpRequest(std::unique_ptr<Dez::HttpRequest> request) override;
    void setReplaceEnabled(const std::string& kindName, bool enabled) override;
    void upload(const std::string&, const std::string&, const std::string&) override {}

    const std::vector<Sent>& sent() const { return requests; }
    const std::vector<std::string>& replaceEnabledKinds() const { return replaceKinds; }
    void clear() { requests.clear(); }

    // Hands the body as the answer to a request with this "op" (a null body
    // stands for a missing answer).
    static void answer(Dez::HttpResponseHandler* handler, const std::string& op, const std::string* body);
    // The same with the body read from a file.
    static void answerFromFile(Dez::HttpResponseHandler* handler, const std::string& op, const std::string& path);

private:
    std::vector<Sent> requests;
    std::vector<std::string> replaceKinds;
};
