#pragma once

#include "TrustedProxies.h"

#include <chrono>
#include <cstddef>
#include <limits>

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
    // once. After a TLS handshake whose last flight the client sent, and its
    // request with it, the first request gets `idleYield`; after one the
    // server ended, `idleYield` and twice the round trip the handshake
    // showed, at most `firstRequestYield`: either counted from its end.
    std::chrono::milliseconds idleTimeout{5000};
    std::chrono::milliseconds idleYield{100};
    std::chrono::milliseconds firstRequestYield{1000};
    // Time for each part of an answer to leave; at a stop, a second at most.
    std::chrono::milliseconds writeTimeout{10000};
    size_t requestsPerConnection = 100;
    // Longest request body the server reads, whatever the route; a longer
    // one is left unread (a route that needs it refuses it) and the
    // connection ends with the answer.
    size_t maxBodyBytes = 64 * 1024;
    // A connection the server ends after answering on it lingers: what the
    // client still sends is read and dropped until it closes, goes quiet
    // for `lingerQuiet` or `lingerLongest` has passed. At most
    // `lingeringConnections` linger at once; beyond, the oldest is closed.
    std::chrono::milliseconds lingerQuiet{2000};
    std::chrono::milliseconds lingerLongest{30000};
    size_t lingeringConnections = 1024;
    // Connections accepted and not yet ended or lingering, served or waiting
    // for a thread. At the bound no more are accepted until one ends, and
    // idle connections make way as when others wait for a thread. The
    // program fits this and `lingeringConnections` to its descriptors (see
    // DescriptorBudget).
    size_t connectionsHeld = std::numeric_limits<size_t>::max();
    // Connections the system queues before they are accepted.
    int listenBacklog = 1024;
};
