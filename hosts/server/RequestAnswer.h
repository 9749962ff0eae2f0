#pragma once

#include "hosts/server/ServerOptions.h"
#include "hosts/server/StaticFiles.h"

struct MHD_Connection;

namespace dotloom {

// Answers one request from the static files: GET and HEAD of files and folders'
// index pages, a redirect to a folder's slash, and a plain-text status for the
// rest. Returns the status sent, 0 when the library could not queue it.
int answerRequest(MHD_Connection* connection, std::string_view method, std::string_view target,
                  const StaticFiles& files, const ServerOptions& options);

// A plain-text status answer that closes the connection (for 503 when busy).
int answerStatusAndClose(MHD_Connection* connection, int status);

} // namespace dotloom
