// `dotloom serve` as its own process under load from another one (wrk, on the
// loopback interface, for a few seconds): every answer a success, no socket error,
// the process alive throughout, and its memory flat from one round to the next.
#include "CommandRunner.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <regex>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace dotloom::cli::test {
namespace {

// `dotloom serve --port 0` in a child process; the port comes from the line it
// prints. Stopped (this one process, by its id) at the end.
class ServeProcess {
  public:
    // Its log goes to a file: a pipe closed early would end it on the next line.
    ServeProcess(const std::string& root, const std::string& log) {
        pid_ = ::fork();
        if (pid_ == 0) {
            const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(out, 1);
            // The quarantine of freed memory would read as growth.
            ::setenv("ASAN_OPTIONS", "quarantine_size_mb=0:detect_leaks=0", 1);
            ::execl(DOTLOOM_BINARY, DOTLOOM_BINARY, "serve", "--port", "0", "--root", root.c_str(),
                    nullptr);
            ::_exit(127);
        }
        const std::regex address("http://127\\.0\\.0\\.1:([0-9]+)/");
        for (int tries = 0; tries < 200 && port_ == 0; ++tries) {
            std::ifstream in(log);
            std::string line;
            std::getline(in, line);
            std::smatch match;
            if (std::regex_search(line, match, address))
                port_ = uint16_t(std::stoi(match[1]));
            else
                ::usleep(50000);
        }
    }
    ~ServeProcess() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }

    uint16_t port() const { return port_; }
    bool alive() const { return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0; }

    // Resident memory in KiB, from the kernel's view of the process.
    long residentKiB() const {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
        return -1;
    }

  private:
    pid_t pid_ = -1;
    uint16_t port_ = 0;
};

struct WrkResult {
    long requests = 0;
    long errors = 0; // socket errors and answers other than 2xx/3xx
    std::string output;
};

WrkResult wrk(uint16_t port, const std::string& path, int seconds, int connections) {
    TemporaryFolder folder;
    const std::string command = "wrk -t2 -c" + std::to_string(connections) + " -d" +
                                std::to_string(seconds) +
                                "s --timeout 2s http://127.0.0.1:" + std::to_string(port) + path +
                                " > " + folder / "out" + " 2>&1";
    WrkResult result;
    const bool ran = std::system(command.c_str()) == 0;
    std::ifstream in(folder / "out");
    std::stringstream text;
    text << in.rdbuf();
    result.output = text.str();
    std::smatch match;
    if (std::regex_search(result.output, match, std::regex("([0-9]+) requests in")))
        result.requests = std::stol(match[1]);
    if (std::regex_search(result.output, match,
                          std::regex("Socket errors: connect ([0-9]+), read ([0-9]+), write "
                                     "([0-9]+), timeout ([0-9]+)")))
        for (int i = 1; i <= 4; ++i)
            result.errors += std::stol(match[i]);
    if (std::regex_search(result.output, match, std::regex("Non-2xx or 3xx responses: ([0-9]+)")))
        result.errors += std::stol(match[1]);
    if (!ran || result.requests == 0) result.errors += 1;
    return result;
}

TEST(ServeLoad, HoldsALoadWithoutErrorsOrGrowth) {
    if (std::system("command -v wrk > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "wrk is not installed (scripts/install-deps.sh installs it)";
    TemporaryFolder root;
    std::ofstream(root / "index.html") << std::string(2000, 'x');
    std::ofstream(root / "sticker.png") << std::string(200000, 'p');
    TemporaryFolder logs;
    ServeProcess server(root.path().string(), logs / "serve.log");
    ASSERT_NE(server.port(), 0) << "dotloom serve printed no address";

    // A warm-up round sets up the threads and buffers a load needs.
    const WrkResult warmUp = wrk(server.port(), "/sticker.png", 2, 32);
    ASSERT_EQ(warmUp.errors, 0) << warmUp.output;
    const long before = server.residentKiB();
    long requests = 0;
    for (const char* path : {"/", "/sticker.png"}) {
        const WrkResult round = wrk(server.port(), path, 2, 32);
        EXPECT_EQ(round.errors, 0) << round.output;
        EXPECT_GT(round.requests, 100) << round.output;
        requests += round.requests;
    }
    const long after = server.residentKiB();
    EXPECT_TRUE(server.alive());
    // Flat within a few MiB (allocator caches), after many thousands of requests.
    EXPECT_LT(after - before, 8 * 1024)
        << before << " KiB before, " << after << " KiB after " << requests << " requests";
    RecordProperty("requests", std::to_string(requests));
    RecordProperty("residentKiBBefore", std::to_string(before));
    RecordProperty("residentKiBAfter", std::to_string(after));
}

} // namespace
} // namespace dotloom::cli::test
