// What a browser needs of the server: files with their types and fresh on every
// visit, folders' index pages, HEAD, parts of a file, and the limits it keeps.
#include "ServerTestSupport.h"

#include <gtest/gtest.h>

using namespace dotloom;
using namespace dotloom::testing;
using namespace std::chrono_literals;

namespace {

using Server = SiteFixture;

// Each target is fetched on a fresh connection through request, so a failure points at one case
// only. The query, fragment, percent-encoded letter and "." segment in the second and last cases
// expect the same bodies as "/index.html" and "/sub/index.html". That shows the server maps the
// path only after decoding and normalising it.
TEST_F(Server, ServesFilesWithTheirTypesAndNeverFromACache) {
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
        {"/manifest.webmanifest", "application/manifest+json", "content of manifest.webmanifest"},
        {"/notes.unknownext", "application/octet-stream", "content of notes.unknownext"},
        {"/sub/", "text/html; charset=utf-8", "sub index"},
        {"/%73ub/./index.html", "text/html; charset=utf-8", "sub index"},
    };
    for (const auto& c : cases) {
        // SCOPED_TRACE attaches the target to any failing expectation in this iteration, so a
        // failure names its case.
        SCOPED_TRACE(c.target);
        const std::string response = request(running.port(), "GET", c.target);
        EXPECT_EQ(statusOf(response), 200);
        EXPECT_EQ(headerOf(response, "Content-Type"), c.type);
        // Every served file must carry no-cache and nosniff whatever its type; "notes.unknownext"
        // shows an unknown extension is still served, as application/octet-stream.
        EXPECT_EQ(headerOf(response, "Cache-Control"), "no-cache");
        EXPECT_EQ(headerOf(response, "X-Content-Type-Options"), "nosniff");
        EXPECT_EQ(bodyOf(response), c.body);
    }
}

// Leading duplicate slashes must collapse before the redirect: a Location starting with "//" would
// be read by a browser as a scheme-relative URL naming another host. The query in "///sub?x" does
// not appear in the expected Location.
TEST_F(Server, RedirectsAFolderToItsSlashOnThisHostOnly) {
    RunningServer running(options());
    for (const auto& [target, location] :
         {std::pair{"/sub", "/sub/"}, {"//sub", "/sub/"}, {"///sub?x", "/sub/"}}) {
        SCOPED_TRACE(target);
        const std::string response = request(running.port(), "GET", target);
        EXPECT_EQ(statusOf(response), 301);
        EXPECT_EQ(headerOf(response, "Location"), location);
    }
}

TEST_F(Server, HeadSendsTheHeadersOfGetWithoutTheBodyOnAKeptConnection) {
    RunningServer running(options());
    Client client(running.port());
    // The three requests go out in one write, pipelined on one kept connection. HEAD answers are
    // read head-only because their Content-Length of 17, the length of "content of app.js",
    // describes a body that is not sent. The closing GET shows that the connection still answers
    // after a 404.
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

// "content of app.js" is 17 bytes.
TEST_F(Server, AnswersOneRangeWithThatPartAndIgnoresWhatItCannotServe) {
    RunningServer running(options());
    struct Case {
        const char* range;
        int status;
        const char* contentRange;
        const char* body;
    };
    const Case cases[] = {
        {"bytes=0-6", 206, "bytes 0-6/17", "content"},
        {"bytes=11-", 206, "bytes 11-16/17", "app.js"},
        {"bytes=-2", 206, "bytes 15-16/17", "js"},
        {"bytes=11-1000", 206, "bytes 11-16/17", "app.js"},
        {"bytes=-100", 206, "bytes 0-16/17", "content of app.js"},
        {"bytes=17-", 416, "bytes */17", "416 Range Not Satisfiable\n"},
        {"bytes=-0", 416, "bytes */17", "416 Range Not Satisfiable\n"},
        // Several ranges, a reversed one, other units and junk: the whole file.
        {"bytes=0-1,4-5", 200, "", "content of app.js"},
        {"bytes=5-2", 200, "", "content of app.js"},
        {"lines=1-2", 200, "", "content of app.js"},
        {"bytes=x-", 200, "", "content of app.js"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.range);
        // Connection: close lets readToEnd stop when the server closes. headerOf gives "" for an
        // absent Content-Range, which is what the 200 cases expect.
        Client client(running.port());
        client.send(std::string("GET /app.js HTTP/1.1\r\nHost: t\r\nRange: ") + c.range +
                    "\r\nConnection: close\r\n\r\n");
        const std::string response = client.readToEnd();
        EXPECT_EQ(statusOf(response), c.status);
        EXPECT_EQ(headerOf(response, "Content-Range"), c.contentRange);
        EXPECT_EQ(bodyOf(response), c.body);
    }
}

TEST_F(Server, RefusesMalformedAndOversizedRequests) {
    RunningServer running(options());
    // Two thousand short fields, each like "X-0: 1\r\n", test a head that is too big through many
    // fields rather than one long value.
    std::string manyFields;
    for (int i = 0; i < 2000; ++i)
        manyFields += "X-" + std::to_string(i) + ": 1\r\n";
    struct Case {
        std::string request;
        int status;
    };
    // The second case never sends a line end, so its 414 must come from the request line's length
    // alone. Status 0 is what statusOf returns when the reply does not begin with "HTTP/",
    // including when no reply came at all.
    const Case cases[] = {
        {"GET /" + std::string(5000, 'a') + " HTTP/1.1\r\nHost: t\r\n\r\n", 414},
        {"GET /" + std::string(100000, 'a'), 414},
        {"GET / HTTP/1.1\r\nHost: t\r\nX-Big: " + std::string(20000, 'b') + "\r\n\r\n", 431},
        {"GET / HTTP/1.1\r\nHost: t\r\n" + manyFields + "\r\n", 431},
        {"GET / HTTP/2.0\r\nHost: t\r\n\r\n", 505},
        {"HELLO\r\n\r\n", 0},            // not HTTP at all: closed unanswered
        {"GET / HTTP/1.1\r\n\r\n", 400}, // no Host
        {"GET / HTTP/1.1\r\nHost: t\r\nno colon here\r\n\r\n", 400},
    };
    for (const auto& c : cases) {
        // Only the first 40 characters go into the trace, because some requests run to 100000
        // bytes.
        SCOPED_TRACE(c.request.substr(0, 40));
        Client client(running.port());
        client.send(c.request);
        EXPECT_EQ(statusOf(client.readToEnd()), c.status);
    }
}

// The short timeouts let both drops happen well inside the 20-second waits below. idle never sends
// anything; slow stops partway through its head, right after "Host:".
TEST_F(Server, DropsSlowAndIdleClientsWhileServingOthers) {
    ServerOptions o = options();
    o.headerTimeout = 300ms;
    o.idleTimeout = 1s;
    RunningServer running(o);

    Client idle(running.port());
    Client slow(running.port());
    slow.send("GET /index.html HTTP/1.1\r\nHost:");
    // Others are served while those two wait.
    EXPECT_EQ(statusOf(request(running.port(), "GET", "/")), 200);
    EXPECT_TRUE(idle.closedWithin(20s));
    EXPECT_TRUE(slow.closedWithin(20s));

    // Trickling a byte at a time does not extend the deadline of a request head:
    // the connection ends although bytes keep coming.
    Client trickle(running.port());
    trickle.send("GET /index.html HTTP/1.1\r\n");
    // Each round sends one byte and waits up to 50 ms for a close, and eventually sleeps 20 ms
    // between rounds. Bytes therefore keep arriving far more often than the 300 ms header timeout.
    const bool cut = eventually([&] {
        trickle.send("X");
        return trickle.closedWithin(50ms);
    });
    EXPECT_TRUE(cut);
}

TEST_F(Server, AnswersBusyBeyondTheConnectionLimit) {
    ServerOptions o = options();
    o.maxConnections = 2;
    RunningServer running(o);
    // Both clients stay alive and send HTTP/1.1 requests without Connection: close. Their
    // connections remain open, so the third connection, made by request, is the one beyond the
    // limit of 2.
    Client first(running.port()), second(running.port());
    first.send("GET / HTTP/1.1\r\nHost: t\r\n\r\n");
    second.send("GET / HTTP/1.1\r\nHost: t\r\n\r\n");
    EXPECT_EQ(statusOf(first.readResponse()), 200);
    EXPECT_EQ(statusOf(second.readResponse()), 200);
    EXPECT_EQ(statusOf(request(running.port(), "GET", "/")), 503);
}

TEST_F(Server, ReportsAPortInUseAndAMissingRoot) {
    RunningServer running(options());
    ServerOptions o = options();
    o.port = running.port();
    // HttpServer is used directly rather than through RunningServer, because RunningServer forces
    // port 0 and throws on a start error. Here the error text from start() is the thing under
    // test.
    HttpServer second(o);
    EXPECT_EQ(second.start(),
              "port " + std::to_string(running.port()) + " on 127.0.0.1 is already in use");

    // Port 0 again, so the missing folder is the only problem; outside/no-such-folder is never
    // created.
    o.port = 0;
    o.root = (outside / "no-such-folder").string();
    HttpServer noRoot(o);
    EXPECT_EQ(noRoot.start(), "cannot serve " + o.root + ": not a folder");
}

} // namespace
