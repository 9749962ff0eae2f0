#pragma once

#include "hosts/server/HttpServer.h"

#include <chrono>
#include <filesystem>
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
    explicit Client(uint16_t port);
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

// "GET /path HTTP/1.1" with Connection: close, answered in full.
std::string request(uint16_t port, const std::string& method, const std::string& target);
int statusOf(const std::string& response);
std::string headerOf(const std::string& response, const std::string& name);
std::string bodyOf(const std::string& response);

} // namespace dotloom::testing
