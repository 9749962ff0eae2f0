/*
 * Turns a script's input steps into PointerInput events handed to Target::send. The RunLoop
 * advances by one 120 Hz frame between the events of a gesture, so code reacting to time sees
 * realistic spacing. Gesture pointer ids come from nextId_, which moves past each gesture's ids. A
 * Touch step brings its own id, and hover always uses id 0. The file also maps script enums to
 * platform types, puts settings into the shared SystemSettings, and writes script output files.
 */
#include "hosts/session/ScriptedInput.h"

#include "platform/foundation/Files.h"
#include "platform/ui/PencilInteraction.h"

namespace dotloom::session {

using platform::InputPhase;
using platform::Point;
using platform::TouchKind;

namespace {
// Time between two input events of a gesture: a 120 Hz touch screen.
constexpr double eventInterval = 1.0 / 120;
} // namespace

// stylus and pointer have their own platform kinds; every other kind is delivered as a finger.
TouchKind touchKind(PointerKind kind) {
    switch (kind) {
    case PointerKind::stylus:
        return TouchKind::stylus;
    case PointerKind::pointer:
        return TouchKind::indirectPointer;
    default:
        return TouchKind::finger;
    }
}

namespace {

// Any action without a case of its own maps to ignore.
platform::PencilPreferredAction preferredAction(DoubleTapAction action) {
    switch (action) {
    case DoubleTapAction::switchEraser:
        return platform::PencilPreferredAction::switchEraser;
    case DoubleTapAction::switchPrevious:
        return platform::PencilPreferredAction::switchPrevious;
    case DoubleTapAction::showColorPalette:
        return platform::PencilPreferredAction::showColorPalette;
    default:
        return platform::PencilPreferredAction::ignore;
    }
}

} // namespace

// The values go into the process-wide shared settings object, where they stay until something sets
// them again.
void applySettings(const Settings& settings) {
    auto& system = platform::SystemSettings::shared();
    system.prefersPencilOnlyDrawing = settings.stylusOnlyDrawing;
    system.preferredTapAction = preferredAction(settings.doubleTapAction);
}

std::optional<std::string> writeScriptOutput(const std::filesystem::path& folder,
                                             const std::string& file,
                                             const std::optional<std::vector<uint8_t>>& png) {
    // An absent image yields a message naming the full path; otherwise the error is
    // writeFileBeneath's description, and nullopt means success.
    if (!png) return (folder / file).string() + ": nothing to write";
    if (auto failed = platform::writeFileBeneath(folder, file, *png)) return failed->description;
    return std::nullopt;
}

void ScriptedInput::send(int64_t id, TouchKind kind, InputPhase phase, Point at,
                         const std::vector<Point>& samples) {
    platform::PointerInput input;
    input.pointerId = id;
    input.kind = kind;
    input.phase = phase;
    input.location = at;
    // The samples become the event's coalesced points; perform(const Stroke&) places them between
    // the previous location and at.
    for (const Point& p : samples)
        input.coalesced.push_back({p, std::nullopt, 0});
    target_.send(input);
}

void ScriptedInput::step() {
    loop_.advance(eventInterval);
}

void ScriptedInput::tapAt(Point p) {
    send(nextId_, TouchKind::finger, InputPhase::began, p);
    step();
    send(nextId_, TouchKind::finger, InputPhase::ended, p);
    // The id moves on only after ended, so began and ended share one id.
    ++nextId_;
    step();
}

void ScriptedInput::perform(const Stroke& s) {
    const TouchKind kind = touchKind(s.kind);
    const int64_t id = nextId_++;
    // s.pixels must not be empty, since its first element is read unconditionally.
    Point previous = target_.pixel(s.pixels[0].first, s.pixels[0].second);
    send(id, kind, InputPhase::began, previous);
    for (size_t i = 1; i < s.pixels.size(); ++i) {
        const Point next = target_.pixel(s.pixels[i].first, s.pixels[i].second);
        std::vector<Point> samples;
        // Only the points strictly between previous and next are generated, because next itself is
        // the event's location. With samplesPerSegment 4 and x going from 0 to 8, the samples are
        // at 2, 4 and 6. A value of 1 or less yields none.
        for (int64_t k = 1; k < s.samplesPerSegment; ++k) {
            const double f = double(k) / double(s.samplesPerSegment);
            samples.push_back(
                {previous.x + (next.x - previous.x) * f, previous.y + (next.y - previous.y) * f});
        }
        step();
        send(id, kind, InputPhase::moved, next, samples);
        previous = next;
    }
    step();
    send(id, kind, InputPhase::ended, previous);
    step();
}

void ScriptedInput::perform(const Touch& t) {
    static const InputPhase phases[] = {InputPhase::began, InputPhase::moved, InputPhase::ended,
                                        InputPhase::cancelled};
    // The table is indexed by the numeric value of t.phase, so its order must match that enum's.
    // No frame is advanced here.
    send(t.id, touchKind(t.kind), phases[int(t.phase)], {t.x, t.y});
}

// `count` fingers land, follow `path` (finger, fraction of the way) over `frames`
// events, and lift.
void ScriptedInput::fingers(int64_t count, const std::function<Point(int64_t, double)>& path,
                            int frames) {
    // All count ids are reserved together, so the fingers of one gesture get consecutive ids. With
    // frames 0, as for MultiTap, began and ended are sent one frame apart with no moves in
    // between.
    const int64_t first = nextId_;
    nextId_ += count;
    for (int64_t i = 0; i < count; ++i)
        send(first + i, TouchKind::finger, InputPhase::began, path(i, 0));
    for (int f = 1; f <= frames; ++f) {
        step();
        for (int64_t i = 0; i < count; ++i)
            send(first + i, TouchKind::finger, InputPhase::moved, path(i, double(f) / frames));
    }
    step();
    for (int64_t i = 0; i < count; ++i)
        send(first + i, TouchKind::finger, InputPhase::ended, path(i, 1));
    step();
}

void ScriptedInput::perform(const Pinch& p) {
    const Point c = target_.canvasCentre();
    const double start = 40;
    fingers(
        2,
        [&](int64_t i, double f) {
            // Two fingers start 40 points on either side of the centre, and their distance grows
            // linearly to 40 × scale. With scale 2, d is 60 halfway and 80 at the end, which is
            // 160 apart, twice the starting 80.
            const double d = start * (1 + (p.scale - 1) * f) * (i == 0 ? -1 : 1);
            return Point{c.x + d, c.y};
        },
        12);
}

void ScriptedInput::perform(const Swipe& s) {
    const Point c = target_.canvasCentre();
    const double direction = s.direction == SwipeDirection::left ? -1 : 1;
    fingers(
        s.touches,
        [&](int64_t i, double f) {
            // Each finger moves 120 points horizontally, from 60 before the centre to 60 past it
            // in the swipe's direction. The fingers are stacked 24 points apart starting at centre
            // - 24: i = 0, 1, 2 give y offsets of -24, 0 and +24.
            return Point{c.x + direction * 120 * f - direction * 60, c.y + double(i) * 24 - 24};
        },
        10);
}

void ScriptedInput::perform(const MultiTap& m) {
    const Point c = target_.canvasCentre();
    fingers(
        m.touches,
        [&](int64_t i, double) {
            // The fingers sit in a row 30 points apart, starting at the centre and going right.
            return Point{c.x + double(i) * 30, c.y};
        },
        0);
}

void ScriptedInput::perform(const Hover& h) {
    // Hover always uses id 0, below the first gesture id of 1, so it never shares an id with a
    // gesture from nextId_.
    send(0, TouchKind::stylus, InputPhase::hovered, target_.pixel(h.x, h.y));
    step();
}

void ScriptedInput::perform(const HoverEnd&) {
    // The end of a hover carries no position from the script, so it is sent at (0, 0).
    send(0, TouchKind::stylus, InputPhase::hoverEnded, {0, 0});
    step();
}

} // namespace dotloom::session
