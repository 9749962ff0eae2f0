// Requests to `dotloom serve`, as bytes off the network: the head parser never
// reads past what arrived and never accepts more than its limits, and whatever the
// target says, a file answer is a regular file inside the served folder. The
// folder (made once per process) holds symbolic links out of itself and has a
// secret beside it.
#include "fuzz/FuzzInput.h"
#include "hosts/server/HttpRequest.h"
#include "hosts/server/StaticFiles.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using dotloom::HttpRequestParse;
using dotloom::StaticFiles;

const StaticFiles& servedFolder() {
    static const StaticFiles files = [] {
        static const dotloom::fuzz::ScratchFolder folder("dotloom-fuzz-http");
        const fs::path& outside = folder.path();
        const fs::path site = outside / "site";
        fs::create_directories(site / "sub" / "deeper");
        fs::create_directories(site / "empty");
        std::ofstream(outside / "secret.txt") << "secret";
        for (const char* name : {"index.html", "app.js", "sub/index.html", "sub/deeper/a.png"})
            std::ofstream(site / name) << name;
        fs::create_symlink("../secret.txt", site / "out-link");
        fs::create_symlink("..", site / "out-dir");
        fs::create_symlink("/", site / "root-link");
        fs::create_symlink("loop", site / "loop");
        fs::create_symlink("index.html", site / "sub" / "in-link");
        return *StaticFiles::open(site.string());
    }();
    return files;
}

void checkParse(std::string_view received, const dotloom::HttpRequestLimits& limits) {
    const HttpRequestParse parse = dotloom::parseHttpRequest(received, limits);
    FUZZ_CHECK(parse.consumed <= received.size());
    if (parse.status != HttpRequestParse::Status::complete) return;
    FUZZ_CHECK(parse.consumed > 0 && parse.consumed <= limits.maxHeadBytes);
    FUZZ_CHECK(!parse.request.method.empty() && !parse.request.target.empty());
    FUZZ_CHECK(parse.request.target.size() <= limits.maxTargetBytes);
    for (unsigned char c : parse.request.target)
        FUZZ_CHECK(c > 0x20 && c < 0x7f);
}

void checkResolve(std::string_view target) {
    const StaticFiles& files = servedFolder();
    const StaticFiles::Lookup lookup = files.resolve(target);
    using Kind = StaticFiles::Lookup::Kind;
    if (lookup.kind == Kind::file) {
        FUZZ_CHECK(lookup.path.rfind(files.root() + "/", 0) == 0);
        FUZZ_CHECK(fs::is_regular_file(lookup.path));
    } else if (lookup.kind == Kind::redirect) {
        // Only ever to a path on this server, never "//other-host/".
        FUZZ_CHECK(lookup.path.size() >= 2 && lookup.path[0] == '/' && lookup.path[1] != '/');
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // Small limits too, so the fuzzer reaches every refusal.
    checkParse(bytes, {});
    checkParse(bytes, {64, 256, 4});
    // The target alone, as the request line would carry it.
    const HttpRequestParse parse = dotloom::parseHttpRequest(bytes, {});
    if (parse.status == HttpRequestParse::Status::complete) checkResolve(parse.request.target);
    checkResolve(bytes.substr(0, bytes.find('\n')));
    return 0;
}
