// What a hostile or broken client may send: escapes of every kind around "..",
// links out of the folder (swapped in while requests run, too), methods the server
// does not serve, a body smuggling a second request, clients that stop sending or
// stop reading.
#include "ServerTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <fstream>

using namespace dotloom;
using namespace dotloom::testing;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

using Hardening = SiteFixture;

TEST_F(Hardening, NoEncodingOfAPathReachesOutsideTheRoot) {
    RunningServer running(options());
    const std::string absoluteSecret = (outside / "secret.txt").string();
    struct Case {
        std::string target;
        int status;
    };
    const Case cases[] = {
        // Dots and slashes, plain, escaped in every case and mixed.
        {"/../secret.txt", 404},
        {"/sub/../../secret.txt", 404},
        {"/%2e%2E/secret.txt", 404},
        {"/%2E./secret.txt", 404},
        {"/.%2e%2fsecret.txt", 404},
        {"/%2E%2E%2Fsecret.txt", 404},
        {"/sub/..%2f..%2fsecret.txt", 404},
        {"/sub/%2e%2e%2f%2e%2e%2fsecret.txt", 404},
        {"/%2fsecret.txt", 404},
        {"/%2f%2e%2e%2fsecret.txt", 404},
        {"/./././../secret.txt", 404},
        {"/..//secret.txt", 404},
        {"/sub//..//..//secret.txt", 404},
        {"/" + absoluteSecret, 404},
        {"//" + absoluteSecret, 404},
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
        {"/index.html%00.png", 400},
        {std::string("/\0", 2), 400},
        {std::string("/\0/../secret.txt", 16), 400},
        {std::string("/index.html\0.png?x=1", 21), 400},
        // A file is no folder.
        {"/index.html/", 404},
        {"/index.html/.", 404},
        {"/%", 400},
        {"/%2", 400},
        {"/%zz", 400},
        // No link is followed, wherever it leads, however it is reached.
        {"/out-link", 404},
        {"/%6fut-link", 404},
        {"/out-dir/secret.txt", 404},
        {"/out-dir/", 404},
        {"/out-dir/site/index.html", 404},
        {"/root-link/etc/passwd", 404},
        {"/sub/../root-link/etc/hostname", 404},
        {"/in-link", 404},
        // No listing of a folder without an index page.
        {"/empty/", 404},
        {"/missing.html", 404},
        // Targets that are not a path.
        {absoluteSecret.substr(1), 400},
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
    for (const char* method : {"POST", "PUT", "DELETE", "PATCH", "OPTIONS", "TRACE", "BREW", "get",
                               "Head", "CONNECT", "PROPFIND", "M-SEARCH", "G_E_T"}) {
        SCOPED_TRACE(method);
        const std::string response = request(running.port(), method, "/index.html");
        EXPECT_EQ(statusOf(response), 405);
        EXPECT_EQ(headerOf(response, "Allow"), "GET, HEAD");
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
        const std::string all = client.readToEnd(5s);
        EXPECT_EQ(statusOf(all), 405);
        EXPECT_EQ(all.find("HTTP/1.1", 1), std::string::npos) << all; // one answer only
    }
}

TEST_F(Hardening, AClientThatStopsSendingStillGetsItsAnswer) {
    RunningServer running(options());
    Client client(running.port());
    client.send("GET /sub/ HTTP/1.1\r\nHost: t\r\n\r\n");
    client.shutdownSending();
    const std::string response = client.readToEnd();
    EXPECT_EQ(statusOf(response), 200);
    EXPECT_EQ(bodyOf(response), "sub index");
}

// Clients that stop reading a large answer, or vanish in the middle of it, cost
// the server one connection for a bounded time and nothing else.
TEST_F(Hardening, ClientsThatStopReadingOrVanishDoNotHoldTheServer) {
    constexpr size_t bigSize = 32 << 20; // more than the sockets of both ends can buffer
    std::ofstream(site / "big.bin") << std::string(bigSize, 'b');
    ServerOptions o = options();
    o.idleTimeout = 1s;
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
    // The stalled readers are dropped once nothing moves for the idle time, with
    // only part of the answer sent...
    EXPECT_TRUE(eventually([&] { return running.server().openConnections() >= stalled.size(); }));
    EXPECT_TRUE(eventually([&] { return running.server().openConnections() == 0; }));
    for (auto& client : stalled) {
        const std::string partial = client->readToEnd();
        EXPECT_EQ(statusOf(partial), 200);
        EXPECT_LT(bodyOf(partial).size(), bigSize);
    }
    // ...and the server still answers in full.
    const std::string response = request(running.port(), "GET", "/sub/");
    EXPECT_EQ(statusOf(response), 200);
    EXPECT_EQ(bodyOf(response), "sub index");
}

// A folder on the requested path is swapped for a link out of the root and back,
// as fast as it goes, while a kept connection asks for a file in it: no answer
// may ever carry the outside file.
TEST_F(Hardening, AFolderSwappedForALinkMidRequestNeverLeadsOutside) {
    fs::create_directories(site / "race");
    fs::create_directories(outside / "elsewhere");
    std::ofstream(site / "race" / "x.txt") << "inside";
    std::ofstream(outside / "elsewhere" / "x.txt") << "SECRET";
    fs::create_symlink(outside / "elsewhere", site / "race-link");
    RunningServer running(options());

    std::atomic<bool> done = false;
    std::thread swapper([&] {
        const fs::path real = site / "race", parked = site / "race-real";
        const fs::path link = site / "race-link", parkedLink = site / "race-link-parked";
        while (!done) {
            // race becomes the link, then the folder again; each rename is atomic.
            std::rename(real.c_str(), parked.c_str());
            std::rename(link.c_str(), real.c_str());
            std::rename(real.c_str(), parkedLink.c_str());
            std::rename(parked.c_str(), real.c_str());
            std::rename(parkedLink.c_str(), link.c_str());
        }
    });
    Client client(running.port());
    int inside = 0, leaked = 0, answers = 0;
    const auto end = std::chrono::steady_clock::now() + 3s;
    while (std::chrono::steady_clock::now() < end) {
        client.send("GET /race/x.txt HTTP/1.1\r\nHost: t\r\n\r\n");
        const std::string response = client.readResponse();
        if (response.empty()) break;
        ++answers;
        inside += bodyOf(response) == "inside";
        leaked += response.find("SECRET") != std::string::npos;
    }
    done = true;
    swapper.join();
    EXPECT_EQ(leaked, 0) << "of " << answers << " answers";
    EXPECT_GT(inside, 0) << "the race never served the real folder";
    EXPECT_GT(answers, 100);
}

} // namespace
