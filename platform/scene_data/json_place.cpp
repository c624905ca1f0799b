/*
 * Finds where a JSON value stands in its source text, which the parsed data no longer tells. The
 * path is split into keys and indexes, and a single cursor moves forward through the text,
 * entering the container each token names and skipping the values before it. The byte offset
 * reached is then turned into a line and column. It checks only as much syntax as it needs to move
 * on, so it is no validator.
 */
#include "platform/scene_data/json_place.h"

#include <optional>
#include <vector>

namespace vostrel {

namespace {

class Scanner {
public:
    // Keeps a view, not a copy: the text must outlive the scanner.
    explicit Scanner(std::string_view text) : text_(text) {}

    size_t pos() const { return pos_; }
    void skipBlanks() {
        while (pos_ < text_.size() &&
               (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n' || text_[pos_] == '\r'))
            ++pos_;
    }
    bool at(char c) {
        // Blanks are passed even when the answer is false; only take() moves past the character
        // itself.
        skipBlanks();
        return pos_ < text_.size() && text_[pos_] == c;
    }
    bool take(char c) {
        if (!at(c)) return false;
        ++pos_;
        return true;
    }
    // A string at the cursor, decoded as far as names need (escapes of
    // quotes, backslashes and the common controls; \u as its bytes in UTF-8).
    std::optional<std::string> string() {
        // Empty when no string starts here or the text ends before the closing quote; the cursor
        // may have moved by then.
        if (!take('"')) return std::nullopt;
        std::string out;
        while (pos_ < text_.size()) {
            char c = text_[pos_++];
            if (c == '"') return out;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (pos_ >= text_.size()) return std::nullopt;
            char e = text_[pos_++];
            switch (e) {
                case 'n': out += '\n'; break;
                case 't': out += '\t'; break;
                case 'r': out += '\r'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'u': {
                    if (pos_ + 4 > text_.size()) return std::nullopt;
                    unsigned code = std::stoul(std::string(text_.substr(pos_, 4)), nullptr, 16);
                    pos_ += 4;
                    if (code < 0x80) {
                        out += static_cast<char>(code);
                    } else if (code < 0x800) {
                        out += static_cast<char>(0xC0 | (code >> 6));
                        out += static_cast<char>(0x80 | (code & 0x3F));
                    } else {
                        out += static_cast<char>(0xE0 | (code >> 12));
                        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                        out += static_cast<char>(0x80 | (code & 0x3F));
                    }
                    break;
                }
                // Covers the escaped quote, backslash and slash, which stand for themselves.
                default: out += e;
            }
        }
        return std::nullopt;
    }
    // Skips one whole value; false when the text ends or breaks first.
    bool skipValue() {
        skipBlanks();
        if (pos_ >= text_.size()) return false;
        const char c = text_[pos_];
        if (c == '"') return string().has_value();
        if (c == '{' || c == '[') {
            // One count serves both bracket kinds, and the opening one is counted inside the loop.
            // Strings are passed whole, so in [{"a":"]"}] the quoted bracket is ignored and the
            // depth runs 1, 2, 1, 0.
            int depth = 0;
            while (pos_ < text_.size()) {
                const char d = text_[pos_];
                if (d == '"') {
                    if (!string()) return false;
                    continue;
                }
                ++pos_;
                if (d == '{' || d == '[') ++depth;
                else if ((d == '}' || d == ']') && --depth == 0) return true;
            }
            return false;
        }
        while (pos_ < text_.size() && text_[pos_] != ',' && text_[pos_] != '}' && text_[pos_] != ']' &&
               text_[pos_] != ' ' && text_[pos_] != '\n' && text_[pos_] != '\r' && text_[pos_] != '\t')
            ++pos_;
        return true;
    }

private:
    std::string_view text_;
    size_t pos_ = 0;
};

// "/objects/0/a~1b" gives "objects", "0" and "a/b": ~1 stands for a slash and ~0 for a tilde,
// since a bare slash separates tokens. An empty pointer and "/" both give no tokens and so mean
// the whole text.
std::vector<std::string> tokensOf(std::string_view pointer) {
    std::vector<std::string> tokens;
    if (pointer.empty() || pointer == "/") return tokens;
    size_t start = pointer.front() == '/' ? 1 : 0;
    // The <= lets a trailing slash yield a last empty token: "/a/" becomes "a" and "".
    while (start <= pointer.size()) {
        size_t end = pointer.find('/', start);
        if (end == std::string_view::npos) end = pointer.size();
        std::string token;
        for (size_t i = start; i < end; ++i) {
            if (pointer[i] == '~' && i + 1 < end) {
                token += pointer[i + 1] == '1' ? '/' : '~';
                ++i;
            } else {
                token += pointer[i];
            }
        }
        tokens.push_back(token);
        start = end + 1;
    }
    return tokens;
}

// The offset of the value at `tokens` from the cursor; the deepest value
// reached when the path goes further than the text.
std::optional<size_t> find(Scanner& s, const std::vector<std::string>& tokens) {
    s.skipBlanks();
    size_t reached = s.pos();
    for (const std::string& token : tokens) {
        s.skipBlanks();
        // Start of the value about to be entered, and the answer if the token is not in it. In
        // {"a":{"b":1}} the path /a/c gives offset 5, the inner object, so a fault about a missing
        // key still gets a place.
        reached = s.pos();
        if (s.take('{')) {
            bool found = false;
            while (!s.at('}')) {
                auto key = s.string();
                if (!key || !s.take(':')) return std::nullopt;
                // Stopping here leaves the cursor just after the colon, where the next token, or
                // the end of the path, picks up the value.
                if (*key == token) {
                    found = true;
                    break;
                }
                if (!s.skipValue()) return std::nullopt;
                if (!s.take(',')) break;
            }
            if (!found) return reached;
        } else if (s.take('[')) {
            size_t index = 0;
            try {
                // stoul throws for a token that is not a number or is too large; the array itself
                // is then the deepest value reached.
                index = std::stoul(token);
            } catch (...) {
                return reached;
            }
            bool found = false;
            for (size_t i = 0; !s.at(']'); ++i) {
                if (i == index) {
                    found = true;
                    break;
                }
                if (!s.skipValue()) return std::nullopt;
                if (!s.take(',')) break;
            }
            if (!found) return reached;
        } else {
            return reached;
        }
    }
    s.skipBlanks();
    return s.pos();
}

}  // namespace

TextPlace placeOfOffset(std::string_view text, size_t offset) {
    TextPlace place{1, 1};
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            ++place.line;
            place.column = 1;
        } else if ((c & 0xC0) != 0x80) {
            // Bytes that continue a letter do not move the column.
            ++place.column;
        }
    }
    return place;
}

TextPlace placeOfPointer(std::string_view text, std::string_view pointer) {
    Scanner scanner(text);
    const auto offset = find(scanner, tokensOf(pointer));
    // Text that breaks off before the value gives a default TextPlace, the same value placeFaults
    // uses for a file it could not read.
    if (!offset) return {};
    return placeOfOffset(text, *offset);
}

}  // namespace vostrel
