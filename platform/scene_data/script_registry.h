#pragma once
// The script registry: every script kind that scene data can name registers
// here under its class name and declares its settings once. The same
// declaration drives loading (settings applied to a new script) and checking
// (`vostrel check`: unknown kinds, unknown settings, wrong types, dangling or
// missing references, missing files).
//
// A script kind declares its settings in a static member:
//
//   class ToggleObjectsOnClick : public ObjectScript {
//   public:
//       std::vector<Ref<SceneObject>> toDisable, toEnable;
//       Ref<SceneObject> withItem;
//       SoundClip sound;
//       bool isRevealingCoin = false;
//       static void declareSettings(SettingsDecl<ToggleObjectsOnClick>& d) {
//           d.add("toDisable", &ToggleObjectsOnClick::toDisable);
//           d.add("withItem", &ToggleObjectsOnClick::withItem);
//           d.add("sound", &ToggleObjectsOnClick::sound);
//           d.add("isRevealingCoin", &ToggleObjectsOnClick::isRevealingCoin);
//       }
//   };
//   registry.add<ToggleObjectsOnClick>("ToggleObjectsOnClick");
//
// The member's initial value is the setting's default. The member's type
// decides the setting's type and its JSON form:
//   bool, int, float, std::string        JSON boolean, number, string
//   Vec2, Vec3                            [x, y] / [x, y, z]
//   Color                                 [r, g, b, a] (0..1) or "#RRGGBB" / "#RRGGBBAA"
//   Ease                                  "OutQuad", "InQuint", ...
//   SoundClip, Picture                    file under content/ ("sounds/click.wav")
//   Ref<SceneObject>                      id of an object in the same file
//   Ref<Sprite>, Ref<TextLabel>, Ref<AudioSource>, Ref<Light>, Ref<Camera>,
//   Ref<ClickArea>                        id of an object that has that part
//   Ref<S>, S a registered script kind    id of an object that carries S
//   std::vector<X>                        JSON array of X's form
//   a plain record R                      JSON object; R declares its fields
//                                         with static void declareFields(RecordDecl<R>&)
// A Ref setting given as null is none. Need::Required makes a missing (or
// null) setting an error; the Parts' "always set" references are Required.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/object_script.h"
#include "platform/scene_object.h"

namespace vostrel {

enum class Need { Optional, Required };

class LoadContext;  // resolves ids and files, collects errors (scene_loader.h)

// What a kind may check of its scripts once a whole file is built and wired,
// before any script runs: the limits on scene data that can be seen without
// playing (a toggle that waits on an animator its object lacks, a puzzle with
// no parts). A fault found here is a fault of the file like any other, with
// the file, the place, the object and the setting; the scene does not start.
//
// A kind opts in with a static member
//   static void checkContent(const T& script, ContentCheck& check);
class ContentCheck {
public:
    virtual ~ContentCheck() = default;
    // Reports a fault of the script being checked; `setting` names the
    // setting at fault ("" for the script as a whole).
    virtual void fault(const std::string& setting, const std::string& message) = 0;
    // The file as named in messages ("scenes/Game.json", "resources/CoinPrize.json").
    virtual const std::string& file() const = 0;
    // The file's top objects (the scene's roots, or the template's one object).
    virtual const std::vector<SceneObject*>& tops() const = 0;
    // Whether the content holds a template of that name (resources/NAME.json);
    // true when the templates are not known to the check.
    virtual bool hasTemplate(const std::string& name) const = 0;

    // How one language shows a text of scene data or code: an "@id" looked
    // up in that language's table (English where it lacks it), a literal
    // text as it is.
    using TextLookup = std::function<std::string(std::string_view textOrId)>;
    // A text the script shows in `label` (null: in no label of the file),
    // made by `compose` from the texts of one language. Where the string
    // tables are known, every id `compose` looks up must be in every
    // language; where the font is known, the composed text must fit the
    // label's box in every language. `setting` names where the text comes
    // from, as a path below the script's settings ("hintStages/2/Hints"), or
    // "" for a text of the kind's own.
    virtual void shownText(const std::string& setting, const TextLabel* label,
                           const std::function<std::string(const TextLookup&)>& compose) = 0;
};

// Where a text of the game's own code is drawn, in pixels of the design
// screen (the game's reference screen): its line height, wrap width (0: none)
// and the box it must fit in (zero: none).
struct TextBox {
    float linePixels = 0;
    float wrapPixels = 0;
    Vec2 box;
};

// A text of the game's own code (a dialog's question, a button's caption, a
// notice, a hint room's caption): its "@id" (as builtInText gives it), what
// shows it (for messages) and, for one drawn outside any scene file, where
// (a zero box: the kind that shows it checks it in its label). Where the
// content has string tables, `check` looks for it in every language and
// measures it.
struct GameText {
    std::string id;
    std::string shownBy;
    TextBox box;
};

// One declared setting, type-erased.
struct SettingSpec {
    std::string name;
    std::string typeName;  // for messages: "bool", "list of object", "sound", ...
    Need need = Need::Optional;
    // What the setting means, for the authors' reference of kinds ("" when
    // the kind has not said).
    std::string doc;
    // The value a script (or record) at `target` holds for this setting, as
    // scene data would write it; on a fresh one, the default.
    std::function<std::string(const void* target)> show;
    // A record's fields, or a list of records' (null for any other form),
    // and a fresh record to read their defaults from.
    const std::vector<SettingSpec>* fields = nullptr;
    const void* fieldsPrototype = nullptr;
    // Applies a JSON value to the script (or record) at `target`; reports
    // faults through the context (which knows the file, pointer and object)
    // and returns false on any.
    std::function<bool(void* target, const nlohmann::json& value, LoadContext& ctx)> apply;
};

template <class T>
class SettingsDecl {
public:
    template <class M>
    SettingsDecl& add(std::string name, M T::*member, Need need = Need::Optional, std::string doc = {});
    // The same with a line on what the setting means, written beside it.
    template <class M>
    SettingsDecl& add(std::string name, M T::*member, std::string doc) {
        return add(name, member, Need::Optional, std::move(doc));
    }
    std::vector<SettingSpec>& specs() { return specs_; }

private:
    std::vector<SettingSpec> specs_;
};

// Fields of a plain record (HintStage, FramesAnimation, Room.MusicSet, ...).
template <class R>
using RecordDecl = SettingsDecl<R>;

struct ScriptKind {
    std::string name;
    std::string doc;  // one line on what the kind does, for the authors' reference
    std::vector<SettingSpec> settings;
    std::function<std::shared_ptr<ObjectScript>()> create;
    // Adds a new script of this kind to `object` (as SceneObject::addScript
    // does, lifecycle included) and returns it.
    std::function<ObjectScript&(SceneObject&)> attach;
    // The class behind the kind (for messages about references to it).
    const std::type_info* type = nullptr;

    // The kind's own checks of a wired script (empty when it has none).
    std::function<void(const ObjectScript&, ContentCheck&)> checkContent;
};

class ScriptRegistry {
public:
    // `doc` is one line on what the kind does, for the authors' reference.
    template <class T>
    void add(std::string kindName, std::string doc = {}) {
        SettingsDecl<T> decl;
        T::declareSettings(decl);
        ScriptKind kind;
        kind.name = kindName;
        kind.doc = std::move(doc);
        kind.settings = std::move(decl.specs());
        kind.create = [kindName] {
            auto s = std::make_shared<T>();
            s->setKindName(kindName);
            return std::static_pointer_cast<ObjectScript>(s);
        };
        kind.type = &typeid(T);
        if constexpr (requires(const T& t, ContentCheck& c) { T::checkContent(t, c); })
            kind.checkContent = [](const ObjectScript& script, ContentCheck& check) {
                T::checkContent(static_cast<const T&>(script), check);
            };
        kind.attach = [kindName](SceneObject& object) -> ObjectScript& {
            T& s = object.addScript<T>();
            s.setKindName(kindName);
            return s;
        };
        kinds_[kindName] = std::move(kind);
    }
    const ScriptKind* find(const std::string& kindName) const {
        auto it = kinds_.find(kindName);
        return it == kinds_.end() ? nullptr : &it->second;
    }
    const std::map<std::string, ScriptKind>& kinds() const { return kinds_; }
    // The texts the game's code shows outside any scene file.
    void addGameText(GameText text) { gameTexts_.push_back(std::move(text)); }
    const std::vector<GameText>& gameTexts() const { return gameTexts_; }

private:
    std::map<std::string, ScriptKind> kinds_;
    std::vector<GameText> gameTexts_;
};

}  // namespace vostrel

// The template bodies of SettingsDecl::add live here.
#include "platform/scene_data/settings_decl_impl.h"
