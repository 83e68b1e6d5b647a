#pragma once

#include "TrustedProxies.h"

#include <chrono>
#include <cstddef>

// How the game server shares itself among clients, slow and hostile ones
// included.
struct ServerLimits {
    // Threads serving connections; an idle connection gives its thread up
    // when others wait for one.
    size_t workers = 128;
    // Connections from one client address, served or waiting for a thread;
    // more are closed unanswered as they are accepted. Through a trusted
    // proxy, requests under way from one forwarded address; more are dropped
    // unanswered.
    size_t connectionsPerAddress = 32;
    // Peers whose forwarded header names the client, for the bound above and
    // the access log; their own connections are not bounded per address.
    TrustedProxies trustedProxies;
    // Time for a whole request, headers and body, from its first byte.
    std::chrono::milliseconds requestDeadline{10000};
    // A connection with no request under way is closed after this long, or,
    // when other connections wait for a thread, after `idleYield` between
    // requests and `firstRequestYield` before its first (whose bytes may
    // still be on their way), counted from its answer or its acceptance:
    // a silent connection that waited that long for its thread makes way at
    // once.
    std::chrono::milliseconds idleTimeout{5000};
    std::chrono::milliseconds idleYield{100};
    std::chrono::milliseconds firstRequestYield{1000};
    // Time for each part of an answer to leave.
    std::chrono::milliseconds writeTimeout{10000};
    size_t requestsPerConnection = 100;
    // Longest body the server reads to its end and drops before the next
    // request on a connection, for a body no route read whole; after a
    // longer one the connection ends with the answer.
    size_t bodyBytesPassedOver = 64 * 1024;
    // Connections the system queues before they are accepted.
    int listenBacklog = 1024;
};
