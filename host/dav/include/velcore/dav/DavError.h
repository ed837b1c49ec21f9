#pragma once

#include <string>

namespace vel::dav {

// Why a request to the server did not do what it was asked.
enum class DavFailure {
    kNone,
    kUnreachable,     // no answer: the name, the address, the connection or a timeout
    kTls,             // the secure connection could not be trusted or made
    kAuthentication,  // the server refused the user name or the password
    kInsecure,        // the password would travel unencrypted
    kRefused,         // an HTTP error status
    kNotFound,        // 404 or 410
    kPrecondition,    // 412: the resource changed on the server since it was read
    kInvalidToken,    // the sync token is no longer valid: list the collection again
    kProtocol,        // the answer is not what the protocol says
    kTooLarge,        // the answer is larger than the client accepts
    kCancelled,
};

// A failure with its HTTP status (0 when none) and a message in words for the user.
// The message never holds the password.
struct DavError {
    DavFailure failure = DavFailure::kNone;
    int status = 0;
    std::string message;

    explicit operator bool() const { return failure != DavFailure::kNone; }
    static DavError None() { return {}; }
};

}  // namespace vel::dav
