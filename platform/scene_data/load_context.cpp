// The load context: reading every kind of setting value from JSON, each
// fault placed by its JSON pointer, object and setting; references bound
// once a file's objects exist; and the script kinds' own checks.
#include "platform/scene_data/scene_loader.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/scene_data/scene_loader_internal.h"
#include "platform/scene_data/script_registry.h"

namespace vostrel {

using nlohmann::json;
using detail::describe;

// Turns JSON values into typed settings and gathers every fault with its place, so that a load
// goes on past a bad value and reports the rest too. The builder pushes and pops keys and indices
// as it walks the data; a reader of a single value that fails records an error at the current
// pointer, object and setting, returns false and leaves its output alone. References, scripts and
// labels met on the way are noted with their places. Once the file's objects exist,
// resolveReferences binds the references, and checkScripts then runs the checks that look at wired
// scripts.
std::string detail::describe(const json& v) {
    switch (v.type()) {
        case json::value_t::null: return "null";
        case json::value_t::boolean: return v.get<bool>() ? "true" : "false";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
        case json::value_t::number_float: return "the number " + v.dump();
        case json::value_t::string: {
            std::string s = v.get<std::string>();
            if (s.size() > 40) {
                // Cut between letters: a cut inside one is no longer text.
                size_t cut = 37;
                while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
                // A cut at byte 37 gives 37 bytes and the dots, 40 in all. If a two-byte letter
                // takes bytes 36 and 37, byte 37 is a continuation byte, so the cut steps back to
                // 36 and the whole letter is left out.
                s = s.substr(0, cut) + "...";
            }
            // dump adds the quotes and the escapes. With the replace handler, bytes that are not
            // UTF-8 get a substitute character; the default handler would throw in the middle of
            // reporting a fault.
            return "the string " + json(s).dump(-1, ' ', false, json::error_handler_t::replace);
        }
        case json::value_t::array: return "a list";
        case json::value_t::object: return "an object";
        default: return "an unreadable value";
    }
}

// A reference whose target may not be built yet. bind does the wiring and returns an empty string,
// or the words that finish "object with id ..." when the target does not suit. The place is stored
// because the context has moved on by the time the reference is resolved.
struct LoadContext::Pending {
    std::string id;
    std::function<std::string(SceneObject&)> bind;
    std::string pointer, objectPath, setting;
};

// A script whose kind has a content check. Both pointers are borrowed, so the script and its kind
// must live until checkScripts has run.
struct LoadContext::Noted {
    ObjectScript* script;
    const ScriptKind* kind;
    std::string pointer, objectPath;
};

struct LoadContext::NotedLabel {
    TextLabel* label;
    std::string pointer, objectPath, setting;
};

LoadContext::LoadContext(std::string fileLabel, const LoadEnvironment& env)
    : file_(std::move(fileLabel)), env_(env) {}
// Defined here because Pending, Noted and NotedLabel are complete only in this file, and the lists
// holding them cannot be destroyed without their definitions.
LoadContext::~LoadContext() = default;

// Escapes a key as JSON pointers require, so that a slash inside a key is not taken for a step:
// "a/b~c" becomes "a~1b~0c". Going character by character keeps an escape just written from being
// escaped again.
void LoadContext::pushKey(std::string_view key) {
    std::string escaped;
    for (char c : key) {
        if (c == '~') escaped += "~0";
        else if (c == '/') escaped += "~1";
        else escaped += c;
    }
    path_.push_back(std::move(escaped));
}
void LoadContext::pushIndex(size_t index) { path_.push_back(std::to_string(index)); }
// Each push needs its own pop, on the paths that report a fault too; otherwise every later fault
// of the file gets a wrong pointer.
void LoadContext::pop() {
    if (!path_.empty()) path_.pop_back();
}

std::string LoadContext::pointer() const {
    std::string p;
    for (const auto& piece : path_) p += "/" + piece;
    return p.empty() ? "/" : p;
}

namespace {
// Leaves out the object and setting pieces when they are empty, for example "scenes/Game.json:
// /objects/0/active: object Hall: expected true or false, got the number 1".
std::string composeError(const std::string& file, const std::string& pointer,
                         const std::string& objectPath, const std::string& setting,
                         std::string_view message) {
    std::string line = file + ": " + pointer + ": ";
    if (!objectPath.empty()) line += "object " + objectPath + ": ";
    if (!setting.empty()) line += "setting " + setting + ": ";
    line += message;
    return line;
}

std::string joinNames(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return out.empty() ? "none" : out;
}
}  // namespace

void LoadContext::error(std::string_view message) {
    errors_.push_back(composeError(file_, pointer(), objectPath_, setting_, message));
}

// For faults of the file as a whole, which have no pointer, object or setting to name.
void LoadContext::fileError(std::string_view message) {
    errors_.push_back(file_ + ": " + std::string(message));
}

bool LoadContext::readBool(const json& v, bool& out) {
    if (!v.is_boolean()) {
        error("expected true or false, got " + describe(v));
        return false;
    }
    out = v.get<bool>();
    return true;
}

// Judges the value, not how it is written: 3.0 is taken as 3, while 2.5 is refused. The range is
// tested before the cast, because casting a double that an int cannot hold is undefined; a double
// holds every 32-bit int exactly.
bool LoadContext::readInt(const json& v, int& out) {
    if (v.is_number()) {
        double d = v.get<double>();
        if (std::isfinite(d) && std::floor(d) == d && d >= std::numeric_limits<int>::min() &&
            d <= std::numeric_limits<int>::max()) {
            out = static_cast<int>(d);
            return true;
        }
    }
    error("expected a whole number, got " + describe(v));
    return false;
}

namespace {
// A number from the data that a float cannot hold.
bool tooLargeForFloat(const json& v) {
    // Tested as a double, which can still hold a number such as 1e39 that lies beyond the largest
    // float.
    const double d = v.get<double>();
    return !std::isfinite(d) || std::abs(d) > double(FLT_MAX);
}
std::string tooLargeMessage(const json& v) {
    return "the number " + v.dump() + " is too large (numbers here reach about 3.4e38)";
}
}  // namespace

bool LoadContext::readFloat(const json& v, float& out) {
    if (!v.is_number()) {
        error("expected a number, got " + describe(v));
        return false;
    }
    if (tooLargeForFloat(v)) {
        error(tooLargeMessage(v));
        return false;
    }
    out = v.get<float>();
    return true;
}

bool LoadContext::readString(const json& v, std::string& out) {
    if (!v.is_string()) {
        error("expected a string, got " + describe(v));
        return false;
    }
    out = v.get<std::string>();
    return true;
}

namespace {
// A list of minCount to maxCount numbers into `out`; `large` is set to the
// first entry that a float cannot hold (and the read fails).
bool numbers(const json& v, size_t minCount, size_t maxCount, float* out, const json*& large) {
    large = nullptr;
    if (!v.is_array() || v.size() < minCount || v.size() > maxCount) return false;
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number()) return false;
        if (tooLargeForFloat(v[i])) {
            // Tells the caller that the shape was right so far and one number is too big; a plain
            // false with no entry here means a wrong shape, which gets a different message.
            large = &v[i];
            return false;
        }
        // Entries before a bad one are already written when the read fails, so callers pass a
        // local array and copy it on only after success.
        out[i] = v[i].get<float>();
    }
    return true;
}
}  // namespace

bool LoadContext::readVec2(const json& v, Vec2& out) {
    float f[2];
    const json* large = nullptr;
    if (!numbers(v, 2, 2, f, large)) {
        error(large ? tooLargeMessage(*large) : "expected [x, y], got " + describe(v));
        return false;
    }
    out = {f[0], f[1]};
    return true;
}

bool LoadContext::readVec3(const json& v, Vec3& out) {
    float f[3];
    const json* large = nullptr;
    if (!numbers(v, 3, 3, f, large)) {
        error(large ? tooLargeMessage(*large) : "expected [x, y, z], got " + describe(v));
        return false;
    }
    out = {f[0], f[1], f[2]};
    return true;
}

namespace {
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

bool LoadContext::readColor(const json& v, Color& out) {
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            // Alpha starts at 1, so the six-digit form gives an opaque colour.
            float parts[4] = {1, 1, 1, 1};
            bool ok = true;
            // Takes two digits per part: "#FF8000" has pairs at 1, 3 and 5, giving 255, 128 and 0,
            // so 1, about 0.502 and 0. The nine-character form has one more pair at 7, for alpha.
            for (size_t i = 1, k = 0; i + 1 < s.size(); i += 2, ++k) {
                int hi = hexDigit(s[i]), lo = hexDigit(s[i + 1]);
                if (hi < 0 || lo < 0) ok = false;
                else parts[k] = float(hi * 16 + lo) / 255.0f;
            }
            if (ok) {
                out = {parts[0], parts[1], parts[2], parts[3]};
                return true;
            }
        }
        error("expected a colour as \"#RRGGBB\" or \"#RRGGBBAA\", got " + describe(v));
        return false;
    }
    float f[4] = {1, 1, 1, 1};
    const json* large = nullptr;
    // A part too big for a float is a matter of range, not of shape, so it also goes in here and
    // gets the 0 to 1 message. A list of three numbers leaves the fourth at 1.
    if (numbers(v, 3, 4, f, large) || large) {
        for (float c : f)
            if (large || c < 0 || c > 1) {
                error("colour parts run from 0 to 1, got " + v.dump());
                return false;
            }
        out = {f[0], f[1], f[2], f[3]};
        return true;
    }
    error("expected a colour as [r, g, b, a] (0 to 1) or \"#RRGGBB\", got " + describe(v));
    return false;
}

bool LoadContext::readEase(const json& v, Ease& out) {
    if (v.is_string()) {
        if (auto e = easeFromName(v.get<std::string>())) {
            out = *e;
            return true;
        }
        error("unknown ease " + v.dump() + " (eases are named like Linear, OutQuad, InOutSine, InQuint)");
        return false;
    }
    error("expected an ease name such as \"OutQuad\", got " + describe(v));
    return false;
}

// A picture or sound named by its file; null is none.
template <class Media, class Load>
static bool readMediaFile(LoadContext& ctx, const json& v, Media& out, const char* what,
                          bool haveLoader, Load load) {
    if (v.is_null()) {
        out = nullptr;
        return true;
    }
    std::string name;
    if (!ctx.readString(v, name)) return false;
    // Without a media loader a named file is a fault, while null was already accepted above as no
    // media.
    if (!haveLoader) {
        ctx.error(std::string("cannot load ") + what + " \"" + name + "\" here");
        return false;
    }
    std::string why;
    Media loaded = load(name, why);
    if (!loaded) {
        ctx.error(why);
        return false;
    }
    out = std::move(loaded);
    return true;
}

bool LoadContext::readPicture(const json& v, Picture& out) {
    return readMediaFile(*this, v, out, "picture", env_.media != nullptr,
                         [&](const std::string& name, std::string& why) { return env_.media->picture(name, why); });
}

bool LoadContext::readSound(const json& v, SoundClip& out) {
    return readMediaFile(*this, v, out, "sound", env_.media != nullptr,
                         [&](const std::string& name, std::string& why) { return env_.media->sound(name, why); });
}

bool LoadContext::readLayer(const json& v, int& out) {
    std::string name;
    if (!v.is_string()) {
        error("expected a drawing layer's name, got " + describe(v));
        return false;
    }
    name = v.get<std::string>();
    // The result is the position in the environment's list, so the order of that list matters:
    // with layers Background and Default, the name Default gives 1.
    for (size_t i = 0; i < env_.layers.size(); ++i)
        if (env_.layers[i] == name) {
            out = int(i);
            return true;
        }
    error("no drawing layer named \"" + name + "\" (layers: " + joinNames(env_.layers) + ")");
    return false;
}

bool LoadContext::isNull(const json& v) { return v.is_null(); }

bool LoadContext::arraySize(const json& v, size_t& size, std::string_view typeName) {
    if (!v.is_array()) {
        error("expected a " + std::string(typeName) + ", got " + describe(v));
        return false;
    }
    size = v.size();
    return true;
}

const json& LoadContext::element(const json& v, size_t index) { return v[index]; }

// Works in two passes: first the keys that are given, then the required settings that are absent.
// It goes on after a fault to report them all, so target may be partly set when this returns
// false.
bool LoadContext::applySettings(void* target, const json& v, const std::vector<SettingSpec>& specs,
                                std::string_view owner, bool nested) {
    if (!v.is_object()) {
        error("expected an object of settings, got " + describe(v));
        return false;
    }
    const std::string base = setting_;
    // Nested settings are named after their owner: inside the part sprite, a setting x is reported
    // as sprite.x. Without nesting the bare name is used.
    auto settingName = [&](const std::string& n) { return nested && !base.empty() ? base + "." + n : n; };
    bool ok = true;
    for (const auto& [key, value] : v.items()) {
        const SettingSpec* declared = nullptr;
        for (const auto& s : specs)
            if (s.name == key) declared = &s;
        pushKey(key);
        if (!declared) {
            std::vector<std::string> known;
            for (const auto& s : specs) known.push_back(s.name);
            setting_ = base;
            error("unknown setting \"" + key + "\" (" + std::string(owner) + " has: " +
                  joinNames(known) + ")");
            ok = false;
        } else if (declared->need == Need::Required && value.is_null()) {
            // Null has to be caught before apply, because some readers, such as readReference and
            // the media ones, accept null as nothing.
            setting_ = settingName(key);
            error("must be set (null given)");
            ok = false;
        } else if (declared->apply) {
            setting_ = settingName(key);
            // apply stands first so that it still runs after an earlier setting has failed; the
            // other way round, && would skip it and its faults would go unreported.
            ok = declared->apply(target, value, *this) && ok;
        }
        pop();
    }
    for (const auto& s : specs)
        if (s.need == Need::Required && !v.contains(s.name)) {
            // The key is not in the data, so nothing is pushed: the pointer stays at the object
            // that lacks the setting, and the setting's name tells which one.
            setting_ = settingName(s.name);
            error("must be set (" + s.typeName + ")");
            ok = false;
        }
    // Gives the caller back its own setting name, as the loops above have overwritten it.
    setting_ = base;
    return ok;
}

bool LoadContext::readReference(const json& v, std::function<std::string(SceneObject&)> bind) {
    // Null leaves the reference unbound and is no fault; an empty string is one.
    if (v.is_null()) return true;
    if (!v.is_string() || v.get<std::string>().empty()) {
        error("expected the id of an object (a string), got " + describe(v));
        return false;
    }
    // Only queued here, so an object may refer to one that stands further down in the file. A true
    // result therefore does not mean that the id exists.
    pending_.push_back(Pending{v.get<std::string>(), std::move(bind), pointer(), objectPath_, setting_});
    return true;
}

// The first object to take an id keeps it; emplace changes nothing for a second one and the result
// is false.
bool LoadContext::registerId(const std::string& id, SceneObject& object) {
    return ids_.emplace(id, &object).second;
}

SceneObject* LoadContext::findId(const std::string& id) const {
    auto it = ids_.find(id);
    return it == ids_.end() ? nullptr : it->second;
}

// Must run after all the file's objects have registered their ids, since an id missing at this
// point is reported as unknown. Each fault uses the place stored with the reference, not the
// context's current one.
void LoadContext::resolveReferences() {
    for (auto& p : pending_) {
        SceneObject* target = findId(p.id);
        std::string problem;
        if (!target) problem = "no object with id " + json(p.id).dump();
        else if (std::string why = p.bind(*target); !why.empty())
            problem = "object with id " + json(p.id).dump() + " " + why;
        if (!problem.empty())
            errors_.push_back(composeError(file_, p.pointer, p.objectPath, p.setting, problem));
    }
    pending_.clear();
}

void LoadContext::noteScript(ObjectScript& script, const ScriptKind& kind) {
    if (kind.checkContent) noted_.push_back({&script, &kind, pointer(), objectPath_});
}

// What a kind's checkContent sees of the load. noted_ has to be set before each check, because
// fault takes its place from there; the context's own path has been unwound by then.
class LoadContext::Checker final : public ContentCheck {
public:
    Checker(LoadContext& ctx, const std::vector<SceneObject*>& tops) : ctx_(ctx), tops_(tops) {}
    void fault(const std::string& setting, const std::string& message) override {
        std::string where = noted_->pointer;
        // The noted pointer is that of the script itself, so a fault in setting x of a script at
        // /objects/0/scripts/1 is placed at /objects/0/scripts/1/settings/x.
        if (!setting.empty()) where += "/settings/" + setting;
        ctx_.errors_.push_back(composeError(ctx_.file_, where, noted_->objectPath, setting, message));
    }
    const std::string& file() const override { return ctx_.file_; }
    const std::vector<SceneObject*>& tops() const override { return tops_; }
    bool hasTemplate(const std::string& name) const override {
        const auto* known = ctx_.env_.templates;
        // With no list of templates to compare against, every name counts as present, so that no
        // fault is reported for want of the list.
        return !known || std::find(known->begin(), known->end(), name) != known->end();
    }
    void shownText(const std::string& setting, const TextLabel* label,
                   const std::function<std::string(const TextLookup&)>& compose) override {
        detail::checkShownText(ctx_.env_, tops_, label, compose,
                               [&](const std::string& message) { fault(setting, message); });
    }
    const Noted* noted_ = nullptr;

private:
    LoadContext& ctx_;
    const std::vector<SceneObject*>& tops_;
};

// Runs the noted scripts' checks first, then the noted labels. Both lists are emptied afterwards,
// so a second call would not repeat the faults.
void LoadContext::checkScripts(const std::vector<SceneObject*>& tops) {
    Checker checker(*this, tops);
    for (const Noted& n : noted_) {
        checker.noted_ = &n;
        n.kind->checkContent(*n.script, checker);
    }
    noted_.clear();
    for (const NotedLabel& n : notedLabels_) {
        const TextLabel& label = *n.label;
        // A label with a text id is looked up as "@" and the id, one without as its literal text,
        // so both go through the same lookup.
        const std::string text = label.textId.empty() ? label.text : "@" + label.textId;
        detail::checkShownText(
            env_, tops, &label, [&text](const ContentCheck::TextLookup& lookup) { return lookup(text); },
            [&](const std::string& message) {
                // A label need not belong to a noted script, so its fault uses the label's own
                // stored place and does not go through the checker.
                errors_.push_back(composeError(file_, n.pointer, n.objectPath, n.setting, message));
            });
    }
    notedLabels_.clear();
}

void LoadContext::noteLabel(TextLabel& label) {
    // Only a check knows the tables; a game that runs builds without them.
    if (env_.texts) notedLabels_.push_back({&label, pointer(), objectPath_, setting_});
}

}  // namespace vostrel
