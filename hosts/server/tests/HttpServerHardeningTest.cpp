// What a hostile or broken client may send: escapes of every kind around "..",
// links out of the folder, methods the server does not serve, a body smuggling a
// second request, clients that stop sending or stop reading.
#include "ServerTestSupport.h"

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <filesystem>
#include <fstream>
#include <thread>

using namespace dotloom;
using namespace dotloom::testing;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

constexpr size_t bigSize = 32 << 20;

// outside/secret.txt beside the root outside/site, which links to it, to its
// parent and to the file system's root.
struct Hardening : ::testing::Test {
    fs::path outside = fs::temp_directory_path() /
                       ("dotloom-hardening-" + std::to_string(::getpid()) + "-" +
                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::path site = outside / "site";

    Hardening() {
        fs::remove_all(outside);
        fs::create_directories(site / "sub");
        std::ofstream(outside / "secret.txt") << "SECRET";
        std::ofstream(site / "index.html") << "index";
        std::ofstream(site / "sub" / "index.html") << "sub index";
        // Larger than what the sockets of both ends can buffer.
        std::ofstream(site / "big.bin") << std::string(bigSize, 'b');
        fs::create_symlink("../secret.txt", site / "out-link");
        fs::create_symlink("..", site / "out-dir");
        fs::create_symlink("/", site / "root-link");
    }
    ~Hardening() override { fs::remove_all(outside); }

    ServerOptions options() const {
        ServerOptions o;
        o.root = site.string();
        o.port = 0;
        return o;
    }
};

TEST_F(Hardening, NoEncodingOfAPathReachesOutsideTheRoot) {
    RunningServer running(options());
    struct Case {
        const char* target;
        int status;
    };
    const Case cases[] = {
        // Dots and slashes, escaped in every case and mixed with plain ones.
        {"/%2e%2E/secret.txt", 404},
        {"/%2E./secret.txt", 404},
        {"/.%2e%2fsecret.txt", 404},
        {"/sub/%2e%2e%2f%2e%2e%2fsecret.txt", 404},
        {"/%2fsecret.txt", 404},
        {"/%2f%2e%2e%2fsecret.txt", 404},
        {"/./././../secret.txt", 404},
        {"/..//secret.txt", 404},
        {"/sub//..//..//secret.txt", 404},
        // Escapes decoded once only; a second layer stays literal.
        {"/%252e%252e%252fsecret.txt", 404},
        {"/%25%32%65%25%32%65/secret.txt", 404},
        // Other systems' separators and spellings of a dot are ordinary characters here.
        {"/..%5csecret.txt", 404},
        {"/..\\secret.txt", 404},
        {"/..;/secret.txt", 404},
        {"/%c0%ae%c0%ae/secret.txt", 404},
        {"/%e0%80%ae%e0%80%ae/secret.txt", 404},
        {"/%ef%bc%8e%ef%bc%8e/secret.txt", 404},
        {"/..%c0%afsecret.txt", 404},
        // Malformed escapes and NUL bytes are refused outright.
        {"/%u002e%u002e/secret.txt", 400},
        {"/secret.txt%00", 400},
        {"/%", 400},
        {"/%g0", 400},
        // Links that lead out of the root, however they are reached.
        {"/out-link", 404},
        {"/%6fut-link", 404},
        {"/out-dir/secret.txt", 404},
        {"/out-dir/site/index.html", 200}, // out and back in: a file inside after all
        {"/root-link/etc/passwd", 404},
        {"/sub/../root-link/etc/hostname", 404},
        // Targets that are not a path.
        {"secret.txt", 400},
        {"*", 400},
        {"http://127.0.0.1/../secret.txt", 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const std::string response = request(running.port(), "GET", c.target);
        EXPECT_EQ(statusOf(response), c.status);
        EXPECT_EQ(response.find("SECRET"), std::string::npos);
        EXPECT_EQ(response.find("root:"), std::string::npos);
    }
}

TEST_F(Hardening, OnlyGetAndHeadInTheirExactSpelling) {
    RunningServer running(options());
    for (const char* method : {"get", "Head", "CONNECT", "PROPFIND", "M-SEARCH", "G_E_T"}) {
        SCOPED_TRACE(method);
        EXPECT_EQ(statusOf(request(running.port(), method, "/index.html")), 405);
    }
}

// A request with a body is answered and the connection closed, so the body can
// never be read as a request of its own.
TEST_F(Hardening, ABodyIsNeverTakenForASecondRequest) {
    RunningServer running(options());
    for (const char* framing : {"Content-Length: 39\r\n", "Transfer-Encoding: chunked\r\n"}) {
        SCOPED_TRACE(framing);
        Client client(running.port());
        client.send(std::string("POST /index.html HTTP/1.1\r\nHost: t\r\n") + framing +
                    "\r\nGET /out-link HTTP/1.1\r\nHost: t\r\n\r\n");
        const std::string all = client.readToEnd(2s);
        EXPECT_EQ(statusOf(all), 405);
        EXPECT_EQ(all.find("HTTP/1.1", 1), std::string::npos) << all; // one answer only
    }
}

TEST_F(Hardening, AClientThatStopsSendingStillGetsItsAnswer) {
    RunningServer running(options());
    Client client(running.port());
    client.send("GET /sub/ HTTP/1.1\r\nHost: t\r\n\r\n");
    client.shutdownSending();
    const std::string response = client.readToEnd(2s);
    EXPECT_EQ(statusOf(response), 200);
    EXPECT_EQ(bodyOf(response), "sub index");
}

// Clients that stop reading a large answer, or vanish in the middle of it, cost
// the server one connection for a bounded time and nothing else.
TEST_F(Hardening, ClientsThatStopReadingOrVanishDoNotHoldTheServer) {
    ServerOptions o = options();
    o.sendTimeout = 300ms;
    o.maxConnections = 8;
    RunningServer running(o);
    std::vector<std::unique_ptr<Client>> stalled;
    for (int i = 0; i < 6; ++i) {
        stalled.push_back(std::make_unique<Client>(running.port()));
        stalled.back()->send("GET /big.bin HTTP/1.1\r\nHost: t\r\n\r\n");
    }
    for (int i = 0; i < 8; ++i) {
        Client vanishing(running.port());
        vanishing.send("GET /big.bin HTTP/1.1\r\nHost: t\r\n\r\n");
        vanishing.reset(); // closes with a reset, mid-answer
    }
    // The stalled readers are dropped once their send time runs out, with only
    // part of the answer sent...
    std::this_thread::sleep_for(1500ms);
    for (auto& client : stalled) {
        const std::string partial = client->readToEnd(3s);
        EXPECT_EQ(statusOf(partial), 200);
        EXPECT_LT(bodyOf(partial).size(), bigSize);
    }
    // ...and the server still answers in full.
    const std::string response = request(running.port(), "GET", "/big.bin");
    EXPECT_EQ(statusOf(response), 200);
    EXPECT_EQ(bodyOf(response).size(), bigSize);
}

} // namespace
