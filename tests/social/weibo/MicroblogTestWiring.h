#pragma once

#include <memory>
#include <string>

class FilteringEngine;

// The process-wide pieces a microblog test points at its fake network, and
// puts back after it.
namespace MicroblogTestWiring {

// Settings naming the fake network at `networkBase`, with the test's app key
// and redirect; `moreSettings` ("," and JSON members) go in too.
void loadSettings(const std::string& networkBase, const std::string& moreSettings = "");
// Each new microblog client gets an engine that refuses nothing, kept in `engine`.
void useFilteringEngines(std::shared_ptr<FilteringEngine>& engine);
// Forgets the shared client and its engine factory, every registered
// request, the game server's address and the login page's receiver.
void reset();

}  // namespace MicroblogTestWiring
