#pragma once

// "error_code" values of refusals; clients treat any value of 1 or more alike.
enum class GameErrorCode {
    BadRequest = 1,    // unknown verb, wrong method, missing or repeated parameter
    BadGameToken = 2,  // game token malformed or unknown
    LoginRefused = 3,  // user id malformed or the network token is not that user's
    BadBody = 4,       // POST body outside the accepted form
    NetworkBusy = 5,   // the token could not be checked now (network slow or down): log in again later
};
