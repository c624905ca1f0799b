/*
 * Turns label text with colour tags into lines of coloured runs, in one pass from left to right.
 * The parser keeps a stack of open colours and a buffer of text not yet stored; a tag or a line
 * break first stores the buffer under the colour in force, and only then changes the stack or the
 * line. Colour values in tags are resolved by colorFromName, from hex digits or from a table of
 * names.
 */
#include "platform/sdl/text_markup.h"

#include <cctype>
#include <utility>

namespace vostrel {
namespace {

struct NamedColor {
    const char* name;
    unsigned rgb;
};

constexpr NamedColor kNamedColors[] = {
    {"aqua", 0x00ffff},    {"black", 0x000000},   {"blue", 0x0000ff},
    {"brown", 0xa52a2a},   {"cyan", 0x00ffff},    {"darkblue", 0x0000a0},
    {"fuchsia", 0xff00ff}, {"green", 0x008000},   {"grey", 0x808080},
    {"gray", 0x808080},    {"lightblue", 0xadd8e6}, {"lime", 0x00ff00},
    {"magenta", 0xff00ff}, {"maroon", 0x800000},  {"navy", 0x000080},
    {"olive", 0x808000},   {"orange", 0xffa500},  {"purple", 0x800080},
    {"red", 0xff0000},     {"silver", 0xc0c0c0},  {"teal", 0x008080},
    {"white", 0xffffff},   {"yellow", 0xffff00},
};

// -1 marks a character that is no hex digit, so the caller can reject the whole value.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = char(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

constexpr std::string_view kOpen = "<color=";
constexpr std::string_view kClose = "</color>";

// `at` must not lie past the end of the text, or the unsigned subtraction wraps round.
bool startsWithIgnoreCase(std::string_view text, size_t at, std::string_view prefix) {
    return text.size() - at >= prefix.size() && equalsIgnoreCase(text.substr(at, prefix.size()), prefix);
}

}  // namespace

std::optional<Color> colorFromName(std::string_view name) {
    // Quotes around the value are allowed: <color="red">.
    if (name.size() >= 2 && (name.front() == '"' || name.front() == '\'') && name.back() == name.front())
        name = name.substr(1, name.size() - 2);
    if (!name.empty() && name[0] == '#') {
        std::string_view hex = name.substr(1);
        if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
        // Alpha starts at 1, so six digits give an opaque colour: "#ff8000" becomes 1, 128/255, 0
        // and alpha 1.
        float channels[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < hex.size() / 2; ++i) {
            int hi = hexDigit(hex[2 * i]), lo = hexDigit(hex[2 * i + 1]);
            if (hi < 0 || lo < 0) return std::nullopt;
            channels[i] = float(hi * 16 + lo) / 255.0f;
        }
        return Color{channels[0], channels[1], channels[2], channels[3]};
    }
    // Table values are packed as 0xRRGGBB: orange, 0xffa500, unpacks to 255, 165 and 0 before the
    // division.
    for (const auto& named : kNamedColors)
        if (equalsIgnoreCase(name, named.name))
            return Color{float((named.rgb >> 16) & 0xff) / 255.0f, float((named.rgb >> 8) & 0xff) / 255.0f,
                         float(named.rgb & 0xff) / 255.0f, 1.0f};
    return std::nullopt;
}

std::vector<TextLine> parseTextMarkup(std::string_view text) {
    // Starting with one line keeps lines.back() valid in flush, and makes empty text yield one
    // empty line.
    std::vector<TextLine> lines(1);
    // The stack outlives a line break, so a colour left open goes on colouring the lines after it.
    std::vector<Color> open;
    std::string pending;
    auto flush = [&] {
        if (pending.empty()) return;
        std::optional<Color> color;
        if (!open.empty()) color = open.back();
        TextLine& line = lines.back();
        // Text of equal colour joins the previous run, so two red tags side by side around "a" and
        // "b" give one run "ab".
        if (!line.empty() && line.back().color == color)
            line.back().text += pending;
        else
            line.push_back({std::move(pending), color});
        // A moved-from string has unspecified contents, so it is emptied explicitly before reuse.
        pending.clear();
    };

    size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == '\n') {
            flush();
            lines.emplace_back();
            ++i;
            continue;
        }
        if (c == '\r') {
            ++i;
            continue;
        }
        if (c == '<') {
            if (startsWithIgnoreCase(text, i, kClose) && !open.empty()) {
                flush();
                open.pop_back();
                i += kClose.size();
                continue;
            }
            if (startsWithIgnoreCase(text, i, kOpen)) {
                size_t end = text.find('>', i + kOpen.size());
                // The closing bracket must come before the next line break, so an opening tag
                // cannot span lines.
                size_t newline = text.find('\n', i);
                if (end != std::string_view::npos && (newline == std::string_view::npos || end < newline)) {
                    if (auto color = colorFromName(text.substr(i + kOpen.size(), end - i - kOpen.size()))) {
                        flush();
                        open.push_back(*color);
                        i = end + 1;
                        continue;
                    }
                }
            }
        }
        // An opening tag that fails a check above ends up here too, and is kept character by
        // character.
        pending += c;
        ++i;
    }
    flush();
    return lines;
}

}  // namespace vostrel
