#include "hosts/server/ServeCommand.h"

#include "hosts/server/HttpServer.h"

#include <mutex>
#include <ostream>

namespace dotloom {

namespace {

bool isLoopback(const std::string& host) {
    return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

} // namespace

int serveFolder(ServerOptions options, std::ostream& out, std::ostream& err) {
    auto lock = std::make_shared<std::mutex>();
    options.log = [&out, lock](std::string_view line) {
        std::lock_guard guard(*lock);
        out << line << std::endl;
    };
    HttpServer server(options);
    if (auto error = server.start()) {
        err << "dotloom serve: " << *error << std::endl;
        return 1;
    }
    if (!isLoopback(options.host))
        err << "dotloom serve: warning: " << options.host
            << " lets other machines on the network read " << server.root() << std::endl;
    out << "Serving " << server.root() << " at " << server.url() << " (Ctrl-C stops)" << std::endl;
    server.run();
    return 0;
}

} // namespace dotloom
