#pragma once

#include "hosts/session/SessionScript.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Touch.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace dotloom::session {

// Turns a script's input steps into pointer events on a manual clock, the way a
// 120 Hz touch screen delivers them: each event of a gesture one frame apart.
class ScriptedInput {
  public:
    struct Target {
        std::function<void(const platform::PointerInput&)> send;
        // The window point over the centre of sprite pixel (x, y).
        std::function<platform::Point(int64_t, int64_t)> pixel;
        // The window point at the middle of the canvas.
        std::function<platform::Point()> canvasCentre;
    };

    ScriptedInput(platform::RunLoop& loop, Target target)
        : loop_(loop), target_(std::move(target)) {}

    void perform(const Wait& w) { loop_.advance(w.seconds); }
    void perform(const Stroke& s);
    void perform(const Touch& t);
    void perform(const Pinch& p);
    void perform(const Swipe& s);
    void perform(const MultiTap& m);
    void perform(const Hover& h);
    void perform(const HoverEnd&);
    // A finger tap at a window point.
    void tapAt(platform::Point p);

  private:
    void send(int64_t id, platform::TouchKind kind, platform::InputPhase phase, platform::Point at,
              const std::vector<platform::Point>& samples = {});
    void step();
    void fingers(int64_t count, const std::function<platform::Point(int64_t, double)>& path,
                 int frames);

    platform::RunLoop& loop_;
    Target target_;
    int64_t nextId_ = 1;
};

platform::TouchKind touchKind(PointerKind kind);

// Puts the script's system settings in place for the run.
void applySettings(const Settings& settings);
// Writes a screenshot or sprite a script asked for beneath the run's folder, with
// no symbolic link followed on the way; the one-line error, if any.
std::optional<std::string> writeScriptOutput(const std::filesystem::path& folder,
                                             const std::string& file,
                                             const std::optional<std::vector<uint8_t>>& png);

} // namespace dotloom::session
