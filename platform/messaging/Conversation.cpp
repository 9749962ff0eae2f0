/*
 * Hands a sticker and its completion to the installed handler. A null sticker completes with an
 * error, and a missing handler completes at once with no error.
 */
#include "platform/messaging/Conversation.h"

namespace platform {

void Conversation::insertSticker(std::shared_ptr<Sticker> sticker, Completion completion) {
    if (!completion) completion = [](std::optional<MessagingError>) {};
    if (!sticker) {
        completion(MessagingError{"ConversationErrorDomain", 1, "No sticker to insert"});
        return;
    }
    if (!handler_) {
        completion(std::nullopt);
        return;
    }
    handler_(std::move(sticker), std::move(completion));
}

} // namespace platform
