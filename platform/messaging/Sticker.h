#pragma once

#include "platform/messaging/MessagingError.h"

#include <filesystem>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace platform {

// A sticker made from an image file. Making one reads the file and fails when it
// is missing or is not a readable PNG, so an inserted sticker is always sendable.
class Sticker {
  public:
    using Result = std::variant<std::shared_ptr<Sticker>, MessagingError>;
    static Result make(const std::filesystem::path& fileURL, std::string localizedDescription);

    const std::filesystem::path& fileURL() const { return fileURL_; }
    const std::string& localizedDescription() const { return description_; }
    // The file's bytes as they were when the sticker was made.
    const std::vector<uint8_t>& imageData() const { return imageData_; }

    Sticker(std::filesystem::path fileURL, std::string description, std::vector<uint8_t> data)
        : fileURL_(std::move(fileURL)), description_(std::move(description)),
          imageData_(std::move(data)) {}

  private:
    std::filesystem::path fileURL_;
    std::string description_;
    std::vector<uint8_t> imageData_;
};

} // namespace platform
