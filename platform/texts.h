#pragma once
// The game's texts in every language it has: one string table per language
// (content/texts/LANG.json), each keyed by the same stable ids, English ("en")
// the default and the fallback for an id a table lacks.
//
// A text in scene data or in code is either literal ("Homeward bound") or an
// id, written with a leading "@" ("@ending.caption"); "@@" starts a literal
// text that begins with "@". A label that shows an id keeps it (textId) and
// re-reads it whenever the language changes, in every open scene, so texts
// switch live. Stored data never holds a text: only the chosen language is
// kept, apart from the saved game, by whoever lets the player choose it.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vostrel {

class TextLabel;

// One language's table.
struct TextTable {
    std::string language;  // its id: "en", "cs" (the file's name)
    std::string name;      // as the language calls itself: "English", "Čeština"
    std::map<std::string, std::string, std::less<>> texts;
};

class Texts {
public:
    static constexpr const char* kDefaultLanguage = "en";

    // Adds a language's table or replaces the one of the same id. The
    // current language stays as it is (a table added for it shows at once
    // where labels are re-read).
    void addTable(TextTable table);
    // The languages there are, the default first, then by id.
    std::vector<const TextTable*> available() const;
    const TextTable* table(std::string_view language) const;
    // Whether the code gave `id` its English (builtInText).
    static bool hasBuiltIn(std::string_view id);

    // The language texts are shown in now ("en" until set).
    const std::string& current() const { return current_; }
    // Switches to `language` and tells every listener; false (nothing
    // changes) when there is no table of that id. Setting the current one
    // again changes nothing and tells no one.
    bool set(std::string_view language);

    // The text of `id` in the current language, else in English, else the
    // code's built-in English, else the id itself with its "@" (so a missing
    // text shows where it is missing).
    std::string get(std::string_view id) const;
    // The same in `language`; `found` says whether that language's own
    // table has it.
    std::string getIn(std::string_view language, std::string_view id, bool* found = nullptr) const;
    // A text of scene data or code as shown: an "@id" looked up, "@@..." as
    // "@...", anything else as it is.
    std::string resolve(std::string_view textOrId) const;
    // The id of an "@id" text; empty for a literal one.
    static std::string_view idOf(std::string_view textOrId);
    // `text` with "{0}", "{1}", ... replaced by `args`.
    static std::string format(std::string_view text, const std::vector<std::string>& args);

    // Shows `textOrId` on `label`: an id is kept on the label (and re-read
    // when the language changes), a literal text replaces any id it had.
    void show(TextLabel& label, std::string_view textOrId) const;

    // Moves on at every change of language.
    uint64_t revision() const { return revision_; }
    // Called after each change of language, in the order subscribed. The
    // returned number unsubscribes.
    uint64_t subscribe(std::function<void()> listener);
    void unsubscribe(uint64_t subscription);

private:
    std::map<std::string, TextTable, std::less<>> tables_;
    std::string current_ = kDefaultLanguage;
    uint64_t revision_ = 0;
    uint64_t nextSubscription_ = 1;
    std::vector<std::pair<uint64_t, std::function<void()>>> listeners_;
};

// Gives one of the code's own texts its English, shown where no string table
// has the id (a content folder without string tables is in English), and
// returns its "@id", stable for the whole run. For the code's constants:
//   inline const char* const kNoMore = builtInText("hints.noMore", "No More Hints...");
const char* builtInText(const char* id, const char* english);

// The language to start in: the first of `preferred` (locale names as
// systems give them: "cs_CZ.UTF-8", "cs-CZ", "en", "C") whose language has a
// table, else the default.
std::string pickLanguage(const Texts& texts, const std::vector<std::string>& preferred);
// The desktop's preferred locales from its environment, in the order the C
// library reads them for messages: LANGUAGE's list (colon separated; only
// where the locale is not C), then the first set of LC_ALL, LC_MESSAGES, LANG.
std::vector<std::string> environmentLocales();

}  // namespace vostrel
