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
    // Connections served at once from one client address; more are closed
    // unanswered. Through a trusted proxy, requests under way from one
    // forwarded address; more are dropped unanswered.
    size_t connectionsPerAddress = 32;
    // Peers whose forwarded header names the client, for the bound above and
    // the access log; their own connections are not bounded per address.
    TrustedProxies trustedProxies;
    // Time for a whole request, headers and body, from its first byte.
    std::chrono::milliseconds requestDeadline{10000};
    // A connection with no request under way is closed after this long, or,
    // when other connections wait for a thread, after `idleYield` between
    // requests and `firstRequestYield` before its first (whose bytes may
    // still be on their way).
    std::chrono::milliseconds idleTimeout{5000};
    std::chrono::milliseconds idleYield{100};
    std::chrono::milliseconds firstRequestYield{1000};
    // Time for each part of an answer to leave.
    std::chrono::milliseconds writeTimeout{10000};
    size_t requestsPerConnection = 100;
    // Body bytes the server reads and drops before the next request on a
    // connection, for a body no route read to its end; a longer body ends
    // the connection after its answer.
    size_t bodyBytesPassedOver = 64 * 1024;
    // Connections the system queues before they are accepted.
    int listenBacklog = 1024;
};
