/*
 * Runs the dotloom binary in a forked child with stdin from /dev/null and stdout and stderr sent
 * to files in a temporary folder. After the child ends, the exit status and both files become a
 * CommandResult. The remaining helpers read and write raw files. They also convert between grids
 * of "RRGGBBAA" words and BGRA images through the platform PNG codec, so tests can state pictures
 * as text.
 */
#include "CommandRunner.h"

#include "platform/graphics/Png.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>

namespace dotloom::cli::test {

namespace {

// A file that cannot be opened leaves the stream failed, so the result is an empty string.
std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

CommandResult runDotloom(const std::vector<std::string>& arguments,
                         const std::function<void()>& inChild) {
    TemporaryFolder capture;
    const std::string outPath = capture / "stdout", errPath = capture / "stderr";
    // argv[0] is the binary path from the DOTLOOM_BINARY macro; the caller's arguments follow it.
    std::vector<std::string> argv{DOTLOOM_BINARY};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // The pointers refer into the strings of argv, which must stay alive until execv. They are
    // built before fork so the child sees the same memory.
    std::vector<char*> cArgs;
    for (std::string& a : argv)
        cArgs.push_back(a.data());
    cArgs.push_back(nullptr);

    const pid_t child = fork();
    if (child == 0) {
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int in = open("/dev/null", O_RDONLY);
        // With stdin on /dev/null, a command that reads input sees end of file at once instead of
        // waiting.
        dup2(in, 0), dup2(out, 1), dup2(err, 2);
        // The hook runs after the redirections and before exec, so resource limits or a changed
        // working directory apply to the binary itself.
        if (inChild) inChild();
        execv(cArgs[0], cArgs.data());
        // This is reached only if execv fails. _exit skips the parent's atexit handlers and stdio
        // flushing in the copied process.
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    CommandResult result;
    // A child killed by a signal is reported as 128 plus the signal number, as shells do; for
    // example, SIGKILL (9) gives 137.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = slurp(outPath);
    result.err = slurp(errPath);
    return result;
}

TemporaryFolder::TemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "dotloom-test-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in place. A constructor has no other way to report failure here,
    // so it aborts.
    if (!mkdtemp(pattern.data())) std::abort();
    path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing if removal fails.
    std::filesystem::remove_all(path_, ignored);
}

std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

platform::ImageRef pictureFromRows(const std::vector<std::vector<std::string>>& rows) {
    std::vector<uint8_t> bgra;
    for (const auto& row : rows)
        for (const std::string& word : row) {
            // "." stands for all channels zero. Any other word is parsed as hex RRGGBBAA and
            // pushed as B, G, R, A. For example "FF000080" becomes the bytes 00 00 FF 80.
            const unsigned long v = word == "." ? 0 : std::stoul(word, nullptr, 16);
            bgra.insert(bgra.end(),
                        {uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24), uint8_t(v)});
        }
    // The width is taken from the first row, so every row is expected to have the same length.
    return platform::Image::make(int64_t(rows.front().size()), int64_t(rows.size()), bgra);
}

void writePicture(const std::string& path, const std::vector<std::vector<std::string>>& rows) {
    writeBytes(path, *platform::encodePng(*pictureFromRows(rows)));
}

std::vector<std::vector<std::string>> readPicture(const std::string& path) {
    const auto decoded = platform::decodePng(readBytes(path));
    // EXPECT rather than ASSERT lets the caller continue; a decode failure then yields no rows.
    EXPECT_TRUE(decoded.image) << path << ": " << decoded.error;
    std::vector<std::vector<std::string>> rows;
    if (!decoded.image) return rows;
    for (int64_t y = 0; y < decoded.image->height(); ++y) {
        rows.emplace_back();
        for (int64_t x = 0; x < decoded.image->width(); ++x) {
            const uint8_t* p = decoded.image->pixel(x, y);
            char word[9];
            // This undoes the BGRA order: p[2] is red, p[1] green, p[0] blue and p[3] alpha.
            std::snprintf(word, sizeof word, "%02X%02X%02X%02X", p[2], p[1], p[0], p[3]);
            // Any pixel with alpha 0 prints as "." whatever its colour bytes hold.
            rows.back().push_back(p[3] == 0 ? "." : word);
        }
    }
    return rows;
}

} // namespace dotloom::cli::test
