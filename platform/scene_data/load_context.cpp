#include "platform/scene_data/scene_loader.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/engine.h"
#include "platform/scene_data/json_place.h"
#include "platform/scene_data/script_registry.h"
#include "platform/side_by_side.h"

namespace vostrel {

using nlohmann::json;

// --- media -------------------------------------------------------------------

std::filesystem::path MediaCache::fileFor(const std::string& name, std::string& error) const {
    std::filesystem::path rel(name);
    if (name.empty()) {
        error = "empty file name";
        return {};
    }
    if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) {
        error = "file \"" + name + "\" must be a path inside the content folder, not an absolute one";
        return {};
    }
    for (const auto& piece : rel.lexically_normal())
        if (piece == "..") {
            error = "file \"" + name + "\" leaves the content folder";
            return {};
        }
    return contentDir_ / rel;
}

Picture MediaCache::picture(const std::string& name, std::string& error) {
    if (auto it = pictures_.find(name); it != pictures_.end()) return it->second;
    auto file = fileFor(name, error);
    if (file.empty()) return nullptr;
    Picture p = loader_->loadPicture(file, name, error);
    if (p) pictures_[name] = p;
    else if (error.empty()) error = "cannot read picture \"" + name + "\"";
    return p;
}

void MediaCache::preload(const std::vector<std::string>& pictureNames, const std::vector<std::string>& soundNames) {
    struct Job {
        std::uintmax_t size;
        std::string name;
        std::filesystem::path file;
        bool sound;
        Picture picture;
        SoundClip clip;
    };
    std::vector<Job> jobs;
    auto want = [&](const std::vector<std::string>& names, bool sound) {
        for (const auto& name : names) {
            if (sound ? sounds_.count(name) > 0 : pictures_.count(name) > 0) continue;
            std::string error;
            auto file = fileFor(name, error);
            std::error_code ec;
            if (file.empty() || !std::filesystem::is_regular_file(file, ec)) continue;
            const auto size = std::filesystem::file_size(file, ec);
            jobs.push_back({ec ? 0 : size, name, std::move(file), sound, nullptr, nullptr});
        }
    };
    if (loader_->loadsPicturesInParallel()) want(pictureNames, false);
    if (loader_->loadsSoundsInParallel()) want(soundNames, true);
    // The largest first, so that no long decode is left to start last.
    std::sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) {
        if (a.size != b.size) return a.size > b.size;
        if (a.sound != b.sound) return a.sound < b.sound;
        return a.name < b.name;
    });
    jobs.erase(std::unique(jobs.begin(), jobs.end(),
                           [](const Job& a, const Job& b) { return a.sound == b.sound && a.name == b.name; }),
               jobs.end());
    if (jobs.size() < 2) return;
    sideBySide(jobs.size(), [&](size_t i) {
        std::string error;
        Job& job = jobs[i];
        // A load that throws (out of memory, say) is a failure like another:
        // the build meets it on its own thread, as it would without this.
        try {
            if (job.sound) job.clip = loader_->loadSound(job.file, job.name, error);
            else job.picture = loader_->loadPicture(job.file, job.name, error);
        } catch (...) {
            job.clip = nullptr;
            job.picture = nullptr;
        }
    });
    for (Job& job : jobs) {
        if (job.picture) pictures_[job.name] = std::move(job.picture);
        if (job.clip) sounds_[job.name] = std::move(job.clip);
    }
}

SoundClip MediaCache::sound(const std::string& name, std::string& error) {
    if (auto it = sounds_.find(name); it != sounds_.end()) return it->second;
    auto file = fileFor(name, error);
    if (file.empty()) return nullptr;
    SoundClip s = loader_->loadSound(file, name, error);
    if (s) sounds_[name] = s;
    else if (error.empty()) error = "cannot read sound \"" + name + "\"";
    return s;
}

// --- the context -------------------------------------------------------------

struct LoadContext::Pending {
    std::string id;
    std::function<std::string(SceneObject&)> bind;
    std::string pointer, objectPath, setting;
};

struct LoadContext::Noted {
    ObjectScript* script;
    const ScriptKind* kind;
    std::string pointer, objectPath;
};

LoadContext::LoadContext(std::string fileLabel, const LoadEnvironment& env)
    : file_(std::move(fileLabel)), env_(env) {}
LoadContext::~LoadContext() = default;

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
void LoadContext::pop() {
    if (!path_.empty()) path_.pop_back();
}

std::string LoadContext::pointer() const {
    std::string p;
    for (const auto& piece : path_) p += "/" + piece;
    return p.empty() ? "/" : p;
}

namespace {
std::string composeError(const std::string& file, const std::string& pointer,
                         const std::string& objectPath, const std::string& setting,
                         std::string_view message) {
    std::string line = file + ": " + pointer + ": ";
    if (!objectPath.empty()) line += "object " + objectPath + ": ";
    if (!setting.empty()) line += "setting " + setting + ": ";
    line += message;
    return line;
}

std::string describe(const json& v) {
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
                s = s.substr(0, cut) + "...";
            }
            return "the string " + json(s).dump(-1, ' ', false, json::error_handler_t::replace);
        }
        case json::value_t::array: return "a list";
        case json::value_t::object: return "an object";
        default: return "an unreadable value";
    }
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
            large = &v[i];
            return false;
        }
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
            float parts[4] = {1, 1, 1, 1};
            bool ok = true;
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

bool LoadContext::applySettings(void* target, const json& v, const std::vector<SettingSpec>& specs,
                                std::string_view owner, bool nested) {
    if (!v.is_object()) {
        error("expected an object of settings, got " + describe(v));
        return false;
    }
    const std::string base = setting_;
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
            setting_ = settingName(key);
            error("must be set (null given)");
            ok = false;
        } else if (declared->apply) {
            setting_ = settingName(key);
            ok = declared->apply(target, value, *this) && ok;
        }
        pop();
    }
    for (const auto& s : specs)
        if (s.need == Need::Required && !v.contains(s.name)) {
            setting_ = settingName(s.name);
            error("must be set (" + s.typeName + ")");
            ok = false;
        }
    setting_ = base;
    return ok;
}

bool LoadContext::readReference(const json& v, std::function<std::string(SceneObject&)> bind) {
    if (v.is_null()) return true;
    if (!v.is_string() || v.get<std::string>().empty()) {
        error("expected the id of an object (a string), got " + describe(v));
        return false;
    }
    pending_.push_back(Pending{v.get<std::string>(), std::move(bind), pointer(), objectPath_, setting_});
    return true;
}

bool LoadContext::registerId(const std::string& id, SceneObject& object) {
    return ids_.emplace(id, &object).second;
}

SceneObject* LoadContext::findId(const std::string& id) const {
    auto it = ids_.find(id);
    return it == ids_.end() ? nullptr : it->second;
}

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

class LoadContext::Checker final : public ContentCheck {
public:
    Checker(LoadContext& ctx, const std::vector<SceneObject*>& tops) : ctx_(ctx), tops_(tops) {}
    void fault(const std::string& setting, const std::string& message) override {
        std::string where = noted_->pointer;
        if (!setting.empty()) where += "/settings/" + setting;
        ctx_.errors_.push_back(composeError(ctx_.file_, where, noted_->objectPath, setting, message));
    }
    const std::string& file() const override { return ctx_.file_; }
    const std::vector<SceneObject*>& tops() const override { return tops_; }
    bool hasTemplate(const std::string& name) const override {
        const auto* known = ctx_.env_.templates;
        return !known || std::find(known->begin(), known->end(), name) != known->end();
    }
    const Noted* noted_ = nullptr;

private:
    LoadContext& ctx_;
    const std::vector<SceneObject*>& tops_;
};

void LoadContext::checkScripts(const std::vector<SceneObject*>& tops) {
    Checker checker(*this, tops);
    for (const Noted& n : noted_) {
        checker.noted_ = &n;
        n.kind->checkContent(*n.script, checker);
    }
    noted_.clear();
}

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

// --- parts -------------------------------------------------------------------

namespace {

template <class P>
std::vector<SettingSpec> declarePart(void (*declare)(SettingsDecl<P>&)) {
    SettingsDecl<P> d;
    declare(d);
    return std::move(d.specs());
}

// A setting read by hand (for fields that are not plain members).
template <class P>
SettingSpec customSpec(std::string name, std::string typeName,
                       std::function<bool(P&, const json&, LoadContext&)> read) {
    SettingSpec s;
    s.name = std::move(name);
    s.typeName = std::move(typeName);
    s.apply = [read](void* target, const json& v, LoadContext& ctx) {
        return read(*static_cast<P*>(target), v, ctx);
    };
    return s;
}

template <class P>
void addDrawOrder(SettingsDecl<P>& d) {
    d.specs().push_back(customSpec<P>("layer", "drawing layer", [](P& p, const json& v, LoadContext& ctx) {
        return ctx.readLayer(v, p.draw.layer);
    }));
    d.specs().push_back(customSpec<P>("order", "int", [](P& p, const json& v, LoadContext& ctx) {
        return ctx.readInt(v, p.draw.order);
    }));
}

struct PartKind {
    const char* key;
    std::vector<SettingSpec> fields;
    std::function<void*(SceneObject&)> add;
};

const std::vector<PartKind>& partKinds() {
    // Fixed tables, built once.
    static const std::vector<PartKind> kinds = [] {
        std::vector<PartKind> k;
        k.push_back({"sprite", declarePart<Sprite>([](SettingsDecl<Sprite>& d) {
                         d.add("picture", &Sprite::picture);
                         d.add("color", &Sprite::color);
                         d.add("visible", &Sprite::visible);
                         d.add("size", &Sprite::size);
                         addDrawOrder(d);
                     }),
                     [](SceneObject& o) -> void* { return &o.addSprite(); }});
        k.push_back({"text", declarePart<TextLabel>([](SettingsDecl<TextLabel>& d) {
                         d.add("text", &TextLabel::text);
                         d.add("color", &TextLabel::color);
                         d.add("fontSize", &TextLabel::fontSize);
                         d.add("wrapWidth", &TextLabel::wrapWidth);
                         d.add("visible", &TextLabel::visible);
                         d.specs().push_back(customSpec<TextLabel>(
                             "align", "alignment", [](TextLabel& t, const json& v, LoadContext& ctx) {
                                 static const std::pair<const char*, TextLabel::Align> names[] = {
                                     {"Left", TextLabel::Align::Left},
                                     {"Center", TextLabel::Align::Center},
                                     {"Right", TextLabel::Align::Right}};
                                 if (v.is_string())
                                     for (const auto& [n, a] : names)
                                         if (v.get<std::string>() == n) {
                                             t.align = a;
                                             return true;
                                         }
                                 ctx.error("expected \"Left\", \"Center\" or \"Right\", got " + describe(v));
                                 return false;
                             }));
                         addDrawOrder(d);
                     }),
                     [](SceneObject& o) -> void* { return &o.addTextLabel(); }});
        k.push_back({"clickArea", declarePart<ClickArea>([](SettingsDecl<ClickArea>& d) {
                         d.add("size", &ClickArea::size);
                         d.add("offset", &ClickArea::offset);
                         d.add("enabled", &ClickArea::enabled);
                     }),
                     [](SceneObject& o) -> void* { return &o.addClickArea(); }});
        k.push_back({"contactArea", declarePart<ContactArea>([](SettingsDecl<ContactArea>& d) {
                         d.add("size", &ContactArea::size);
                         d.add("offset", &ContactArea::offset);
                         d.add("enabled", &ContactArea::enabled);
                     }),
                     [](SceneObject& o) -> void* { return &o.addContactArea(); }});
        k.push_back({"audio", declarePart<AudioSource>([](SettingsDecl<AudioSource>& d) {
                         d.add("clip", &AudioSource::clip);
                         d.add("volume", &AudioSource::volume);
                         d.add("loop", &AudioSource::loop);
                         d.add("playOnStart", &AudioSource::playOnStart);
                     }),
                     [](SceneObject& o) -> void* { return &o.addAudioSource(); }});
        k.push_back({"light", declarePart<Light>([](SettingsDecl<Light>& d) {
                         d.add("intensity", &Light::intensity);
                         d.add("color", &Light::color);
                         d.add("radius", &Light::radius);
                     }),
                     [](SceneObject& o) -> void* { return &o.addLight(); }});
        k.push_back({"camera", declarePart<Camera>([](SettingsDecl<Camera>& d) {
                         d.add("orthographicSize", &Camera::orthographicSize);
                         d.add("enabled", &Camera::enabled);
                     }),
                     [](SceneObject& o) -> void* { return &o.addCamera(); }});
        k.push_back({"uiLayer", declarePart<UiLayer>([](SettingsDecl<UiLayer>& d) {
                         d.add("matchWidthOrHeight", &UiLayer::matchWidthOrHeight);
                         d.add("sortOrder", &UiLayer::sortOrder);
                         d.add("referenceScreen", &UiLayer::referenceScreen);
                         d.add("keepWhole", &UiLayer::keepWhole);
                     }),
                     [](SceneObject& o) -> void* { return &o.addUiLayer(); }});
        return k;
    }();
    return kinds;
}

const char* const kObjectKeys[] = {"name", "id", "active", "position", "scale", "parts", "scripts", "children"};

struct Builder {
    Scene& scene;
    LoadContext& ctx;

    // Builds one object and its subtree; null when the object could not be
    // made at all (no usable name).
    // With `holdInactive` the object is left inactive and `wantActive` gets
    // the own flag that the data asks for.
    SceneObject* build(const json& data, SceneObject* parent, const std::string& parentPath,
                       bool holdInactive = false, bool* wantActive = nullptr) {
        if (!data.is_object()) {
            ctx.setObjectPath(parentPath);
            ctx.setSetting("");
            ctx.error("expected an object, got " + describe(data));
            return nullptr;
        }
        std::string name;
        ctx.setSetting("");
        ctx.setObjectPath(parentPath.empty() ? "" : parentPath + "/?");
        auto nameIt = data.find("name");
        if (nameIt == data.end()) {
            ctx.error("an object needs a \"name\"");
            return nullptr;
        }
        ctx.pushKey("name");
        bool named = ctx.readString(*nameIt, name);
        ctx.pop();
        if (!named) return nullptr;
        const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        ctx.setObjectPath(path);

        SceneObject& object = scene.createObject(name, parent);
        if (holdInactive) object.setActive(false);
        for (const auto& [key, value] : data.items()) {
            bool known = false;
            for (const char* k : kObjectKeys) known = known || key == k;
            if (!known) {
                ctx.pushKey(key);
                ctx.error("unknown key \"" + key +
                          "\" (an object has: name, id, active, position, scale, parts, scripts, children)");
                ctx.pop();
            }
        }
        if (auto it = data.find("id"); it != data.end()) {
            ctx.pushKey("id");
            std::string id;
            if (ctx.readString(*it, id)) {
                if (id.empty()) ctx.error("an id must not be empty");
                else if (!ctx.registerId(id, object)) ctx.error("the id " + json(id).dump() + " is used twice");
                else object.setId(id);
            }
            ctx.pop();
        }
        if (auto it = data.find("active"); it != data.end()) {
            ctx.pushKey("active");
            bool active = true;
            if (ctx.readBool(*it, active) && !active) object.setActive(false);
            if (wantActive) *wantActive = active;
            ctx.pop();
        }
        if (auto it = data.find("position"); it != data.end()) {
            ctx.pushKey("position");
            Vec3 p;
            if (ctx.readVec3(*it, p)) object.setLocalPosition(p);
            ctx.pop();
        }
        if (auto it = data.find("scale"); it != data.end()) {
            ctx.pushKey("scale");
            Vec3 s{1, 1, 1};
            if (ctx.readVec3(*it, s)) object.setLocalScale(s);
            ctx.pop();
        }
        if (auto it = data.find("parts"); it != data.end()) {
            ctx.pushKey("parts");
            buildParts(*it, object);
            ctx.pop();
            ctx.setSetting("");
        }
        if (auto it = data.find("scripts"); it != data.end()) {
            ctx.pushKey("scripts");
            buildScripts(*it, object);
            ctx.pop();
            ctx.setSetting("");
        }
        if (auto it = data.find("children"); it != data.end()) {
            ctx.pushKey("children");
            if (!it->is_array()) {
                ctx.error("expected a list of objects, got " + describe(*it));
            } else {
                for (size_t i = 0; i < it->size(); ++i) {
                    ctx.pushIndex(i);
                    build((*it)[i], &object, path);
                    ctx.pop();
                }
            }
            ctx.pop();
            ctx.setObjectPath(path);
        }
        return &object;
    }

    void buildParts(const json& parts, SceneObject& object) {
        if (!parts.is_object()) {
            ctx.error("expected an object of parts, got " + describe(parts));
            return;
        }
        for (const auto& [key, value] : parts.items()) {
            ctx.pushKey(key);
            const PartKind* kind = nullptr;
            for (const auto& k : partKinds())
                if (key == k.key) kind = &k;
            if (!kind) {
                ctx.setSetting("");
                ctx.error("unknown part \"" + key +
                          "\" (parts: sprite, text, clickArea, contactArea, audio, light, camera, uiLayer)");
            } else {
                ctx.setSetting(key);
                ctx.applySettings(kind->add(object), value, kind->fields, key, true);
            }
            ctx.pop();
        }
    }

    void buildScripts(const json& scripts, SceneObject& object) {
        if (!scripts.is_array()) {
            ctx.error("expected a list of scripts, got " + describe(scripts));
            return;
        }
        for (size_t i = 0; i < scripts.size(); ++i) {
            ctx.pushIndex(i);
            ctx.setSetting("");
            buildScript(scripts[i], object);
            ctx.pop();
        }
    }

    void buildScript(const json& data, SceneObject& object) {
        if (!data.is_object()) {
            ctx.error("expected a script as {\"kind\": ..., \"settings\": {...}}, got " + describe(data));
            return;
        }
        for (const auto& [key, value] : data.items())
            if (key != "kind" && key != "settings" && key != "enabled") {
                ctx.pushKey(key);
                ctx.error("unknown key \"" + key + "\" (a script has: kind, enabled, settings)");
                ctx.pop();
            }
        auto kindIt = data.find("kind");
        if (kindIt == data.end()) {
            ctx.error("a script needs a \"kind\"");
            return;
        }
        std::string kindName;
        ctx.pushKey("kind");
        bool haveName = ctx.readString(*kindIt, kindName);
        const ScriptKind* kind = haveName && ctx.environment().registry
                                     ? ctx.environment().registry->find(kindName)
                                     : nullptr;
        if (haveName && !kind) ctx.error("unknown script kind " + json(kindName).dump());
        ctx.pop();
        if (!kind) return;
        ObjectScript& script = kind->attach(object);
        ctx.noteScript(script, *kind);
        // A script may start switched off until another script enables it;
        // it is built and wired all the same.
        if (auto enabledIt = data.find("enabled"); enabledIt != data.end()) {
            ctx.pushKey("enabled");
            bool enabled = true;
            if (ctx.readBool(*enabledIt, enabled) && !enabled) script.setEnabled(false);
            ctx.pop();
        }
        static const json kNoSettings = json::object();
        auto settingsIt = data.find("settings");
        const json& settings = settingsIt == data.end() ? kNoSettings : *settingsIt;
        if (settingsIt != data.end()) ctx.pushKey("settings");
        ctx.setSetting("");
        ctx.applySettings(&script, settings, kind->settings, kindName, false);
        if (settingsIt != data.end()) ctx.pop();
    }
};

}  // namespace

std::string detail::numberText(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.7g", value);
    return buffer;
}

std::string detail::quotedText(const std::string& text) {
    return json(text).dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string detail::scriptKindLabel(const LoadContext& ctx, const std::type_info& type) {
    if (const ScriptRegistry* registry = ctx.environment().registry)
        for (const auto& [name, kind] : registry->kinds())
            if (kind.type && *kind.type == type) return name;
    return "such";
}

std::vector<SceneObject*> buildObjects(const json& file, Scene& scene, SceneObject* parent,
                                       LoadContext& ctx, bool activateAtEnd) {
    ctx.setObjectPath("");
    ctx.setSetting("");
    if (!file.is_object()) {
        ctx.fileError("expected {\"objects\": [...]} at the top, got " + describe(file));
        return {};
    }
    auto objectsIt = file.find("objects");
    if (objectsIt == file.end() || !objectsIt->is_array()) {
        ctx.fileError("expected a list \"objects\" at the top");
        return {};
    }
    for (const auto& [key, value] : file.items())
        if (key != "objects") {
            ctx.pushKey(key);
            ctx.error("unknown key \"" + key + "\" (a file has only \"objects\")");
            ctx.pop();
        }

    Builder builder{scene, ctx};
    std::vector<SceneObject*> tops;
    std::vector<bool> wantActive;
    ctx.pushKey("objects");
    for (size_t i = 0; i < objectsIt->size(); ++i) {
        ctx.pushIndex(i);
        const json& data = (*objectsIt)[i];
        // Held inactive so that no script starts before it is wired; the own
        // flag from the data is set at the end.
        bool active = true;
        if (SceneObject* top = builder.build(data, parent, "", activateAtEnd, &active)) {
            tops.push_back(top);
            wantActive.push_back(active);
        }
        ctx.pop();
    }
    ctx.pop();
    ctx.setObjectPath("");
    ctx.setSetting("");
    ctx.resolveReferences();
    // The kinds' own checks look at wired scripts, so they wait for a file
    // whose references all hold.
    if (!ctx.failed()) ctx.checkScripts(tops);

    if (ctx.failed()) {
        // A scene that has not started is thrown away whole by its owner.
        if (scene.started())
            for (SceneObject* top : tops) top->destroy();
        return {};
    }
    if (activateAtEnd)
        for (size_t i = 0; i < tops.size(); ++i)
            if (wantActive[i]) tops[i]->setActive(true);
    return tops;
}

}  // namespace vostrel
