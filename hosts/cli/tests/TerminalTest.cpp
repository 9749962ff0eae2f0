#include "Expectations.h"

#include <filesystem>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

using namespace dotloom::cli::test;

namespace {

namespace fs = std::filesystem;

// A pseudo-terminal that stands in for the user's terminal on the standard
// streams a test names; what the command writes there is collected.
class PseudoTerminal {
  public:
    PseudoTerminal() {
        winsize size{};
        size.ws_col = 100;
        size.ws_row = 24;
        EXPECT_EQ(::openpty(&master_, &slave_, nullptr, nullptr, &size), 0);
    }
    ~PseudoTerminal() {
        ::close(master_);
        if (slave_ >= 0) ::close(slave_);
    }

    // Runs dotloom with the terminal on each of `streams` (1, 2 or both).
    CommandResult run(const std::vector<std::string>& args, std::vector<int> streams) {
        const int slave = slave_;
        CommandResult r = runDotloom(args, [slave, streams] {
            for (int stream : streams)
                ::dup2(slave, stream);
        });
        ::close(slave_);
        slave_ = -1;
        return r;
    }

    // Everything written to the terminal (after the command has ended).
    std::string shown() {
        std::string text;
        char buffer[4096];
        pollfd ready{master_, POLLIN, 0};
        while (::poll(&ready, 1, 200) > 0 && (ready.revents & POLLIN)) {
            const ssize_t got = ::read(master_, buffer, sizeof buffer);
            if (got <= 0) break;
            text.append(buffer, size_t(got));
        }
        return text;
    }

  private:
    int master_ = -1, slave_ = -1;
};

} // namespace

TEST(Terminal, APngIsNotWrittenToATerminal) {
    TemporaryFolder f;
    writePicture(f / "a.png", {{"FF0000FF"}});
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"sprite", "export", f / "a.png", "-o", "-"},
          {"sprite", "new", "1", "1", "-o", "-"},
          {"sheet", f / "a.png", "-o", "-"}}) {
        PseudoTerminal terminal;
        const CommandResult r = terminal.run(args, {1});
        EXPECT_EQ(r.exitCode, 2) << args[1];
        EXPECT_NE(r.err.find("terminal"), std::string::npos) << r.err;
        EXPECT_EQ(terminal.shown(), "");
    }
}

TEST(Terminal, ABatchShowsOneProgressLineAndClearsIt) {
    TemporaryFolder f;
    std::vector<std::string> args{"sprite", "export", "--outdir", f / "out", "--jobs", "2"};
    // A file name is outside input: the line shows it escaped, never as commands.
    const std::string hostile = "\x1b[2J\x1b]0;PWN\a.png";
    for (const std::string& name : {std::string("first.png"), std::string("second.png"), hostile}) {
        args.push_back(f / name);
        writePicture(args.back(), {{"00FF00FF"}});
    }
    {
        PseudoTerminal terminal;
        expectSuccess(terminal.run(args, {2}));
        const std::string shown = terminal.shown();
        EXPECT_NE(shown.find("3/3"), std::string::npos) << shown;
        EXPECT_NE(shown.find(".png"), std::string::npos) << shown;
        EXPECT_NE(shown.find(" left"), std::string::npos) << shown;
        EXPECT_EQ(shown.find('\n'), std::string::npos) << shown;
        for (const char* raw : {"\x1b[2J", "\x1b]", "\a"})
            EXPECT_EQ(shown.find(raw), std::string::npos) << shown;
        // Erased at the end: the terminal is left as the batch found it.
        const std::string erase = "\r\x1b[K";
        ASSERT_GE(shown.size(), erase.size());
        EXPECT_EQ(shown.substr(shown.size() - erase.size()), erase);
    }
    // --quiet, or a batch of a single file, shows nothing.
    std::vector<std::string> quiet = args;
    quiet.push_back("--quiet");
    const std::vector<std::vector<std::string>> silentRuns{
        quiet, {"sprite", "export", f / "first.png", "--outdir", f / "one"}};
    for (const auto& silent : silentRuns) {
        PseudoTerminal terminal;
        expectSuccess(terminal.run(silent, {2}));
        EXPECT_EQ(terminal.shown(), "");
    }
    EXPECT_TRUE(fs::exists(f / ("out/" + hostile)));
    EXPECT_TRUE(fs::exists(f / "one/first.png"));
}
