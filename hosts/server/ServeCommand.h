#pragma once

#include "hosts/server/ServerOptions.h"

#include <iosfwd>

namespace dotloom {

// What `dotloom serve` does: starts the server, prints its address on one line,
// logs each request to `out`, and serves until the process is stopped. Returns
// the exit code: 1 with a one-line message on `err` when it cannot start.
int serveFolder(ServerOptions options, std::ostream& out, std::ostream& err);

} // namespace dotloom
