/*
 * Maps a path's last extension, compared without regard to case, to a Content-Type by scanning a
 * fixed table in order; a path with no extension, or one the table lacks, gets
 * application/octet-stream.
 */
#include "hosts/server/MimeTypes.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <utility>

namespace dotloom {

namespace {

// Each entry pairs a lowercase extension with its type; the array size must equal the entry count.
constexpr std::array<std::pair<std::string_view, std::string_view>, 19> types{{
    {"html", "text/html; charset=utf-8"},
    {"htm", "text/html; charset=utf-8"},
    {"js", "text/javascript; charset=utf-8"},
    {"mjs", "text/javascript; charset=utf-8"},
    {"css", "text/css; charset=utf-8"},
    {"wasm", "application/wasm"},
    {"json", "application/json"},
    {"map", "application/json"},
    {"webmanifest", "application/manifest+json"},
    {"png", "image/png"},
    {"svg", "image/svg+xml"},
    {"ico", "image/x-icon"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"gif", "image/gif"},
    {"webp", "image/webp"},
    {"txt", "text/plain; charset=utf-8"},
    {"woff2", "font/woff2"},
    {"xml", "application/xml"},
}};

} // namespace

std::string_view mimeTypeForPath(std::string_view path) {
    const auto slash = path.rfind('/');
    const auto dot = path.rfind('.');
    // A dot before the last slash lies in a folder name, so "/v1.2/readme" has no extension.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return "application/octet-stream";
    // Lowercasing the copy makes "INDEX.HTML" match "html"; a trailing dot leaves it empty, so it
    // matches nothing.
    std::string extension(path.substr(dot + 1));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const auto& [ext, type] : types)
        if (ext == extension) return type;
    return "application/octet-stream";
}

} // namespace dotloom
