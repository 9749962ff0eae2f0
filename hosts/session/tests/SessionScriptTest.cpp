/*
 * Checks parseScript on the extension's scripts. One script uses every step and setting and is
 * read back field by field; an empty step list picks up the defaults; a table of bad scripts must
 * each fail with a one-line message holding a given fragment; and oversized or deeply nested input
 * must be refused.
 */
#include "hosts/session/SessionScript.h"

#include <gtest/gtest.h>

using namespace dotloom::session;

TEST(SessionScript, ReadsEveryStepAndSetting) {
    // Sixteen steps, one of each kind; the assertions below pick some of them out by position.
    const char* json = R"({
        "screen": {"width": 375, "height": 320, "scale": 3},
        "expandedHeight": 640, "appearance": "dark", "presentation": "expanded",
        "settings": {"stylusOnlyDrawing": true, "doubleTapAction": "switchEraser"},
        "conversation": false, "insertionError": "offline",
        "steps": [
            {"wait": 0.25}, {"tap": "palette:5"}, {"tap": "clear"}, {"tap": "insert"},
            {"stroke": {"pixels": [[1, 2], [3, 4]], "kind": "stylus", "samplesPerSegment": 4}},
            {"touch": {"phase": "moved", "id": 2, "kind": "pointer", "x": -5.5, "y": 1e3}},
            {"pinch": {"scale": 2}}, {"swipe": {"direction": "left", "touches": 3}},
            {"multiTap": {"touches": 2}}, {"stylusDoubleTap": {}}, {"hover": [3, 4]},
            {"hoverEnd": {}}, {"presentation": "compact"}, {"appearance": "light"},
            {"screenshot": "shots/a.png"}, {"sprite": "sprite.png"}
        ]})";
    ParseResult result = parseScript(json);
    ASSERT_TRUE(result.script) << result.error;
    const Script& s = *result.script;
    EXPECT_EQ(s.screen.width, 375);
    EXPECT_EQ(s.screen.scale, 3);
    EXPECT_EQ(s.expandedHeight, 640);
    EXPECT_EQ(s.appearance, Appearance::dark);
    EXPECT_EQ(s.presentation, Presentation::expanded);
    EXPECT_TRUE(s.settings.stylusOnlyDrawing);
    EXPECT_EQ(s.settings.doubleTapAction, DoubleTapAction::switchEraser);
    EXPECT_FALSE(s.conversation);
    EXPECT_EQ(s.insertionError, "offline");
    ASSERT_EQ(s.steps.size(), 16u);
    // "palette:5" is read as palette cell 5.
    EXPECT_EQ(std::get<Tap>(s.steps[1]).paletteIndex, 5);
    const auto& stroke = std::get<Stroke>(s.steps[4]);
    EXPECT_EQ(stroke.pixels.size(), 2u);
    EXPECT_EQ(stroke.kind, PointerKind::stylus);
    EXPECT_EQ(stroke.samplesPerSegment, 4);
    // Touch coordinates keep fractions and may be negative.
    EXPECT_EQ(std::get<Touch>(s.steps[5]).x, -5.5);
    EXPECT_EQ(std::get<Screenshot>(s.steps[14]).file, "shots/a.png");
}

TEST(SessionScript, DefaultsFillWhatIsLeftOut) {
    // With only steps given, every other field takes its default.
    ParseResult result = parseScript(R"({"steps": []})");
    ASSERT_TRUE(result.script);
    EXPECT_EQ(result.script->expandedHeight, 700);
    EXPECT_TRUE(result.script->conversation);
    EXPECT_FALSE(result.script->insertionError);
    EXPECT_EQ(result.script->presentation, Presentation::compact);
}

TEST(SessionScript, RejectsBadScriptsNamingTheProblem) {
    struct Case {
        std::string json;
        std::string expected; // part of the one-line message
    };
    // Each expected text is a fragment of the message. The last cases show step names and field
    // names spelled out with escapes, and a 5000-character value cut to 40 characters followed by
    // "...".
    const Case cases[] = {
        {"{", "not valid JSON"},
        {"[]", "expected an object"},
        {R"({})", "missing field \"steps\""},
        {R"({"steps": [{"jump": 1}]})", "steps[0]: unknown step \"jump\""},
        {R"({"steps": [{"tap": "palette:16"}]})", "no palette cell 16"},
        {R"({"steps": [{"tap": "palette:-1"}]})", "unknown control"},
        {R"({"steps": [{"tap": "undo"}]})", "unknown control \"undo\""},
        {R"({"steps": [{"wait": -1}]})", "steps[0].wait: must be between"},
        {R"({"steps": [{"stroke": {"pixels": []}}]})", "expected a list"},
        {R"({"steps": [{"stroke": {"pixels": [[1]]}}]})", "pixels[0]: expected [x, y]"},
        {R"({"steps": [{"stroke": {"pixels": [[1, 1]], "kind": "pen"}}]})",
         "unknown value \"pen\""},
        {R"({"steps": [{"touch": {"phase": "began", "x": 1}}]})", "missing field \"y\""},
        {R"({"steps": [{"screenshot": "/etc/x.png"}]})", "relative file name"},
        {R"({"steps": [{"screenshot": "a/../../x.png"}]})", "climb out"},
        {R"({"steps": [{"sprite": "x.txt"}]})", "must end in .png"},
        {R"({"steps": [{"wait": 1, "tap": "clear"}]})", "one field"},
        {R"({"colour": 1, "steps": []})", "unknown field \"colour\""},
        {R"({"settings": {"doubleTapAction": "eraser"}, "steps": []})", "settings.doubleTapAction"},
        {R"({"screen": {"scale": 0}, "steps": []})", "screen.scale"},
        // Script text in a message is spelled out so it cannot break the line or
        // drive the terminal, and is cut short.
        {R"({"steps": [{"ju\nmp\u001b[2J": 1}]})", R"(unknown step "ju\x0amp\x1b[2J")"},
        {R"({"st\"eps": []})", R"(unknown field "st\"eps")"},
        {R"({"steps": [{"tap": ")" + std::string(5000, 'x') + R"("}]})",
         "unknown control \"" + std::string(40, 'x') + "...\""},
    };
    // Every case must fail, name its problem, and keep the message on a single line.
    for (const auto& c : cases) {
        ParseResult result = parseScript(c.json);
        EXPECT_FALSE(result.script) << c.json;
        EXPECT_NE(result.error.find(c.expected), std::string::npos)
            << c.json << " -> " << result.error;
        EXPECT_EQ(result.error.find('\n'), std::string::npos);
    }
}

TEST(SessionScript, RefusesOversizedAndDeeplyNestedInput) {
    // A valid script padded with whitespace: at the limit it runs, one byte over it is
    // refused for its size alone.
    std::string script = R"({"steps": [{"wait": 0}]})";
    // Padded to exactly maxScriptBytes, the script still parses; one extra space makes it fail on
    // size alone, with that exact message.
    script.resize(maxScriptBytes, ' ');
    EXPECT_TRUE(parseScript(script).script) << parseScript(script).error;
    const ParseResult over = parseScript(script + ' ');
    EXPECT_FALSE(over.script);
    EXPECT_EQ(over.error, "script is larger than 4 MiB");
    // A hundred thousand open brackets are both invalid and deeply nested.
    std::string deep(100000, '[');
    EXPECT_FALSE(parseScript(deep).script);
    // Balanced nesting is valid JSON but not an object, and must be refused without exhausting the
    // stack.
    std::string closed = std::string(50000, '[') + std::string(50000, ']');
    EXPECT_FALSE(
        parseScript(closed).script); // valid JSON, not a script; must not overflow the stack
}
