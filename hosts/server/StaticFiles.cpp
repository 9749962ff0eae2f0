#include "hosts/server/StaticFiles.h"

#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <vector>

namespace dotloom {

namespace {

using Kind = StaticFiles::Lookup::Kind;

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::string> realPath(const std::string& path) {
    char buffer[PATH_MAX];
    if (!::realpath(path.c_str(), buffer)) return std::nullopt;
    return std::string(buffer);
}

bool isDirectory(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool isRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The segments of a decoded path without "" and "."; null when one is "..".
std::optional<std::vector<std::string>> safeSegments(const std::string& path) {
    std::vector<std::string> segments;
    for (std::size_t start = 0; start < path.size();) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string segment = path.substr(start, end - start);
        if (segment == "..") return std::nullopt;
        if (!segment.empty() && segment != ".") segments.push_back(std::move(segment));
        start = end + 1;
    }
    return segments;
}

} // namespace

std::optional<std::string> percentDecode(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%') {
            if (i + 2 >= text.size()) return std::nullopt;
            const int high = hexValue(text[i + 1]), low = hexValue(text[i + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            c = static_cast<char>(high * 16 + low);
            i += 2;
        }
        if (c == '\0') return std::nullopt;
        decoded.push_back(c);
    }
    return decoded;
}

std::optional<StaticFiles> StaticFiles::open(const std::string& root) {
    auto real = realPath(root);
    if (!real || !isDirectory(*real)) return std::nullopt;
    return StaticFiles(*real);
}

std::optional<std::string> StaticFiles::realPathInside(const std::string& path) const {
    auto real = realPath(path);
    if (!real) return std::nullopt;
    if (*real == root_) return real;
    const std::string prefix = root_ == "/" ? root_ : root_ + "/";
    if (real->compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    return real;
}

StaticFiles::Lookup StaticFiles::resolve(std::string_view target) const {
    const std::string_view rawPath = target.substr(0, target.find_first_of("?#"));
    if (rawPath.empty() || rawPath.front() != '/') return {Kind::badRequest, {}};
    const auto decoded = percentDecode(rawPath);
    if (!decoded) return {Kind::badRequest, {}};
    const auto segments = safeSegments(*decoded);
    if (!segments) return {Kind::notFound, {}};

    std::string joined = root_;
    for (const auto& segment : *segments)
        joined += "/" + segment;
    const auto real = realPathInside(joined);
    if (!real) return {Kind::notFound, {}};
    if (isRegularFile(*real)) return {Kind::file, *real};
    if (!isDirectory(*real)) return {Kind::notFound, {}};

    // A folder's relative links only work under a trailing slash, so send the
    // client there first. The leading slashes collapse to one so that the Location
    // can never name another host ("//host/").
    if (decoded->back() != '/') {
        const std::size_t firstKept = rawPath.find_first_not_of('/');
        return {Kind::redirect, "/" + std::string(rawPath.substr(firstKept)) + "/"};
    }
    const auto index = realPathInside(*real + "/index.html");
    if (!index || !isRegularFile(*index)) return {Kind::notFound, {}};
    return {Kind::file, *index};
}

} // namespace dotloom
