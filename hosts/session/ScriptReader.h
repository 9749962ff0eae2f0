#pragma once

#define JSON_NOEXCEPTION
#include <nlohmann/json.hpp>

#include "hosts/session/SessionScript.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

// What the readers of the extension's and the Studio's scripts share: checked
// reading of fields with one-line messages that say where the problem is.
namespace dotloom::session {

using Json = nlohmann::json;

// Script text quoted in a message, made safe for a terminal: control characters
// are spelled out (so the message stays one line and cannot steer the terminal)
// and a long text is cut short.
inline std::string quoted(const std::string& text) {
    constexpr size_t maxShown = 40;
    std::string out = "\"";
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (i >= maxShown && (c & 0xC0) != 0x80) { // cut between characters
            out += "...";
            break;
        }
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            static constexpr char hex[] = "0123456789abcdef";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 0xF];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// Each reader returns false after recording the first problem; the message names
// where in the script it is.
struct Reader {
    std::string error;

    bool fail(const std::string& where, const std::string& what) {
        if (error.empty()) error = where + ": " + what;
        return false;
    }

    template <class Enum>
    bool word(const Json& j, const std::string& where, const std::map<std::string, Enum>& names,
              Enum& out) {
        if (!j.is_string()) return fail(where, "expected a text");
        auto it = names.find(j.get<std::string>());
        if (it == names.end()) {
            std::string known;
            for (const auto& [name, value] : names)
                known += (known.empty() ? "" : ", ") + name;
            return fail(where, "unknown value " + quoted(j.get<std::string>()) + " (one of " +
                                   known + ")");
        }
        out = it->second;
        return true;
    }

    bool number(const Json& j, const std::string& where, double low, double high, double& out) {
        if (!j.is_number()) return fail(where, "expected a number");
        out = j.get<double>();
        if (!std::isfinite(out) || out < low || out > high)
            return fail(where, "must be between " + trim(low) + " and " + trim(high));
        return true;
    }

    bool integer(const Json& j, const std::string& where, int64_t low, int64_t high, int64_t& out) {
        if (!j.is_number_integer()) return fail(where, "expected a whole number");
        out = j.get<int64_t>();
        if (out < low || out > high)
            return fail(where,
                        "must be between " + std::to_string(low) + " and " + std::to_string(high));
        return true;
    }

    bool boolean(const Json& j, const std::string& where, bool& out) {
        if (!j.is_boolean()) return fail(where, "expected true or false");
        out = j.get<bool>();
        return true;
    }

    // `object[key]` as a boolean into `out` when the key is present; absent leaves
    // `out` as it is.
    bool optionalBoolean(const Json& object, const std::string& where, const char* key,
                         std::optional<bool>& out) {
        if (!object.contains(key)) return true;
        bool on = false;
        if (!boolean(object[key], where + "." + key, on)) return false;
        out = on;
        return true;
    }

    // Files a script reads or writes stay below the folder it runs in.
    bool relativeFile(const Json& j, const std::string& where, std::string& out) {
        if (!j.is_string()) return fail(where, "expected a file name");
        out = j.get<std::string>();
        if (out.empty() || out.front() == '/' || out.find('\0') != std::string::npos)
            return fail(where, "expected a relative file name");
        for (size_t start = 0; start <= out.size();) {
            size_t end = out.find('/', start);
            if (end == std::string::npos) end = out.size();
            if (out.compare(start, end - start, "..") == 0)
                return fail(where, "a file name may not climb out of the folder with \"..\"");
            start = end + 1;
        }
        return true;
    }

    // Output files end in one of `extensions` too.
    bool outputFile(const Json& j, const std::string& where, std::string& out,
                    std::initializer_list<const char*> extensions = {".png"}) {
        if (!relativeFile(j, where, out)) return false;
        std::string endings;
        for (std::string_view ending : extensions) {
            if (out.size() > ending.size() &&
                out.compare(out.size() - ending.size(), ending.size(), ending) == 0)
                return true;
            endings += (endings.empty() ? "" : " or ") + std::string(ending);
        }
        return fail(where, "the file name must end in " + endings);
    }

    static std::string trim(double v) {
        std::string s = std::to_string(v);
        while (!s.empty() && s.back() == '0')
            s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s;
    }

    bool onlyKeys(const Json& object, const std::string& where,
                  std::initializer_list<const char*> keys) {
        if (!object.is_object()) return fail(where, "expected an object");
        for (const auto& [key, value] : object.items()) {
            bool known = false;
            for (const char* k : keys)
                known = known || key == k;
            if (!known) return fail(where, "unknown field " + quoted(key));
        }
        return true;
    }

    bool required(const Json& object, const std::string& where, const char* key) {
        if (!object.contains(key)) return fail(where, "missing field \"" + std::string(key) + "\"");
        return true;
    }
};

// The parts of a script both hosts read the same way. Each returns false after
// recording the first problem in `r`.
bool readStep(Reader& r, const Json& j, const std::string& where, Step& step);
bool readScreen(Reader& r, const Json& j, Screen& screen);
// Whether a window `screen.width` × `height` points wide at the screen's scale fits
// in a framebuffer; checked up front so that a run never fails at its first
// screenshot. `where` names the height's field in the message.
bool screenFits(Reader& r, const Screen& screen, double height, const std::string& where);
bool readSettings(Reader& r, const Json& j, Settings& settings);
bool readAppearance(Reader& r, const Json& j, const std::string& where, Appearance& appearance);

} // namespace dotloom::session
