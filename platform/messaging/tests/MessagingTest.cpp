/*
 * Tests that a sticker is made only from a readable PNG, with one-line errors naming the file;
 * that the conversation carries stickers and errors between extension and messaging app; and that
 * a transition resizes before didTransition.
 */
#include "platform/graphics/Png.h"
#include "platform/messaging/ExtensionViewController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace platform;
namespace fs = std::filesystem;

namespace {

struct TempFolder {
    // The process id in the folder name keeps test processes running at once from sharing or
    // deleting each other's files.
    fs::path path = fs::temp_directory_path() / ("dotloom-msg-" + std::to_string(::getpid()));
    TempFolder() { fs::create_directories(path); }
    ~TempFolder() { fs::remove_all(path); }
};

void writeBytes(const fs::path& file, const std::vector<uint8_t>& bytes) {
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before it is read.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

} // namespace

TEST(Sticker, IsMadeOnlyFromAReadablePng) {
    TempFolder folder;
    auto image = Image::make(2, 2, std::vector<uint8_t>(16, 200));
    auto png = encodePng(*image);
    ASSERT_TRUE(png);
    writeBytes(folder.path / "ok.png", *png);
    writeBytes(folder.path / "text.png", {'h', 'e', 'l', 'l', 'o'});
    auto truncated = *png;
    // Half an encoded PNG still starts like one but loses its data, so it must fail at the decode
    // rather than the read.
    truncated.resize(truncated.size() / 2);
    writeBytes(folder.path / "cut.png", truncated);

    auto made = Sticker::make(folder.path / "ok.png", "Custom Sprite");
    ASSERT_TRUE(std::holds_alternative<std::shared_ptr<Sticker>>(made));
    auto sticker = std::get<std::shared_ptr<Sticker>>(made);
    EXPECT_EQ(sticker->localizedDescription(), "Custom Sprite");
    EXPECT_EQ(sticker->imageData(), *png);

    // missing.png is never written, so it fails at the read, while text.png fails as a PNG; each
    // error must name its file and stay on one line.
    for (const char* name : {"missing.png", "text.png", "cut.png"}) {
        auto failed = Sticker::make(folder.path / name, "Custom Sprite");
        ASSERT_TRUE(std::holds_alternative<MessagingError>(failed)) << name;
        const std::string text = std::get<MessagingError>(failed).description();
        EXPECT_NE(text.find(name), std::string::npos) << text;
        EXPECT_EQ(text.find('\n'), std::string::npos);
    }
}

TEST(ExtensionViewController, TheMessagingAppDecidesInsertionsAndPresentations) {
    auto controller = std::make_shared<ExtensionViewController>();
    std::vector<PresentationStyle> requests;
    controller->setPresentationRequestHandler([&](PresentationStyle s) { requests.push_back(s); });
    EXPECT_FALSE(controller->activeConversation());

    std::vector<std::string> received;
    controller->setActiveConversation(std::make_shared<Conversation>(
        [&](std::shared_ptr<Sticker> sticker, Conversation::Completion done) {
            received.push_back(sticker->localizedDescription());
            done(MessagingError{"App", 7, "line one\nline two"});
        }));
    std::optional<MessagingError> reported;
    controller->activeConversation()->insertSticker(
        std::make_shared<Sticker>("x.png", "Custom Sprite", std::vector<uint8_t>{}),
        [&](std::optional<MessagingError> e) { reported = e; });
    EXPECT_EQ(received, std::vector<std::string>{"Custom Sprite"});
    ASSERT_TRUE(reported);
    // The line break in the reason comes out as a space in the description.
    EXPECT_EQ(reported->description(), "Error Domain=App Code=7 \"line one line two\"");

    controller->requestPresentationStyle(PresentationStyle::compact);
    EXPECT_EQ(requests, std::vector<PresentationStyle>{PresentationStyle::compact});
}

TEST(ExtensionViewController, TransitionResizesBeforeDidTransition) {
    struct Recorder : ExtensionViewController {
        std::string log;
        void willTransition(PresentationStyle) override { log += "will "; }
        void didTransition(PresentationStyle s) override {
            log += s == PresentationStyle::expanded ? "did-expanded " : "did-compact ";
            // Reading the view's height here shows whether the resize ran before this hook.
            log += std::to_string(int(view()->bounds().size.height));
        }
    };
    auto controller = std::make_shared<Recorder>();
    controller->transition(PresentationStyle::expanded, [&] {
        controller->log += "resize ", controller->view()->setFrame({0, 0, 390, 700});
    });
    // The resize to a 700-high frame lands between the two hooks, so didTransition sees height
    // 700.
    EXPECT_EQ(controller->log, "will resize did-expanded 700");
    EXPECT_EQ(controller->presentationStyle(), PresentationStyle::expanded);
}
