#include "ServerTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace dotloom;
using namespace dotloom::testing;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

void write(const fs::path& path, const std::string& text) {
    std::ofstream(path) << text;
}

// outside/
//   secret.txt                 must never be served
//   site/                      the root
//     index.html  app.js  dotloom.wasm  style.css  sticker.png  data.json  icon.svg
//     sub/index.html   empty/   in-link -> index.html
//     out-link -> ../secret.txt   out-dir -> ..
struct ServerFixture : ::testing::Test {
    fs::path outside = fs::temp_directory_path() /
                       ("dotloom-server-" + std::to_string(::getpid()) + "-" +
                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::path site = outside / "site";

    ServerFixture() {
        fs::remove_all(outside);
        fs::create_directories(site / "sub");
        fs::create_directories(site / "empty");
        write(outside / "secret.txt", "SECRET");
        for (const char* name : {"index.html", "app.js", "dotloom.wasm", "style.css", "sticker.png",
                                 "data.json", "icon.svg", "notes.unknownext"})
            write(site / name, std::string("content of ") + name);
        write(site / "sub" / "index.html", "sub index");
        fs::create_symlink("index.html", site / "in-link");
        fs::create_symlink("../secret.txt", site / "out-link");
        fs::create_symlink("..", site / "out-dir");
    }
    ~ServerFixture() override { fs::remove_all(outside); }

    ServerOptions options() const {
        ServerOptions o;
        o.root = site.string();
        return o;
    }
};

TEST_F(ServerFixture, ServesFilesWithTheirTypes) {
    RunningServer running(options());
    struct Case {
        const char* target;
        const char* type;
        const char* body;
    };
    const Case cases[] = {
        {"/", "text/html; charset=utf-8", "content of index.html"},
        {"/index.html?v=2#top", "text/html; charset=utf-8", "content of index.html"},
        {"/app.js", "text/javascript; charset=utf-8", "content of app.js"},
        {"/dotloom.wasm", "application/wasm", "content of dotloom.wasm"},
        {"/style.css", "text/css; charset=utf-8", "content of style.css"},
        {"/sticker.png", "image/png", "content of sticker.png"},
        {"/data.json", "application/json", "content of data.json"},
        {"/icon.svg", "image/svg+xml", "content of icon.svg"},
        {"/notes.unknownext", "application/octet-stream", "content of notes.unknownext"},
        {"/sub/", "text/html; charset=utf-8", "sub index"},
        {"/%73ub/./index.html", "text/html; charset=utf-8", "sub index"},
        {"/in-link", "text/html; charset=utf-8", "content of index.html"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const std::string response = request(running.port(), "GET", c.target);
        EXPECT_EQ(statusOf(response), 200);
        EXPECT_EQ(headerOf(response, "Content-Type"), c.type);
        EXPECT_EQ(headerOf(response, "X-Content-Type-Options"), "nosniff");
        EXPECT_EQ(bodyOf(response), c.body);
    }
}

TEST_F(ServerFixture, NeverAnswersWithAnythingOutsideTheRoot) {
    RunningServer running(options());
    const std::string absoluteSecret = (outside / "secret.txt").string();
    struct Case {
        std::string target;
        int status;
    };
    const Case cases[] = {
        {"/../secret.txt", 404},
        {"/sub/../../secret.txt", 404},
        {"/%2e%2e/secret.txt", 404},
        {"/%2E%2E%2Fsecret.txt", 404},
        {"/sub/..%2f..%2fsecret.txt", 404},
        {"/.%2e/secret.txt", 404},
        {"/%252e%252e/secret.txt", 404},
        {"/" + absoluteSecret, 404},
        {"//" + absoluteSecret, 404},
        {"/out-link", 404},
        {"/out-dir/secret.txt", 404},
        {"/out-dir/", 404},
        {"/empty/", 404},
        {"/missing.html", 404},
        {"/index.html%00.png", 400},
        {"/%zz", 400},
        {"/%2", 400},
        {absoluteSecret.substr(1), 400},
        {"http://localhost/secret.txt", 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const std::string response = request(running.port(), "GET", c.target);
        EXPECT_EQ(statusOf(response), c.status);
        EXPECT_EQ(response.find("SECRET"), std::string::npos);
    }
}

TEST_F(ServerFixture, RedirectsAFolderToItsSlashOnThisHostOnly) {
    RunningServer running(options());
    for (const auto& [target, location] :
         {std::pair{"/sub", "/sub/"}, {"//sub", "/sub/"}, {"///sub?x", "/sub/"}}) {
        SCOPED_TRACE(target);
        const std::string response = request(running.port(), "GET", target);
        EXPECT_EQ(statusOf(response), 301);
        EXPECT_EQ(headerOf(response, "Location"), location);
    }
}

TEST_F(ServerFixture, AnswersOnlyGetAndHead) {
    RunningServer running(options());
    for (const char* method : {"POST", "PUT", "DELETE", "PATCH", "OPTIONS", "TRACE", "BREW"}) {
        SCOPED_TRACE(method);
        const std::string response = request(running.port(), method, "/index.html");
        EXPECT_EQ(statusOf(response), 405);
        EXPECT_EQ(headerOf(response, "Allow"), "GET, HEAD");
    }
}

TEST_F(ServerFixture, HeadSendsTheHeadersOfGetWithoutTheBodyOnAKeptConnection) {
    RunningServer running(options());
    Client client(running.port());
    client.send("HEAD /app.js HTTP/1.1\r\nHost: t\r\n\r\nHEAD /nothing HTTP/1.1\r\nHost: t\r\n\r\n"
                "GET /app.js HTTP/1.1\r\nHost: t\r\n\r\n");
    const std::string head = client.readResponse(true);
    const std::string missing = client.readResponse(true);
    const std::string get = client.readResponse();
    EXPECT_EQ(statusOf(head), 200);
    EXPECT_EQ(headerOf(head, "Content-Length"), "17");
    EXPECT_EQ(bodyOf(head), "");
    EXPECT_EQ(statusOf(missing), 404);
    EXPECT_EQ(statusOf(get), 200);
    EXPECT_EQ(bodyOf(get), "content of app.js");
}

TEST_F(ServerFixture, RefusesMalformedAndOversizedRequests) {
    RunningServer running(options());
    std::string manyFields;
    for (int i = 0; i < 200; ++i)
        manyFields += "X-" + std::to_string(i) + ": 1\r\n";
    struct Case {
        std::string request;
        int status;
    };
    const Case cases[] = {
        {"GET /" + std::string(5000, 'a') + " HTTP/1.1\r\n\r\n", 414},
        {"GET /" + std::string(100000, 'a'), 414},
        {"GET / HTTP/1.1\r\nX-Big: " + std::string(20000, 'b') + "\r\n\r\n", 431},
        {"GET / HTTP/1.1\r\n" + manyFields + "\r\n", 431},
        {"GET / HTTP/2.0\r\n\r\n", 505},
        {"HELLO\r\n\r\n", 400},
        {"GET /\x7f HTTP/1.1\r\n\r\n", 400},
        {"GET / HTTP/1.1\r\nno colon here\r\n\r\n", 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request.substr(0, 40));
        Client client(running.port());
        client.send(c.request);
        EXPECT_EQ(statusOf(client.readToEnd()), c.status);
    }
}

TEST_F(ServerFixture, DropsSlowAndIdleClientsWhileServingOthers) {
    ServerOptions o = options();
    o.headerTimeout = 300ms;
    o.idleTimeout = 300ms;
    RunningServer running(o);

    Client idle(running.port());
    Client slow(running.port());
    slow.send("GET /index.html HTTP/1.1\r\nHost:");
    // Others are served while those two wait.
    EXPECT_EQ(statusOf(request(running.port(), "GET", "/")), 200);

    EXPECT_TRUE(idle.closedWithin(3s));
    EXPECT_TRUE(slow.closedWithin(3s));
    EXPECT_EQ(statusOf(slow.readToEnd(0ms)), 408);
    EXPECT_EQ(idle.readToEnd(0ms), "");

    // Trickling a byte at a time does not extend the deadline of a request head.
    Client trickle(running.port());
    const auto start = std::chrono::steady_clock::now();
    bool closed = false;
    for (int i = 0; i < 30 && !closed; ++i) {
        trickle.send("X");
        closed = trickle.closedWithin(50ms);
    }
    EXPECT_TRUE(closed || trickle.closedWithin(1s));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1500ms);
}

TEST_F(ServerFixture, AnswersBusyBeyondTheConnectionLimit) {
    ServerOptions o = options();
    o.maxConnections = 2;
    RunningServer running(o);
    Client first(running.port()), second(running.port());
    first.send("GET / HTTP/1.1\r\nHost: t\r\n\r\n");
    second.send("GET / HTTP/1.1\r\nHost: t\r\n\r\n");
    EXPECT_EQ(statusOf(first.readResponse()), 200);
    EXPECT_EQ(statusOf(second.readResponse()), 200);
    EXPECT_EQ(statusOf(request(running.port(), "GET", "/")), 503);
}

TEST_F(ServerFixture, ReportsAPortInUseAndAMissingRoot) {
    RunningServer running(options());
    ServerOptions o = options();
    o.port = running.port();
    HttpServer second(o);
    EXPECT_EQ(second.start(),
              "port " + std::to_string(running.port()) + " on 127.0.0.1 is already in use");

    o.port = 0;
    o.root = (outside / "no-such-folder").string();
    HttpServer noRoot(o);
    EXPECT_EQ(noRoot.start(), "cannot serve " + o.root + ": not a folder");
}

} // namespace
