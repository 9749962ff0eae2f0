#pragma once

#include "hosts/server/ServerOptions.h"
#include "hosts/server/StaticFiles.h"

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

struct MHD_Daemon;
struct MHD_Connection;

namespace dotloom {

// A small static file server for the web app: GET and HEAD of the files under one
// folder, on libmicrohttpd, with a bounded number of connections and every wait
// bounded in time.
class HttpServer {
  public:
    explicit HttpServer(ServerOptions options);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Opens the root, listens and starts serving; on failure returns a one-line reason.
    std::optional<std::string> start();
    // Blocks until stop(), then ends every connection and returns.
    void run();
    // Safe from any thread.
    void stop();

    uint16_t port() const { return port_; }
    // The address to open in a browser, e.g. "http://127.0.0.1:8000/".
    std::string url() const;
    const std::string& root() const { return files_->root(); }
    // Client connections held at this moment.
    std::size_t openConnections();

  private:
    // What the server keeps of one TCP connection.
    struct Connection {
        int fd = -1;
        // Counted beyond maxConnections: its request is answered 503.
        bool overLimit = false;
        // Since when the connection waits for a request head, if it does.
        bool awaitingHead = true;
        std::chrono::steady_clock::time_point since;
        bool cut = false;
        // The request target as the library first saw it, for telling a raw NUL
        // inside it: where the target's text ends.
        const char* targetEnd = nullptr;
        std::size_t targetBytes = 0;
    };

    // The library's callbacks, with its own types, defined beside the server.
    friend struct HttpServerCallbacks;

    Connection* connectionOf(MHD_Connection* connection);
    void cutStalledHeads();
    void shutDown();

    ServerOptions options_;
    std::optional<StaticFiles> files_;
    MHD_Daemon* daemon_ = nullptr;
    uint16_t port_ = 0;
    std::string boundHost_;

    std::mutex mutex_;
    std::condition_variable stopped_;
    bool stopping_ = false;
    std::map<Connection*, std::unique_ptr<Connection>> connections_;
    std::thread watchdog_;
};

} // namespace dotloom
