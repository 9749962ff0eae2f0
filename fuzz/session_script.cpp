// Session scripts for `dotloom run`: any text is either refused with a one-line
// reason or accepted as a script whose every value is inside its documented range.
#include "fuzz/FuzzInput.h"
#include "hosts/session/SessionScript.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

namespace {

using namespace dotloom::session;

bool isFinite(double v) {
    return std::isfinite(v);
}

struct StepCheck {
    void operator()(const Wait& w) const {
        FUZZ_CHECK(w.seconds >= 0 && w.seconds <= maxWaitSeconds);
    }
    void operator()(const Stroke& s) const {
        FUZZ_CHECK(!s.pixels.empty() && s.samplesPerSegment >= 1 &&
                   s.samplesPerSegment <= maxSamplesPerSegment);
    }
    void operator()(const Touch& t) const {
        FUZZ_CHECK(isFinite(t.x) && isFinite(t.y) && t.id >= 0);
    }
    void operator()(const Pinch& p) const { FUZZ_CHECK(isFinite(p.scale) && p.scale > 0); }
    void operator()(const Screenshot& s) const { checkFile(s.file); }
    void operator()(const SpriteSnapshot& s) const { checkFile(s.file); }
    template <class Other> void operator()(const Other&) const {}

    // Output files stay inside the folder the script runs in.
    static void checkFile(std::string_view file) {
        FUZZ_CHECK(!file.empty() && file.front() != '/' &&
                   file.find('\0') == std::string_view::npos);
        FUZZ_CHECK(file != ".." && file.find("../") != 0 &&
                   file.find("/../") == std::string_view::npos &&
                   (file.size() < 3 || file.substr(file.size() - 3) != "/.."));
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ParseResult result = parseScript({reinterpret_cast<const char*>(data), size});
    FUZZ_CHECK(result.script.has_value() == result.error.empty());
    if (!result.script) {
        // One short line for the terminal, whatever text the script holds.
        FUZZ_CHECK(result.error.find('\n') == std::string::npos && result.error.size() < 1000);
        for (unsigned char c : result.error)
            FUZZ_CHECK(c >= 0x20 && c != 0x7F);
        return 0;
    }
    const Script& script = *result.script;
    FUZZ_CHECK(isFinite(script.screen.width) && isFinite(script.screen.height) &&
               isFinite(script.screen.scale));
    FUZZ_CHECK(script.screen.width > 0 && script.screen.height > 0 && script.screen.scale > 0);
    FUZZ_CHECK(script.steps.size() <= maxSteps);
    for (const Step& step : script.steps)
        std::visit(StepCheck{}, step);
    return 0;
}
