// Playtests: reading and parsing. The runner is in playtest_run.cpp.
#include "playtest/playtest.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <utility>

#include "platform/sdl/sdl_backend.h"

namespace vostrel {

// Splits a line into words; "double quoted" words may hold spaces, \n, \" and \\.
bool splitPlaytestWords(const std::string& line, std::vector<std::string>& words, std::vector<bool>& quoted,
                        std::string& error) {
    // Words and their quoted marks are appended in pairs, so both lists grow together; neither is
    // cleared here, so the caller passes them in empty. On an unclosed quote the words found
    // before it stay in the lists and false comes back.
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // A comment: "#" first on the line, or "#" and a blank after words
        // ("#door" is an id, not a comment).
        if (c == '#' && (words.empty() || i + 1 == line.size() || line[i + 1] == ' ' || line[i + 1] == '\t'))
            break;
        std::string word;
        // A quote counts only at the start of a word, and the closing one ends the word at once:
        // ab"c d gives ab"c and d, while "a"b gives a and b.
        const bool inQuotes = c == '"';
        if (inQuotes) {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char d = line[i++];
                if (d == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
                    word += line[i++];
                } else if (d == '\\' && i < line.size() && line[i] == 'n') {
                    word += '\n';
                    ++i;
                } else if (d == '"') {
                    closed = true;
                    break;
                } else {
                    word += d;
                }
            }
            if (!closed) {
                error = "a quoted text is not closed";
                return false;
            }
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word += line[i++];
        }
        // An empty pair of quotes still makes a word, an empty one, so a text can be compared with
        // nothing.
        words.push_back(std::move(word));
        quoted.push_back(inQuotes);
    }
    return true;
}

// The counterpart of the splitter: a word is written bare when it has no blank, line break, quote
// or backslash, and quoted otherwise. An empty word becomes "" because bare it would vanish from
// the line; say "hi" becomes "say \"hi\"".
std::string playtestWord(const std::string& word) {
    if (!word.empty() && word.find_first_of(" \t\r\n\"\\") == std::string::npos && word[0] != '"') return word;
    std::string out = "\"";
    for (char c : word) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') out += "\\n";
        else out += c;
    }
    return out + "\"";
}

bool parsePlaytestNumber(const std::string& s, double& out) {
    if (s.empty()) return false;
    const char* begin = s.data();
    // from_chars takes no leading plus, so it is stepped over here. It does read inf and nan,
    // which isfinite turns away, and it stops at the first odd character, so 12abc fails the end
    // test although out already holds 12.
    if (*begin == '+') ++begin;
    auto [end, ec] = std::from_chars(begin, s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && std::isfinite(out);
}

bool parsePlaytestWhole(const std::string& s, long long& out) {
    // Unlike the number above, a leading plus is refused here, so +5 is a number but not a whole
    // one.
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && ec == std::errc() && end == s.data() + s.size();
}

bool parseScreenSize(const std::string& text, int& width, int& height) {
    // Split at the first x, with both sides read to their end: 1280x720x2 fails because the right
    // side is 720x2. A side may be 1 to 16384. On failure width or height may already have been
    // written.
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    auto whole = [](std::string_view s, int& out) {
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        return !s.empty() && ec == std::errc() && end == s.data() + s.size() && out > 0 && out <= 16384;
    };
    return whole(std::string_view(text).substr(0, x), width) && whole(std::string_view(text).substr(x + 1), height);
}

// Rounds up to whole frames. The small amount taken off first absorbs division noise: a quotient
// of 30.0000000001 stays 30 instead of becoming 31, while 30.2 does become 31. Zero seconds give 0
// frames.
long long playtestWaitFrames(double seconds) {
    return std::llround(std::ceil(seconds / kPlaytestFrameTime - 1e-6));
}

namespace {

// Shown in the messages for a missing or unknown expectation. The branches in checkStep are what
// accept a name, so a new one has to be added in both places.
const char* const kExpectations =
    "active, effective, exists, visible, clickable, untappable, highlight, pref, pref-kind, no-pref, text, event, events, "
    "no-event, sound, no-sound, volume, scene, room, position, scale, camera-size, color, picture, light, log, opened, "
    "quit";

// What a step needs; "" when it is well formed.
std::string checkStep(const PlayStep& step) {
    // The branches are tried in turn and the first problem found is returned. Only the form is
    // judged: a path or scene that does not exist in the game passes.
    const auto& a = step.args;
    // Both bounds are inclusive and count the arguments after the verb. For expect the name of the
    // expectation is one of them, so "expect scene NAME" needs count(2, 2).
    auto count = [&](size_t lo, size_t hi, const std::string& form) -> std::string {
        if (a.size() < lo || a.size() > hi) return "expected: " + form;
        return "";
    };
    auto numbersFrom = [&](size_t first, const std::string& form) -> std::string {
        for (size_t i = first; i < a.size(); ++i) {
            double d;
            if (!parsePlaytestNumber(a[i], d)) return "\"" + a[i] + "\" is not a number (" + form + ")";
        }
        return "";
    };
    auto countAndNumbers = [&](size_t lo, size_t hi, size_t first, const std::string& form) -> std::string {
        if (auto e = count(lo, hi, form); !e.empty()) return e;
        return numbersFrom(first, form);
    };
    // A negative tolerance could never hold, whatever the game showed.
    auto withTolerance = [&](size_t lo, size_t hi, size_t first, size_t at, const std::string& form) -> std::string {
        if (auto e = countAndNumbers(lo, hi, first, form); !e.empty()) return e;
        double d = 0;
        if (a.size() > at && parsePlaytestNumber(a[at], d) && d < 0)
            return "the tolerance \"" + a[at] + "\" is negative (" + form + ")";
        return "";
    };
    auto flag = [&](const std::string& form) -> std::string {
        if (auto e = count(3, 3, form); !e.empty()) return e;
        if (a[2] != "true" && a[2] != "false") return "\"" + a[2] + "\" is not true or false";
        return "";
    };
    const std::string& v = step.verb;
    if (v == "start") return count(1, 1, "start SCENE");
    if (v == "tap") return count(1, 1, "tap PATH or tap #ID");
    if (v == "tap-at" || v == "press" || v == "move") return countAndNumbers(2, 2, 0, v + " X Y");
    if (v == "release" || v == "restart" || v == "continue") return count(0, 0, v);
    if (v == "key") {
        // "key NAME" presses and lets go; "key down NAME" holds it until "key up NAME".
        if (auto e = count(1, 2, "key NAME, key down NAME or key up NAME"); !e.empty()) return e;
        if (a.size() == 2 && a[0] != "down" && a[0] != "up")
            return "expected: key NAME, key down NAME or key up NAME";
        // A key the game can never see would make the line a silent no-op.
        const std::string& name = a.back();
        // windowKeyName gives the spelling to use for a key, or an empty string, so a known key
        // written differently is answered with the right form.
        const std::string known = windowKeyName(name);
        if (known.empty()) return "\"" + name + "\" is not a key name (Escape, Space, Return, A..Z, F1..F12, ...)";
        if (known != name) return "\"" + name + "\" is spelled \"" + known + "\" as a key name";
        return "";
    }
    if (v == "screenshot") return count(1, 1, "screenshot FILE");
    if (v == "language") return count(1, 1, "language LANG");
    if (v == "wait") {
        if (auto e = count(1, 1, "wait SECONDS"); !e.empty()) return e;
        double d;
        if (!parsePlaytestNumber(a[0], d) || d < 0) return "\"" + a[0] + "\" is not a number of seconds";
        // Compared as a double before anything is rounded, since a huge number of seconds would
        // not fit the whole number playtestWaitFrames returns.
        if (d / kPlaytestFrameTime > double(kPlaytestMaxFrames) + 0.5)
            return "\"" + a[0] + "\" seconds is longer than a playtest can wait (an hour of game time)";
        return "";
    }
    if (v == "frames") {
        if (auto e = count(1, 1, "frames N"); !e.empty()) return e;
        long long n;
        if (!parsePlaytestWhole(a[0], n) || n < 0) return "\"" + a[0] + "\" is not a number of frames";
        if (n > kPlaytestMaxFrames)
            return "\"" + a[0] + "\" frames is longer than a playtest can wait (an hour of game time)";
        return "";
    }
    if (v == "store") {
        if (a.empty() || a[0] != "set") return "expected: store set KEY VALUE";
        if (auto e = count(3, 3, "store set KEY VALUE"); !e.empty()) return e;
        long long whole;
        double number;
        // Quotes make the value a string whatever it holds: "5" passes as text, while 5 goes on to
        // the int test.
        if (step.quoted.size() > 2 && step.quoted[2]) return "";
        // Whole numbers are tried first and do not fall back to float when they leave the int
        // range: 3000000000 is refused, while 3.5 reaches the test below.
        if (parsePlaytestWhole(a[2], whole)) {
            if (whole < INT_MIN || whole > INT_MAX) return "\"" + a[2] + "\" is too large for an int";
            return "";
        }
        if (parsePlaytestNumber(a[2], number)) {
            // The store keeps floats; a larger number would be kept as infinity.
            if (std::abs(number) > double(std::numeric_limits<float>::max()))
                return "\"" + a[2] + "\" is too large for a float";
            return "";
        }
        return "\"" + a[2] + "\" is not an int, a float or a \"quoted string\"";
    }
    if (v == "expect") {
        if (a.empty()) return std::string("expect what? (") + kExpectations + ")";
        const std::string& k = a[0];
        if (k == "active" || k == "effective" || k == "exists" || k == "visible" || k == "clickable")
            return flag("expect " + k + " PATH true|false");
        if (k == "untappable") return count(2, 2, "expect untappable PATH");
        if (k == "highlight") return count(2, 2, "expect highlight PATH|none");
        if (k == "pref") return count(3, 3, "expect pref KEY VALUE");
        if (k == "pref-kind") {
            if (auto e = count(3, 3, "expect pref-kind KEY int|float|string"); !e.empty()) return e;
            if (a[2] != "int" && a[2] != "float" && a[2] != "string")
                return "\"" + a[2] + "\" is not int, float or string";
            return "";
        }
        if (k == "no-pref") return count(2, 2, "expect no-pref KEY");
        if (k == "text") return count(3, 3, "expect text PATH \"TEXT\"");
        if (k == "event") return count(2, 2, "expect event NAME");
        if (k == "events") return count(2, SIZE_MAX, "expect events NAME...");
        if (k == "no-event") return count(2, 2, "expect no-event NAME");
        if (k == "sound") {
            if (auto e = count(2, 3, "expect sound FILE [xN]"); !e.empty()) return e;
            long long n;
            // The x is cut off and the rest read as a whole number, so x2 gives 2; x0 is allowed,
            // x alone and x-1 are not.
            if (a.size() == 3 && (a[2].size() < 2 || a[2][0] != 'x' || !parsePlaytestWhole(a[2].substr(1), n) || n < 0))
                return "\"" + a[2] + "\" is not a number of times such as x2";
            return "";
        }
        if (k == "no-sound") return count(2, 2, "expect no-sound FILE");
        if (k == "volume") return withTolerance(3, 4, 2, 3, "expect volume PATH VOLUME [TOLERANCE]");
        if (k == "scene") return count(2, 2, "expect scene NAME");
        if (k == "room") return count(2, 2, "expect room NAME");
        if (k == "position") return withTolerance(4, 5, 2, 4, "expect position PATH X Y [TOLERANCE]");
        if (k == "scale") return withTolerance(4, 5, 2, 4, "expect scale PATH X Y [TOLERANCE]");
        if (k == "camera-size") return withTolerance(2, 3, 1, 2, "expect camera-size SIZE [TOLERANCE]");
        // The optional places fill from the left: with six arguments the last is alpha, so a
        // tolerance, at index 6, can be given only together with alpha.
        if (k == "color") return withTolerance(5, 7, 2, 6, "expect color PATH R G B [A] [TOLERANCE]");
        if (k == "picture") return count(3, 3, "expect picture PATH FILE");
        if (k == "light") return withTolerance(3, 4, 2, 3, "expect light PATH INTENSITY [TOLERANCE]");
        if (k == "log") return count(2, 2, "expect log \"TEXT\"");
        if (k == "opened") return count(2, 2, "expect opened ADDRESS");
        if (k == "quit") return count(1, 1, "expect quit");
        return "unknown expectation \"" + k + "\" (" + kExpectations + ")";
    }
    return "unknown command \"" + v +
           "\" (start, tap, tap-at, press, move, release, key, wait, frames, restart, continue, store, screenshot, "
           "language, expect)";
}

// A header line ("# screen: WxH", "# mobile") among the comments before the
// first command; false when the line is no header line.
bool readHeader(const std::string& line, Playtest& out, std::string& error) {
    size_t i = 0;
    auto skipBlanks = [&] {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    };
    skipBlanks();
    if (i >= line.size() || line[i] != '#') return false;
    ++i;
    skipBlanks();
    std::string rest = line.substr(i);
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r')) rest.pop_back();
    // The whole rest must match, so "#mobile" and "#  mobile" are headers, while "# mobile phones"
    // stays a comment.
    if (rest == "mobile") {
        out.mobile = true;
        return true;
    }
    if (rest.rfind("screen:", 0) != 0) return false;
    std::string size = rest.substr(7);
    size.erase(0, size.find_first_not_of(" \t"));
    int width = 0, height = 0;
    if (!parseScreenSize(size, width, height)) {
        error = "# screen: expected WIDTHxHEIGHT such as 1280x720, got \"" + size + "\"";
        // Still true, with error set: the line is a header, only a bad one. With false it would
        // pass on as an ordinary comment and the mistake would go unnoticed.
        return true;
    }
    out.screen = size;
    return true;
}

}  // namespace

bool parsePlaytest(const std::string& text, const std::string& fileLabel, Playtest& out,
                   std::vector<std::string>& errors) {
    // out is reset here, while errors is only added to, and the call fails when that list grew.
    // Reading goes on after a faulty line, so one pass reports problems from the whole text; out
    // then holds just the lines that passed, so use it only when true comes back.
    out.file = fileLabel;
    out.steps.clear();
    out.screen.clear();
    out.mobile = false;
    const size_t before = errors.size();
    // Some editors start a UTF-8 file with a byte-order mark.
    std::istringstream in(text.rfind("\xEF\xBB\xBF", 0) == 0 ? text.substr(3) : text);
    std::string line;
    int number = 0;
    long long waited = 0;  // the frames of the waits so far
    bool overLong = false;
    while (std::getline(in, line)) {
        ++number;
        auto report = [&](const std::string& why) {
            errors.push_back(fileLabel + ":" + std::to_string(number) + ":1: error: " + why);
        };
        std::string why;
        // Headers are looked for until the first step is accepted; after that "# mobile" is a
        // plain comment, dropped by the splitter.
        if (out.steps.empty() && readHeader(line, out, why)) {
            if (!why.empty()) report(why);
            continue;
        }
        std::vector<std::string> words;
        std::vector<bool> quoted;
        if (!splitPlaytestWords(line, words, quoted, why)) {
            report(why);
            continue;
        }
        if (words.empty()) continue;
        PlayStep step;
        step.line = number;
        step.verb = words[0];
        // The verb is taken off both lists, so args and quoted keep matching places: store set k
        // "5" gives the arguments set, k, 5 and the marks false, false, true.
        step.args.assign(words.begin() + 1, words.end());
        step.quoted.assign(quoted.begin() + 1, quoted.end());
        step.text = line;
        while (!step.text.empty() && (step.text.back() == '\r' || step.text.back() == ' ')) step.text.pop_back();
        if (auto problem = checkStep(step); !problem.empty()) {
            report(problem);
            continue;
        }
        if (step.verb == "wait" || step.verb == "frames") {
            double seconds = 0;
            long long frames = 0;
            if (step.verb == "wait" && parsePlaytestNumber(step.args[0], seconds)) frames = playtestWaitFrames(seconds);
            if (step.verb == "frames") parsePlaytestWhole(step.args[0], frames);
            waited += frames;
            // Reported once, at the wait that crosses the limit, since later waits would only
            // repeat it. Two waits that each pass checkStep can still fail here together.
            if (waited > kPlaytestMaxFrames && !overLong) {
                overLong = true;
                report("the waits up to here add up to more than a playtest can run (an hour of game time)");
                continue;
            }
        }
        out.steps.push_back(std::move(step));
    }
    return errors.size() == before;
}

std::string playtestFileProblem(const std::string& path) {
    std::error_code ec;
    // status follows links, so a link to a regular file is accepted. The kind is settled before
    // the size is asked, because a folder or pipe has no file size to hold against the limit.
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) return path + ": no such playtest";
    if (!std::filesystem::is_regular_file(status))
        return path + ": not a playtest file (" +
               (std::filesystem::is_directory(status) ? std::string("a folder") : std::string("not a regular file")) +
               ")";
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return path + ": cannot read the playtest";
    if (size > kPlaytestMaxFileSize)
        return path + ": the playtest is larger than " + std::to_string(kPlaytestMaxFileSize >> 20) + " MiB";
    return "";
}

bool readPlaytest(const std::string& path, Playtest& out, std::vector<std::string>& errors, bool* unreadable) {
    // unreadable, which may be null, tells two kinds of failure apart: it is set when the file
    // could not be taken in, and stays false when the text was read but has faulty lines.
    auto refuse = [&](std::string problem) {
        errors.push_back(std::move(problem));
        if (unreadable) *unreadable = true;
        return false;
    };
    if (unreadable) *unreadable = false;
    if (std::string problem = playtestFileProblem(path); !problem.empty()) return refuse(problem);
    std::ifstream in(path, std::ios::binary);
    if (!in) return refuse(path + ": cannot read the playtest");
    // No more than the limit, even if the file grew since it was looked at.
    std::string text;
    char chunk[1 << 16];
    // The last read usually comes up short and reports failure, but gcount still holds its bytes:
    // 70000 bytes arrive as 65536 and then 4464. The next round reads nothing and ends the loop.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        text.append(chunk, size_t(in.gcount()));
        if (text.size() > kPlaytestMaxFileSize)
            return refuse(path + ": the playtest is larger than " + std::to_string(kPlaytestMaxFileSize >> 20) + " MiB");
    }
    // Reaching the end of the file sets eof and fail but not bad, so this catches a real read
    // error and keeps a cut-off text from being parsed as whole.
    if (in.bad()) return refuse(path + ": cannot read the playtest");
    return parsePlaytest(text, path, out, errors);
}

}  // namespace vostrel
