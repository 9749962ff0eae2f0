#pragma once

#include <string>

namespace platform {

// An error the messaging app reports or a sticker refuses with. `description` is
// its default text, one line.
struct MessagingError {
    std::string domain;
    int code = 0;
    std::string reason;

    std::string description() const;
};

} // namespace platform
