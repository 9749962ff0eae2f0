#include "hosts/server/ServeCommand.h"

#include "hosts/server/BufferedLog.h"
#include "hosts/server/HttpServer.h"
#include "platform/foundation/TerminalText.h"

#include <csignal>
#include <ostream>
#include <pthread.h>
#include <thread>

namespace dotloom {

namespace {

bool isLoopback(const std::string& host) {
    return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

std::string shown(const std::string& text) {
    return platform::escapeControlCharacters(text);
}

// Ctrl-C and SIGTERM stop the server in order, so the log's last lines are
// written. The signals are blocked before the server's threads start (they
// inherit the mask) and taken by one thread that waits for them.
class StopOnSignal {
  public:
    StopOnSignal() {
        sigemptyset(&signals_);
        sigaddset(&signals_, SIGINT);
        sigaddset(&signals_, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &signals_, &previous_);
    }
    ~StopOnSignal() {
        if (waiter_.joinable()) waiter_.join();
        pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }
    void stops(HttpServer& server) {
        waiter_ = std::thread([this, &server] {
            int signal = 0;
            sigwait(&signals_, &signal);
            server.stop();
        });
    }

  private:
    sigset_t signals_{}, previous_{};
    std::thread waiter_;
};

} // namespace

int serveFolder(ServerOptions options, std::ostream& out, std::ostream& err) {
    BufferedLog log(out);
    options.log = [&log](std::string_view line) { log.add(line); };
    StopOnSignal signals;
    HttpServer server(options);
    if (auto error = server.start()) {
        err << "dotloom serve: " << shown(*error) << std::endl;
        return 1;
    }
    if (!isLoopback(options.host))
        err << "dotloom serve: warning: " << shown(options.host)
            << " lets other machines on the network read " << shown(server.root()) << std::endl;
    out << "Serving " << shown(server.root()) << " at " << server.url() << " (Ctrl-C stops)"
        << std::endl;
    signals.stops(server);
    server.run();
    return 0;
}

} // namespace dotloom
