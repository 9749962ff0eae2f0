#pragma once

#include "hosts/session/SessionRunner.h"
#include "hosts/session/StudioScript.h"

namespace dotloom::session {

// Plays a checked Studio script on a manual clock against the same StudioHost the
// web page drives, headless; the report adds the editor's state and history.
RunResult runStudioScript(const StudioScript& script, const RunOptions& options);

} // namespace dotloom::session
