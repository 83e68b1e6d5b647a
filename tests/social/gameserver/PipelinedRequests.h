#pragma once

#include "GameServerHarness.h"

#include <string>
#include <vector>

// Requests sent on one connection with a follow-up request behind them, as
// a client pipelines them, and what came back.
namespace PipelinedRequests {

// A login that must never be served: it stands where a body's bytes could be
// taken for a request.
extern const std::string kHidden;
// A status poll that closes the connection; its access line carries "&t=424242".
extern const std::string kFollowUp;

// What one connection received for some bytes followed by kFollowUp.
struct Exchange {
    std::string answers;
    bool closed = false;
    std::vector<std::string> lines;  // access lines written for it
};

// Sends `bytes` and kFollowUp on a new connection and reads until the server
// closes it; the access lines are those written once a fresh request's is.
Exchange sendWithFollowUp(GameServerHarness& harness, const std::string& bytes);

// How often `part` occurs in `text`.
size_t count(const std::string& text, const std::string& part);

// The one answer to a request the server refuses to read any further: its
// status (400 unless said), the JSON refusal, the connection closed, and
// nothing after it taken for a request.
void expectRefusedAndClosed(const Exchange& exchange, int status = 400);

}  // namespace PipelinedRequests
