// The project file reader and writer as the WebAssembly build compiles them, on its
// stb deflate and inflate: every file named on the command line (written natively,
// with the system's zlib) must read, and survive a write and a second read with the
// same layers, durations, palette and cel pixels. Run under node by `make test`.
#include "platform/aseprite/Aseprite.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace {

bool samePixels(const platform::ImageRef& a, const platform::ImageRef& b) {
    if (!a || !b) return a == b;
    return std::equal(a->bytes().begin(), a->bytes().end(), b->bytes().begin(), b->bytes().end());
}

// Why `b` differs from `a`, or empty.
std::string difference(const platform::LayeredAnimation& a, const platform::LayeredAnimation& b) {
    if (a.width != b.width || a.height != b.height) return "canvas size";
    if (a.layers != b.layers) return "layers";
    if (a.palette != b.palette) return "palette";
    if (a.frames.size() != b.frames.size()) return "frame count";
    for (size_t f = 0; f < a.frames.size(); ++f) {
        if (a.frames[f].durationMs != b.frames[f].durationMs) return "durations";
        for (size_t l = 0; l < a.layers.size(); ++l)
            if (!samePixels(a.cel(f, l), b.cel(f, l)))
                return "frame " + std::to_string(f + 1) + ", layer " + std::to_string(l + 1);
    }
    return {};
}

std::string check(const char* path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    const platform::AsepriteDecodeResult read = platform::decodeAseprite(bytes);
    if (!read.animation) return read.error;
    const platform::AnimationEncodeResult written = platform::encodeAseprite(*read.animation);
    if (!written.error.empty()) return "writing: " + written.error;
    const platform::AsepriteDecodeResult again = platform::decodeAseprite(written.bytes);
    if (!again.animation) return "reading back: " + again.error;
    const std::string changed = difference(*read.animation, *again.animation);
    return changed.empty() ? "" : "read back with another " + changed;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: project-file-check FILE.aseprite...\n");
        return 2;
    }
    int failed = 0;
    for (int i = 1; i < argc; ++i)
        if (const std::string error = check(argv[i]); !error.empty()) {
            std::fprintf(stderr, "%s: %s\n", argv[i], error.c_str());
            ++failed;
        }
    std::printf("project files in WebAssembly: %d of %d read, written and read back\n",
                argc - 1 - failed, argc - 1);
    return failed ? 1 : 0;
}
