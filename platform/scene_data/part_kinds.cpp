// The kinds of parts scene data can give an object, and the settings of each.
#include "platform/scene_data/scene_loader.h"

#include <functional>

#include <nlohmann/json.hpp>

#include "platform/scene_data/scene_loader_internal.h"
#include "platform/scene_data/script_registry.h"
#include "platform/texts.h"

namespace vostrel {

using nlohmann::json;
using detail::describe;

namespace {

// Runs `declare` on an empty SettingsDecl and hands back the list of specs it gathered. `declare`
// is a plain function pointer, so the lambdas passed in can't capture anything, and P can't be
// deduced from a lambda, so each call spells it out, as in declarePart<Sprite>.
template <class P>
std::vector<SettingSpec> declarePart(void (*declare)(SettingsDecl<P>&)) {
    SettingsDecl<P> d;
    declare(d);
    // specs() gives access to the list inside `d`, which dies here; the std::move lets the list be
    // taken over instead of copied.
    return std::move(d.specs());
}

// A setting read by hand (for fields that are not plain members).
template <class P>
SettingSpec customSpec(std::string name, std::string typeName,
                       std::function<bool(P&, const json&, LoadContext&)> read) {
    SettingSpec s;
    s.name = std::move(name);
    s.typeName = std::move(typeName);
    // `read` is captured by copy because the spec lives on in the table long after this call. The
    // target's type is lost in the void*, so the cast holds only if the pointer was made from a P:
    // the add function of a row must return the address of the same type its settings were
    // declared for.
    s.apply = [read](void* target, const json& v, LoadContext& ctx) {
        return read(*static_cast<P*>(target), v, ctx);
    };
    return s;
}

// Shared by the sprite and text rows. P needs a `draw` member holding an int `layer` and an int
// `order`; both sit one level down, out of reach of a pointer to a member of P, hence the
// hand-written readers.
template <class P>
void addDrawOrder(SettingsDecl<P>& d) {
    // The data gives a layer by name, and readLayer turns it into the int kept in `draw.layer`.
    d.specs().push_back(customSpec<P>("layer", "drawing layer", [](P& p, const json& v, LoadContext& ctx) {
        return ctx.readLayer(v, p.draw.layer);
    }));
    d.specs().push_back(customSpec<P>("order", "int", [](P& p, const json& v, LoadContext& ctx) {
        return ctx.readInt(v, p.draw.order);
    }));
}

}  // namespace

namespace detail {

const std::vector<PartKind>& partKinds() {
    // Fixed tables, built once.
    static const std::vector<PartKind> kinds = [] {
        // The lambda is called on the spot to fill the static, so the table is built on the first
        // call to partKinds(), and the language makes that happen once even if threads race for
        // it.
        std::vector<PartKind> k;
        // Each row pairs a key under "parts" with its settings and a function that adds the part
        // to an object. The void* that function returns is what the settings' apply functions
        // later cast back.
        k.push_back({"sprite", declarePart<Sprite>([](SettingsDecl<Sprite>& d) {
                         d.add("picture", &Sprite::picture);
                         d.add("color", &Sprite::color);
                         d.add("visible", &Sprite::visible);
                         d.add("size", &Sprite::size);
                         addDrawOrder(d);
                     }),
                     [](SceneObject& o) -> void* { return &o.addSprite(); }});
        k.push_back({"text", declarePart<TextLabel>([](SettingsDecl<TextLabel>& d) {
                         // "@id" shows the text of that id in the string
                         // tables; anything else is the text itself.
                         d.specs().push_back(customSpec<TextLabel>(
                             "text", "string", [](TextLabel& t, const json& v, LoadContext& ctx) {
                                 // Read into a local first, so a value of the wrong type leaves
                                 // both `text` and `textId` of the label untouched.
                                 std::string text;
                                 if (!ctx.readString(v, text)) return false;
                                 if (std::string_view id = Texts::idOf(text); !id.empty()) {
                                     t.textId = std::string(id);
                                     t.text = text;  // until the engine reads the tables
                                 } else {
                                     // With no id found the label must not keep an old one, or it
                                     // would count as a table text.
                                     t.textId.clear();
                                     // A leading "@@" is the way to write a literal "@": "@@home"
                                     // shows as "@home", while "a@@b" stays as it is, since rfind
                                     // with position 0 matches only at the start.
                                     t.text = text.rfind("@@", 0) == 0 ? text.substr(1) : text;
                                 }
                                 // Called while the context still stands at this setting, because
                                 // noteLabel remembers the current place for later faults. The
                                 // check itself waits for checkScripts, so settings read after
                                 // this one, such as "box", are in by then.
                                 ctx.noteLabel(t);
                                 return true;
                             }));
                         d.add("box", &TextLabel::box);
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
                                 // get<std::string>() throws on a value that isn't a string, so
                                 // other types skip the loop and end in the error below. Matching
                                 // is exact: "left" is refused.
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
        // "sortOrder" is this part's own setting. addDrawOrder isn't called here, so "layer" or
        // "order" under "uiLayer" is an unknown name, which applySettings reports as a fault.
        k.push_back({"uiLayer", declarePart<UiLayer>([](SettingsDecl<UiLayer>& d) {
                         d.add("matchWidthOrHeight", &UiLayer::matchWidthOrHeight);
                         d.add("sortOrder", &UiLayer::sortOrder);
                         d.add("referenceScreen", &UiLayer::referenceScreen);
                         d.add("keepWhole", &UiLayer::keepWhole);
                     }),
                     [](SceneObject& o) -> void* { return &o.addUiLayer(); }});
        return k;
    }();
    // The static is const and lasts until the program ends, so callers may keep references to its
    // rows and specs.
    return kinds;
}

}  // namespace detail

}  // namespace vostrel
