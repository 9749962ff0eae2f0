/*
 * Checks an entry name part by part, then byte by byte, before it may be written or unpacked.
 */
#include "platform/zip/Zip.h"

namespace platform {

bool isSafeZipName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.size() > 1024) return false;
    size_t start = 0;
    // Using <= lets a trailing '/' give a last, empty part, so names such as "a/" and "a//b" are
    // both refused.
    while (start <= name.size()) {
        const size_t end = std::min(name.find('/', start), name.size());
        const std::string part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F || c == '\\' || c == ':') return false;
    return true;
}

} // namespace platform
