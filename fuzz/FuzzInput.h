#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <unistd.h>

// A property every input must keep; a failure names itself and stops the run, which
// libFuzzer reports as a crash with the input that caused it.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);     \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

namespace dotloom::fuzz {

// Hands out the fuzzer's bytes as small typed values. Once the bytes run out every
// read returns zero, so a target never has to check the length itself.
class FuzzInput {
  public:
    FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool empty() const { return offset_ >= size_; }
    size_t remaining() const { return empty() ? 0 : size_ - offset_; }

    uint8_t byte() { return empty() ? 0 : data_[offset_++]; }
    bool flag() { return byte() & 1; }

    template <class T> T value() {
        T v{};
        const size_t n = remaining() < sizeof(T) ? remaining() : sizeof(T);
        if (n > 0) std::memcpy(&v, data_ + offset_, n);
        offset_ += n;
        return v;
    }

    // A number in [low, high]; both bounds inclusive.
    int64_t inRange(int64_t low, int64_t high) {
        const uint64_t span = static_cast<uint64_t>(high - low) + 1;
        const uint64_t raw = value<uint32_t>();
        return span == 0 ? low + static_cast<int64_t>(raw) : low + static_cast<int64_t>(raw % span);
    }

    // Picks one of `count` choices.
    size_t choice(size_t count) { return count == 0 ? 0 : byte() % count; }

    std::span<const uint8_t> take(size_t n) {
        n = n < remaining() ? n : remaining();
        std::span<const uint8_t> out(data_ + offset_, n);
        offset_ += n;
        return out;
    }
    std::span<const uint8_t> rest() { return take(remaining()); }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t offset_ = 0;
};

// A folder of its own for this process, removed again when the process exits.
class ScratchFolder {
  public:
    explicit ScratchFolder(const std::string& name)
        : path_(std::filesystem::temp_directory_path() /
                (name + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

} // namespace dotloom::fuzz
