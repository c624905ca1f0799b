// Scene text: a file's JSON parsed, with a key given twice and nesting too
// deep refused, and every fault placed by line and column.
#include "platform/scene_data/scene_loader.h"

#include <algorithm>
#include <optional>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/scene_data/json_place.h"

namespace vostrel {

using nlohmann::json;

namespace {
// How deep lists and objects may nest in one file. A scene tree nests two
// levels per generation of objects, so this leaves room for far deeper rooms
// than any scene has, and keeps the building of one (which goes down the tree
// object by object) well inside the stack.
constexpr size_t kMaxNesting = 256;

// Watches the parser for a key given twice in one object, which JSON would
// otherwise settle silently by keeping the last one, and for nesting deeper
// than kMaxNesting.
class DuplicateKeyWatch {
public:
    bool event(json::parse_event_t event, const json& parsed) {
        switch (event) {
            case json::parse_event_t::object_start:
            case json::parse_event_t::array_start:
                if (frames_.size() >= kMaxNesting && !tooDeep_) tooDeep_ = pointer();
                frames_.emplace_back().object = event == json::parse_event_t::object_start;
                break;
            case json::parse_event_t::key:
                if (!frames_.empty()) {
                    Frame& top = frames_.back();
                    top.key = parsed.is_string() ? parsed.get<std::string>() : parsed.dump();
                    if (!top.keys.insert(top.key).second) duplicates_.push_back(pointer());
                }
                break;
            case json::parse_event_t::object_end:
            case json::parse_event_t::array_end:
                if (!frames_.empty()) frames_.pop_back();
                elementDone();
                break;
            case json::parse_event_t::value: elementDone(); break;
        }
        return true;
    }
    const std::vector<std::string>& duplicates() const { return duplicates_; }
    // Where the nesting first went too deep.
    const std::optional<std::string>& tooDeep() const { return tooDeep_; }

private:
    struct Frame {
        bool object = false;
        std::set<std::string> keys;
        std::string key;
        size_t index = 0;
    };
    void elementDone() {
        if (!frames_.empty() && !frames_.back().object) ++frames_.back().index;
    }
    std::string pointer() const {
        std::string p;
        for (const Frame& f : frames_) {
            p += "/";
            if (!f.object) {
                p += std::to_string(f.index);
                continue;
            }
            for (char c : f.key) p += c == '~' ? std::string("~0") : c == '/' ? std::string("~1") : std::string(1, c);
        }
        return p;
    }
    std::vector<Frame> frames_;
    std::vector<std::string> duplicates_;
    std::optional<std::string> tooDeep_;
};

// "line L, column C" of the byte at `end` of `text` (the column in characters).
std::string placeIn(const std::string& text, size_t end) {
    const TextPlace place = placeOfOffset(text, std::min(end, text.size()));
    return "line " + std::to_string(place.line) + ", column " + std::to_string(place.column);
}
}  // namespace

std::shared_ptr<const json> parseSceneText(const std::string& text, LoadContext& ctx) {
    try {
        DuplicateKeyWatch watch;
        auto data = std::make_shared<const json>(json::parse(
            text, [&watch](int, json::parse_event_t event, json& parsed) { return watch.event(event, parsed); }));
        for (const auto& at : watch.duplicates())
            ctx.fileError(at + ": this key is given twice in the same object");
        if (watch.tooDeep())
            ctx.fileError(*watch.tooDeep() + ": lists and objects nest deeper than " +
                          std::to_string(kMaxNesting) + " levels");
        if (!watch.duplicates().empty() || watch.tooDeep()) return nullptr;
        return data;
    } catch (const json::parse_error& e) {
        // Count lines up to where the parser stopped.
        std::string what = e.what();
        if (auto at = what.find("syntax error"); at != std::string::npos) what = what.substr(at);
        ctx.fileError(placeIn(text, e.byte == 0 ? 0 : e.byte - 1) + ": not valid JSON: " + what);
        return nullptr;
    } catch (const json::out_of_range& e) {
        // A number too large for any number type ("1e400"); the message
        // quotes it, which finds its place.
        std::string what = e.what();
        if (auto at = what.find("] "); at != std::string::npos) what = what.substr(at + 2);
        std::string place;
        const size_t open = what.find('\''), close = what.rfind('\'');
        if (open != std::string::npos && close > open)
            if (size_t at = text.find(what.substr(open + 1, close - open - 1)); at != std::string::npos)
                place = placeIn(text, at) + ": ";
        ctx.fileError(place + "not valid JSON: " + what);
        return nullptr;
    } catch (const json::exception& e) {
        ctx.fileError(std::string("not valid JSON: ") + e.what());
        return nullptr;
    }
}

}  // namespace vostrel
