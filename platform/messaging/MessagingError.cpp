#include "platform/messaging/MessagingError.h"

namespace platform {

std::string MessagingError::description() const {
    std::string text =
        "Error Domain=" + domain + " Code=" + std::to_string(code) + " \"" + reason + "\"";
    // Whatever went into the reason (a file name, the messaging app's text), the
    // description stays one line.
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

} // namespace platform
