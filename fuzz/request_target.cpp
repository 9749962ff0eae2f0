// Request targets for `dotloom serve`, as they arrive off the network: whatever
// the target says, a file answer is an open regular file inside the served
// folder, and a redirect stays on this server. The folder (made once per
// process) holds symbolic links out of itself and has a secret beside it.
#include "fuzz/FuzzInput.h"
#include "hosts/server/StaticFiles.h"

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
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
        return std::move(*StaticFiles::open(site.string()));
    }();
    return files;
}

// The secret's identity, to recognise it however it was reached.
bool isTheSecret(const struct stat& info) {
    static const struct stat secret = [] {
        struct stat s {};
        ::stat((fs::path(servedFolder().root()).parent_path() / "secret.txt").c_str(), &s);
        return s;
    }();
    return info.st_dev == secret.st_dev && info.st_ino == secret.st_ino;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const StaticFiles& files = servedFolder();
    const StaticFiles::Lookup lookup = files.resolve(bytes.substr(0, bytes.find('\n')));
    using Kind = StaticFiles::Lookup::Kind;
    if (lookup.kind == Kind::file) {
        struct stat info {};
        FUZZ_CHECK(::fstat(lookup.file.get(), &info) == 0 && S_ISREG(info.st_mode));
        FUZZ_CHECK(!isTheSecret(info));
        FUZZ_CHECK(lookup.size == static_cast<uint64_t>(info.st_size));
    } else if (lookup.kind == Kind::redirect) {
        // Only ever to a path on this server, never "//other-host/".
        FUZZ_CHECK(lookup.name.size() >= 2 && lookup.name[0] == '/' && lookup.name[1] != '/');
    }
    return 0;
}
