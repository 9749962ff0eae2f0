#pragma once

#include "hosts/web/studio/StudioWebHost.h"

namespace dotloom::page {

// The one Studio of the page's module, shared by every file of C exports.
inline StudioWebHost& studioHost() {
    static StudioWebHost instance;
    return instance;
}

} // namespace dotloom::page
