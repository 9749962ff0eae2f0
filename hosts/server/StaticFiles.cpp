#include "hosts/server/StaticFiles.h"

#include <climits>
#include <cstdlib>
#include <fcntl.h>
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

// Opens `name` in the folder `dir` for reading without following a link, and
// without waiting on a FIFO or a device.
UniqueFd openEntry(int dir, const std::string& name) {
    return UniqueFd(::openat(dir, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
}

StaticFiles::Lookup refused(Kind kind) {
    StaticFiles::Lookup lookup;
    lookup.kind = kind;
    return lookup;
}

StaticFiles::Lookup fileLookup(UniqueFd file, const struct stat& info, std::string name) {
    StaticFiles::Lookup lookup{Kind::file, std::move(file), static_cast<uint64_t>(info.st_size),
                               std::move(name)};
    return lookup;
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
    // The root itself is the user's choice, links included; only what lies below
    // it is held to it.
    char real[PATH_MAX];
    if (!::realpath(root.c_str(), real)) return std::nullopt;
    UniqueFd fd(::open(real, O_RDONLY | O_CLOEXEC | O_DIRECTORY));
    if (!fd) return std::nullopt;
    return StaticFiles(real, std::move(fd));
}

StaticFiles::Lookup StaticFiles::resolve(std::string_view target) const {
    const std::string_view rawPath = target.substr(0, target.find_first_of("?#"));
    if (rawPath.empty() || rawPath.front() != '/') return refused(Kind::badRequest);
    const auto decoded = percentDecode(rawPath);
    if (!decoded) return refused(Kind::badRequest);
    const auto segments = safeSegments(*decoded);
    if (!segments) return refused(Kind::notFound);

    // Every folder on the way is opened from the one before, never through a link;
    // the first from the root's own descriptor, which stays open.
    UniqueFd current;
    int folder = rootFd_.get();
    for (const std::string& segment : *segments) {
        if (folder < 0) return refused(Kind::notFound);
        current = openEntry(folder, segment);
        folder = current.get();
    }
    if (segments->empty())
        current = UniqueFd(::openat(rootFd_.get(), ".", O_RDONLY | O_CLOEXEC | O_DIRECTORY));
    struct stat info {};
    if (!current || ::fstat(current.get(), &info) != 0) return refused(Kind::notFound);
    const std::string name = segments->empty() ? std::string() : segments->back();
    // A file is no folder: "/index.html/" (or "/index.html/.") names nothing.
    const bool asFolder = decoded->back() == '/' || decoded->ends_with("/.");
    if (S_ISREG(info.st_mode))
        return asFolder ? refused(Kind::notFound) : fileLookup(std::move(current), info, name);
    if (!S_ISDIR(info.st_mode)) return refused(Kind::notFound);

    // A folder's relative links only work under a trailing slash, so send the
    // client there first. The leading slashes collapse to one so that the Location
    // can never name another host ("//host/").
    if (decoded->back() != '/') {
        const std::size_t firstKept = rawPath.find_first_not_of('/');
        return {Kind::redirect, {}, 0, "/" + std::string(rawPath.substr(firstKept)) + "/"};
    }
    UniqueFd index = openEntry(current.get(), "index.html");
    if (!index || ::fstat(index.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return refused(Kind::notFound);
    return fileLookup(std::move(index), info, "index.html");
}

} // namespace dotloom
