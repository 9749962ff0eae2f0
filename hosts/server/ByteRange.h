#pragma once

#include <cstdint>
#include <string_view>

namespace dotloom {

// What a request's Range header asks of a file: the whole file (no header, or one
// the server ignores, as several ranges or a malformed one), one part of it, or
// a part that does not exist (416).
struct ByteRange {
    enum class Kind { whole, part, unsatisfiable };
    Kind kind = Kind::whole;
    uint64_t first = 0;
    uint64_t length = 0;
};

// `header` is the Range field's value; `size` the file's length in bytes.
ByteRange parseByteRange(std::string_view header, uint64_t size);

} // namespace dotloom
