// Runs a fuzz target over files and folders of inputs without libFuzzer, so the
// ordinary (GCC, sanitized) test build replays every seed and every kept crash.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

void replay(const std::filesystem::path& file, int& count) {
    // Exactly as many bytes as the file holds, as libFuzzer does, so the
    // sanitizers catch a read one past the end.
    const auto size = static_cast<size_t>(std::filesystem::file_size(file));
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[size]);
    std::ifstream in(file, std::ios::binary);
    in.read(reinterpret_cast<char*>(bytes.get()), static_cast<std::streamsize>(size));
    LLVMFuzzerTestOneInput(bytes.get(), size);
    ++count;
}

} // namespace

int main(int argc, char** argv) {
    int count = 0;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path path(argv[i]);
        // A folder that is not there is a wrong path, not an empty corpus: a replay
        // that replays nothing must not pass.
        if (!std::filesystem::exists(path)) {
            std::fprintf(stderr, "%s: no such file or folder\n", argv[i]);
            return 1;
        }
        if (!std::filesystem::is_directory(path)) {
            replay(path, count);
            continue;
        }
        for (const auto& entry : std::filesystem::directory_iterator(path))
            if (entry.is_regular_file()) replay(entry.path(), count);
    }
    std::printf("replayed %d inputs\n", count);
    if (count == 0) std::fprintf(stderr, "nothing to replay\n");
    return count > 0 ? 0 : 1;
}
