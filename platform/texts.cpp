/*
 * Turns text ids into strings for the current language and tells listeners when that language
 * changes. Lookups by get(), resolve() and show() all end in getIn(), which falls back from the
 * string tables to a process-wide map of built-in English. That map is shared by every Texts
 * object and is filled through builtInText(), while tables and listeners belong to one object. At
 * startup environmentLocales() yields the locale list from which pickLanguage() chooses an id that
 * set() accepts, provided the tables were added first.
 */
#include "platform/texts.h"

#include <algorithm>
#include <cstdlib>

#include "platform/parts.h"

namespace vostrel {

void Texts::addTable(TextTable table) {
    // The id is copied out first because the table that holds it is moved from on the next line.
    std::string id = table.language;
    tables_[id] = std::move(table);
}

std::vector<const TextTable*> Texts::available() const {
    std::vector<const TextTable*> out;
    if (const TextTable* first = table(kDefaultLanguage)) out.push_back(first);
    for (const auto& [id, t] : tables_)
        if (id != kDefaultLanguage) out.push_back(&t);
    return out;
}

const TextTable* Texts::table(std::string_view language) const {
    auto it = tables_.find(language);
    return it == tables_.end() ? nullptr : &it->second;
}

namespace {
struct BuiltIn {
    std::string at;  // "@id"
    std::string english;
};
// Filled as the code's constants are made, before main; read only after.
std::map<std::string, BuiltIn, std::less<>>& builtIns() {
    // Built on first use, so constants in other source files can register during static
    // initialisation, whatever order those files run in.
    static std::map<std::string, BuiltIn, std::less<>> table;
    return table;
}
}  // namespace

const char* builtInText(const char* id, const char* english) {
    // Entries are never erased and map nodes don't move, so the returned pointer stays good.
    // Registering an id again replaces only the English and leaves `at`, which earlier callers may
    // point into, untouched.
    auto [it, fresh] = builtIns().try_emplace(id, BuiltIn{"@" + std::string(id), english});
    if (!fresh) it->second.english = english;
    return it->second.at.c_str();
}

bool Texts::hasBuiltIn(std::string_view id) { return builtIns().find(id) != builtIns().end(); }

bool Texts::set(std::string_view language) {
    if (!table(language)) return false;
    if (language == current_) return true;
    current_ = std::string(language);
    ++revision_;
    // A listener may subscribe or unsubscribe while it is told: tell a copy.
    auto listeners = listeners_;
    // The live list is checked before each call, so a listener removed by an earlier one in this
    // round is skipped. One added during the round is not in the copy and first hears of the next
    // change.
    for (auto& [id, listener] : listeners)
        if (std::any_of(listeners_.begin(), listeners_.end(), [id = id](const auto& l) { return l.first == id; }))
            listener();
    return true;
}

std::string Texts::getIn(std::string_view language, std::string_view id, bool* found) const {
    // Stays false when the text comes from a fallback, even though a usable string is returned.
    if (found) *found = false;
    if (const TextTable* t = table(language)) {
        if (auto it = t->texts.find(id); it != t->texts.end()) {
            if (found) *found = true;
            return it->second;
        }
    }
    if (language != kDefaultLanguage)
        if (const TextTable* t = table(kDefaultLanguage))
            if (auto it = t->texts.find(id); it != t->texts.end()) return it->second;
    if (auto it = builtIns().find(id); it != builtIns().end()) return it->second.english;
    return "@" + std::string(id);
}

std::string Texts::get(std::string_view id) const { return getIn(current_, id); }

std::string_view Texts::idOf(std::string_view textOrId) {
    // A lone "@" counts as literal text, as does anything starting with "@@".
    if (textOrId.size() < 2 || textOrId[0] != '@' || textOrId[1] == '@') return {};
    return textOrId.substr(1);
}

std::string Texts::resolve(std::string_view textOrId) const {
    if (std::string_view id = idOf(textOrId); !id.empty()) return get(id);
    if (textOrId.size() >= 2 && textOrId[0] == '@' && textOrId[1] == '@') return std::string(textOrId.substr(1));
    return std::string(textOrId);
}

// Makes a single pass, so braces inside an inserted argument are not expanded. With two arguments
// "{0}/{1}" is filled in, while "{2}", "{}" and "{x}" are copied as they stand.
std::string Texts::format(std::string_view text, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '{') {
            size_t close = text.find('}', i);
            if (close != std::string_view::npos && close > i + 1) {
                std::string_view digits = text.substr(i + 1, close - i - 1);
                if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
                    digits.size() < 3) {
                    size_t n = size_t(std::atoi(std::string(digits).c_str()));
                    if (n < args.size()) {
                        out += args[n];
                        // The loop's own increment then steps past the closing brace.
                        i = close;
                        continue;
                    }
                }
            }
        }
        out += text[i];
    }
    return out;
}

void Texts::show(TextLabel& label, std::string_view textOrId) const {
    if (std::string_view id = idOf(textOrId); !id.empty()) {
        label.textId = std::string(id);
        label.text = get(id);
    } else {
        label.textId.clear();
        label.text = resolve(textOrId);
    }
}

uint64_t Texts::subscribe(std::function<void()> listener) {
    uint64_t id = nextSubscription_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void Texts::unsubscribe(uint64_t subscription) {
    std::erase_if(listeners_, [subscription](const auto& l) { return l.first == subscription; });
}

namespace {
// "cs_CZ.UTF-8", "cs-CZ", "cs@euro" -> "cs"; "C" and "POSIX" -> "".
std::string languageOf(const std::string& locale) {
    std::string lang = locale.substr(0, locale.find_first_of("_-.@"));
    for (char& c : lang) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (lang == "c" || lang == "posix") return {};
    return lang;
}
}  // namespace

std::string pickLanguage(const Texts& texts, const std::vector<std::string>& preferred) {
    for (const std::string& locale : preferred) {
        std::string lang = languageOf(locale);
        if (!lang.empty() && texts.table(lang)) return lang;
    }
    return Texts::kDefaultLanguage;
}

std::vector<std::string> environmentLocales() {
    // The locale messages follow: the first of these that is set.
    std::string effective;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(name); v && *v) {
            effective = v;
            break;
        }
    std::vector<std::string> out;
    // LANGUAGE's list counts only where the locale itself is not C.
    const char* list = std::getenv("LANGUAGE");
    // An unset locale also gives an empty language here, so LANGUAGE is then ignored too.
    if (list && *list && !languageOf(effective).empty()) {
        std::string all = list;
        // Empty entries are skipped: "cs::en" gives "cs" and "en". At the last entry `end` is the
        // size, so `start` passes it and the loop stops.
        for (size_t start = 0; start <= all.size();) {
            size_t end = all.find(':', start);
            if (end == std::string::npos) end = all.size();
            if (end > start) out.push_back(all.substr(start, end - start));
            start = end + 1;
        }
    }
    if (!effective.empty()) out.push_back(effective);
    return out;
}

}  // namespace vostrel
