#pragma once

#include <stdexcept>

// A failure the client may retry later (storage, randomness, the microblog
// network): the request that met it is answered by a dropped connection.
class TransientError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
