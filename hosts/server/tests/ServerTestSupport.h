#pragma once

#include "hosts/server/HttpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace dotloom::testing {

// A file server on an ephemeral loopback port, running on its own thread.
class RunningServer {
  public:
    explicit RunningServer(ServerOptions options);
    ~RunningServer();
    HttpServer& server() { return *server_; }
    uint16_t port() const { return server_->port(); }

  private:
    std::unique_ptr<HttpServer> server_;
    std::thread thread_;
};

// A client socket with a receive timeout, so a wrong server fails a test rather
// than hanging it.
class Client {
  public:
    // `from` is the loopback address to connect from (127.0.0.1 unless given).
    explicit Client(uint16_t port, const char* from = nullptr);
    int fd() const { return fd_; }
    ~Client();
    bool connected() const { return fd_ >= 0; }
    void send(const std::string& bytes);
    // Everything until the server closes (or `timeout` passes).
    std::string readToEnd(std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // Exactly one response: the head plus Content-Length bytes unless `headOnly`.
    std::string readResponse(bool headOnly = false);
    // True when the server closed the connection within `timeout`.
    bool closedWithin(std::chrono::milliseconds timeout);
    // Half-closes: the server sees the end of the request stream, answers still arrive.
    void shutdownSending();
    // Drops the connection with a reset, as a client that crashes or loses its
    // network does.
    void reset();

  private:
    int fd_ = -1;
    std::string pending_;
};

// A served folder for one test:
//   outside/
//     secret.txt                 must never be served
//     site/                      the root
//       index.html  app.js  dotloom.wasm  style.css  sticker.png  data.json  icon.svg
//       manifest.webmanifest  notes.unknownext  (each "content of NAME")
//       sub/index.html ("sub index")   empty/
//       in-link -> index.html   out-link -> ../secret.txt   out-dir -> ..   root-link -> /
struct SiteFixture : ::testing::Test {
    std::filesystem::path outside;
    std::filesystem::path site;

    SiteFixture();
    ~SiteFixture() override;
    // The site on an ephemeral loopback port.
    ServerOptions options() const;
};

// Polls `condition` until it holds or `limit` passes; true when it held. For
// events with no notification of their own, under a generous overall limit.
bool eventually(const std::function<bool()>& condition,
                std::chrono::milliseconds limit = std::chrono::seconds(20));

// "GET /path HTTP/1.1" with Connection: close, answered in full.
std::string request(uint16_t port, const std::string& method, const std::string& target);
int statusOf(const std::string& response);
std::string headerOf(const std::string& response, const std::string& name);
std::string bodyOf(const std::string& response);

} // namespace dotloom::testing
