#pragma once

#include "kit/document/DocumentController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UndoManager.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace dotloom::test {

// Pictures in tests: one character a pixel, rows joined by newlines. Colours
// outside the legend show as '?'.
inline const std::map<char, ColorComponents>& legend() {
    static const std::map<char, ColorComponents> colours{
        {'.', ColorComponents::clear},   {'K', makeColor(0, 0, 0)},
        {'W', makeColor(255, 255, 255)}, {'R', makeColor(255, 0, 0)},
        {'G', makeColor(0, 255, 0)},     {'B', makeColor(0, 0, 255)},
        {'Y', makeColor(255, 255, 0)},   {'h', makeColor(255, 0, 0, 128)},
    };
    return colours;
}

inline ColorComponents colour(char c) {
    return legend().at(c);
}

// Exact bytes, so hidden channels of clear pixels show as '?'.
inline char symbol(const ColorComponents& c) {
    for (const auto& [key, value] : legend())
        if (value.red == c.red && value.green == c.green && value.blue == c.blue &&
            value.opacity == c.opacity)
            return key;
    return '?';
}

inline std::string picture(const platform::BitmapContext& context) {
    ContextDataManager pixels(const_cast<platform::BitmapContext&>(context));
    std::string text;
    for (int64_t y = 0; y < context.height(); ++y) {
        for (int64_t x = 0; x < context.width(); ++x)
            text += symbol(pixels.colorComponents({x, y}));
        text += '\n';
    }
    return text;
}

inline std::string picture(const platform::Image& image) {
    std::string text;
    for (int64_t y = 0; y < image.height(); ++y) {
        for (int64_t x = 0; x < image.width(); ++x) {
            const uint8_t* p = image.pixel(x, y);
            text += symbol({platform::ColorSpace::sRGB, p[2], p[1], p[0], p[3]});
        }
        text += '\n';
    }
    return text;
}

inline std::string rows(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines)
        (text += line) += '\n';
    return text;
}

// A document controller on a fresh W × H bitmap, with no view until a recorder is
// attached, an undo manager on a manual run loop, and every event run as one pass
// of that loop.
struct Document {
    std::shared_ptr<platform::RunLoop> loop =
        std::make_shared<platform::RunLoop>(std::make_shared<platform::ManualClock>());
    std::shared_ptr<platform::UndoManager> undoManager =
        std::make_shared<platform::UndoManager>(loop.get());
    std::shared_ptr<DocumentController> controller = DocumentController::make({});

    explicit Document(int64_t width = 16, int64_t height = 16, int64_t bytesPerRow = 0) {
        controller->setContext(platform::BitmapContext::make(width, height, bytesPerRow));
        controller->undoManager = undoManager;
    }

    DocumentController* operator->() const { return controller.get(); }
    platform::BitmapContext& context() const { return *controller->context(); }
    std::string picture() const { return test::picture(context()); }

    void draw(const std::string& text) const {
        ContextDataManager pixels(context());
        int64_t x = 0, y = 0;
        for (char c : text) {
            if (c == '\n') {
                ++y, x = 0;
                continue;
            }
            pixels.setColorComponents(colour(c), {x++, y});
        }
    }
    void set(PixelPoint p, const ColorComponents& c) const {
        ContextDataManager(context()).setColorComponents(c, p);
    }
    ColorComponents at(PixelPoint p) const {
        return ContextDataManager(context()).colorComponents(p);
    }

    // Every pixel's four bytes as one number, rows packed.
    std::vector<uint32_t> pixels() const {
        std::vector<uint32_t> all;
        for (int64_t y = 0; y < context().height(); ++y)
            for (int64_t x = 0; x < context().width(); ++x) {
                all.push_back(pixel(x, y));
            }
        return all;
    }
    uint32_t pixel(int64_t x, int64_t y) const {
        const uint8_t* p = context().data() + y * context().bytesPerRow() + x * 4;
        return uint32_t(p[0]) | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
    }
    // Distinct bytes in every pixel, translucent ones and clear ones with hidden
    // colour among them, so any blend or lost byte shows.
    void scramble() const {
        uint32_t state = 0x9E3779B9u ^ uint32_t(context().width() * 31 + context().height());
        for (int64_t y = 0; y < context().height(); ++y)
            for (int64_t x = 0; x < context().width(); ++x) {
                state = state * 1664525u + 1013904223u;
                const uint8_t alpha = (x + y) % 3 == 0   ? 0
                                      : (x + y) % 3 == 1 ? 255
                                                         : uint8_t(state);
                set({x, y},
                    makeColor(uint8_t(x * 7 + y), uint8_t(state >> 8), uint8_t(y * 5), alpha));
            }
    }

    template <class F> void event(F&& f) const { loop->perform(std::forward<F>(f)); }
    void undo() const {
        event([&] { controller->undo(); });
    }
    void redo() const {
        event([&] { controller->redo(); });
    }

    // A drawing touch's end, as the canvas ends it: the transaction becomes one step.
    void endTouch() const {
        event([&] {
            controller->commitTransaction();
            controller->currentOperationFirstPixelPoint.reset();
            controller->currentOperationLastPixelPoint.reset();
        });
    }
};

// The sizes that find off-by-one faults: odd and even, tiny, around a power of two.
inline const std::vector<int64_t> sizes{1, 4, 7, 8, 9, 15, 33};

} // namespace dotloom::test
