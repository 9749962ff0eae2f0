#pragma once

#include "hosts/server/ServerOptions.h"
#include "hosts/server/StaticFiles.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace dotloom {

// A small static file server for the web app: GET and HEAD of the files under one
// folder, one thread per connection up to a limit, every wait bounded in time.
class HttpServer {
  public:
    explicit HttpServer(ServerOptions options);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Opens the root and starts listening; on failure returns a one-line reason.
    std::optional<std::string> start();
    // Accepts and serves connections until stop(); returns once all have ended.
    void run();
    // Safe from any thread.
    void stop();

    uint16_t port() const { return port_; }
    // The address to open in a browser, e.g. "http://127.0.0.1:8000/".
    std::string url() const;
    const std::string& root() const { return files_->root(); }

  private:
    void acceptOne();
    void serveConnection(int fd);
    void closeAllConnections();

    ServerOptions options_;
    std::optional<StaticFiles> files_;
    int listenFd_ = -1;
    int wakePipe_[2] = {-1, -1};
    uint16_t port_ = 0;
    std::string boundHost_;
    std::atomic<bool> stopping_ = false;

    std::mutex mutex_;
    std::condition_variable connectionsEnded_;
    std::set<int> connections_;
};

} // namespace dotloom
