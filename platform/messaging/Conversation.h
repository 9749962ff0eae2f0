#pragma once

#include "platform/messaging/MessagingError.h"
#include "platform/messaging/Sticker.h"

#include <functional>
#include <memory>
#include <optional>

namespace platform {

// The conversation open in the messaging app. What happens to an inserted sticker,
// and whether insertion succeeds, is the messaging app's (the host's) decision.
class Conversation {
  public:
    using Completion = std::function<void(std::optional<MessagingError>)>;
    using InsertHandler = std::function<void(std::shared_ptr<Sticker>, Completion)>;

    explicit Conversation(InsertHandler handler) : handler_(std::move(handler)) {}

    // Hands the sticker to the messaging app; `completion` runs when it has decided.
    void insertSticker(std::shared_ptr<Sticker> sticker, Completion completion);

  private:
    InsertHandler handler_;
};

} // namespace platform
