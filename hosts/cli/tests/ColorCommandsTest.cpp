/*
 * Runs the built binary through runDotloom and checks what it prints. One group covers the colour
 * subcommands: parse prints decimal channels, and highlight and shadow give palette-dependent
 * results. Another covers usage errors, which exit with 2 and print one stderr line naming the
 * faulty piece. The last checks that --help names every command group.
 */
#include "Expectations.h"

using namespace dotloom::cli::test;

TEST(ColorCommands, ParsePrintsDecimalChannels) {
    struct Row {
        std::string text, printed;
    };
    // Three- and four-digit forms double each digit and six-digit forms take pairs. A missing
    // alpha reads as FF. For example "#F80" gives F→FF=255, 8→88=136 and 0→00=0, with alpha 255,
    // while "F808" also gives alpha 88=136. The word "clear" is all zeros.
    for (const Row& row : {Row{"#F80", "255 136 0 255"}, Row{"F808", "255 136 0 136"},
                           Row{"#12AB34", "18 171 52 255"}, Row{"12AB3480", "18 171 52 128"},
                           Row{"clear", "0 0 0 0"}}) {
        const CommandResult r = runDotloom({"color", "parse", row.text});
        expectSuccess(r);
        EXPECT_EQ(r.out, row.printed + "\n") << row.text;
    }
}

TEST(ColorCommands, HighlightAndShadowFollowThePalette) {
    struct Row {
        std::vector<std::string> args;
        std::string printed;
    };
    // The expected outputs show alpha passing through untouched, as with 80 and 00. The palette
    // option is accepted both as "--palette NAME" and as "--palette=NAME". Rows without it use the
    // command's default palette.
    const Row rows[] = {
        {{"color", "highlight", "B22419"}, "FF3323FF"},
        {{"color", "shadow", "#8C5A28"}, "37230FFF"},
        {{"color", "highlight", "FF0000", "--palette", "rrggbb"}, "FF5555FF"},
        {{"color", "shadow", "FCFCFF80", "--palette=rrrgggbb"}, "D8D8AA80"},
        {{"color", "highlight", "000", "--palette", "hhhhssbb"}, "545454FF"},
        {{"color", "shadow", "FF332900", "--palette", "dl16"}, "AA221B00"},
    };
    for (const Row& row : rows) {
        const CommandResult r = runDotloom(row.args);
        expectSuccess(r);
        // The third argument is the colour, so a failing row is labelled by its input.
        EXPECT_EQ(r.out, row.printed + "\n") << row.args[2];
    }
}

TEST(CommandLine, UsageErrorsExitWithTwo) {
    struct Row {
        std::vector<std::string> args;
        std::string mentions;
    };
    // The empty row runs the binary with no arguments at all.
    const Row rows[] = {
        {{}, "subcommand"},
        {{"paint"}, "paint"},
        {{"palette"}, "subcommand"},
        {{"palette", "list"}, "list"},
        {{"palette", "show"}, "NAME"},
        {{"palette", "show", "rgb"}, "rgb"},
        {{"color", "parse", "12345"}, "12345"},
        {{"color", "parse", "#GGG"}, "#GGG"},
        // Junk around hex digits: the kit would read a wrong colour out of it.
        {{"color", "parse", "F00 "}, "'F00 ' is not a colour"},
        {{"color", "parse", "f0g"}, "'f0g' is not a colour"},
        {{"color", "parse", "#FFF#"}, "'#FFF#' is not a colour"},
        {{"sprite", "paint", "in.png", "-o", "out.png", "--at", "0,0", "--color", "F00 "},
         "'F00 ' is not a colour"},
        {{"sprite", "export", "in.png", "-o", "out.png", "--scale", ""}, "--scale: empty value"},
        {{"color", "highlight", "F00", "--palette"}, "--palette"},
        {{"color", "highlight", "F00", "--palette", "pastel"}, "pastel"},
        {{"color", "shadow", "F00", "--tint"}, "--tint"},
        {{"sprite", "new", "16", "x", "-o", "out.png"}, "x"},
        {{"sprite", "new", "0", "16", "-o", "out.png"}, "0x16"},
        {{"sprite", "new", "16", "16"}, "--output"},
    };
    for (const Row& row : rows) {
        // The whole argument list is traced because some rows differ only in later arguments and
        // one row is empty.
        SCOPED_TRACE(testing::PrintToString(row.args));
        expectFailure(runDotloom(row.args), 2, row.mentions);
    }
}

TEST(CommandLine, HelpExplainsEveryGroup) {
    const CommandResult top = runDotloom({"--help"});
    expectSuccess(top);
    // This only checks that each group name appears somewhere in the top-level help text.
    for (const char* group : {"palette", "color", "sprite"})
        EXPECT_NE(top.out.find(group), std::string::npos) << group;
    const CommandResult sub = runDotloom({"color", "highlight", "--help"});
    expectSuccess(sub);
    EXPECT_NE(sub.out.find("--palette"), std::string::npos);
}
