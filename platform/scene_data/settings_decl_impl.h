/*
 * Turns the C++ type of a declared member into the code that reads it from JSON, names it in
 * messages and prints its value. SettingsDecl::add picks a SettingType by the member's type at
 * compile time and hides it behind closures in a SettingSpec. Running apply calls
 * SettingType::read on that member of the target, which hands the JSON to LoadContext. Lists and
 * records go through the same templates again for their elements and fields. Reference callbacks
 * keep the address of the Ref they fill, so the script, record or list element holding it must
 * stay in place until they have run.
 */
#pragma once
// How a member's type turns into a setting: its name in messages and how its
// JSON form is read. Everything here works through LoadContext, so the JSON
// library's full header stays out of the game's scripts.
#include <concepts>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/parts.h"
#include "platform/ref.h"
#include "platform/scene_object.h"
#include "platform/scene_data/scene_loader.h"
#include "platform/scene_data/script_registry.h"

namespace vostrel {

// SettingType<M> is defined for every member type that scene data can set.
// A member of any other type is a compile error at its declareSettings.
template <class M, class = void>
struct SettingType;

// The plain forms pair a name for messages with one LoadContext reader and pass its result back
// unchanged, so a false from the reader becomes the result of apply.
template <>
struct SettingType<bool> {
    static std::string name() { return "bool"; }
    static bool read(bool& out, const nlohmann::json& v, LoadContext& ctx) { return ctx.readBool(v, out); }
};
template <>
struct SettingType<int> {
    static std::string name() { return "int"; }
    static bool read(int& out, const nlohmann::json& v, LoadContext& ctx) { return ctx.readInt(v, out); }
};
template <>
struct SettingType<float> {
    static std::string name() { return "number"; }
    static bool read(float& out, const nlohmann::json& v, LoadContext& ctx) { return ctx.readFloat(v, out); }
};
template <>
struct SettingType<std::string> {
    static std::string name() { return "string"; }
    static bool read(std::string& out, const nlohmann::json& v, LoadContext& ctx) {
        return ctx.readString(v, out);
    }
};
template <>
struct SettingType<Vec2> {
    static std::string name() { return "[x, y]"; }
    static bool read(Vec2& out, const nlohmann::json& v, LoadContext& ctx) { return ctx.readVec2(v, out); }
};
template <>
struct SettingType<Vec3> {
    static std::string name() { return "[x, y, z]"; }
    static bool read(Vec3& out, const nlohmann::json& v, LoadContext& ctx) { return ctx.readVec3(v, out); }
};
template <>
struct SettingType<Color> {
    static std::string name() { return "colour"; }
    static bool read(Color& out, const nlohmann::json& v, LoadContext& ctx) { return ctx.readColor(v, out); }
};
template <>
struct SettingType<Ease> {
    static std::string name() { return "ease"; }
    static bool read(Ease& out, const nlohmann::json& v, LoadContext& ctx) { return ctx.readEase(v, out); }
};
template <>
struct SettingType<Picture> {
    static std::string name() { return "picture"; }
    static bool read(Picture& out, const nlohmann::json& v, LoadContext& ctx) {
        return ctx.readPicture(v, out);
    }
};
template <>
struct SettingType<SoundClip> {
    static std::string name() { return "sound"; }
    static bool read(SoundClip& out, const nlohmann::json& v, LoadContext& ctx) {
        return ctx.readSound(v, out);
    }
};

// References: the JSON form is the id of an object of the same file.
template <>
struct SettingType<Ref<SceneObject>> {
    static std::string name() { return "object"; }
    static bool read(Ref<SceneObject>& out, const nlohmann::json& v, LoadContext& ctx) {
        // The callback gets the object found for the id. An empty string accepts it; any other
        // text says why it will not do. It writes through the captured address of the member, not
        // into a copy.
        return ctx.readReference(v, [&out](SceneObject& o) {
            out = refTo(&o);
            return std::string();
        });
    }
};

namespace detail {
// The part of type P on an object, with its name for messages.
template <class P>
struct PartOf;
// Each specialization gives the accessor, whose null means the object lacks the part, and the word
// for messages. The primary template has no body, so a Ref to a kind of part not listed here does
// not compile as a setting.
template <> struct PartOf<Sprite> {
    static Sprite* get(SceneObject& o) { return o.sprite(); }
    static const char* name() { return "sprite"; }
};
template <> struct PartOf<TextLabel> {
    static TextLabel* get(SceneObject& o) { return o.textLabel(); }
    static const char* name() { return "text"; }
};
template <> struct PartOf<ClickArea> {
    static ClickArea* get(SceneObject& o) { return o.clickArea(); }
    static const char* name() { return "clickArea"; }
};
template <> struct PartOf<ContactArea> {
    static ContactArea* get(SceneObject& o) { return o.contactArea(); }
    static const char* name() { return "contactArea"; }
};
template <> struct PartOf<AudioSource> {
    static AudioSource* get(SceneObject& o) { return o.audioSource(); }
    static const char* name() { return "audio"; }
};
template <> struct PartOf<Light> {
    static Light* get(SceneObject& o) { return o.light(); }
    static const char* name() { return "light"; }
};
template <> struct PartOf<Camera> {
    static Camera* get(SceneObject& o) { return o.camera(); }
    static const char* name() { return "camera"; }
};
template <> struct PartOf<UiLayer> {
    static UiLayer* get(SceneObject& o) { return o.uiLayer(); }
    static const char* name() { return "uiLayer"; }
};

// A type is a record as soon as it has an accessible static declareFields taking its own
// RecordDecl; no base class or registration is involved.
template <class R>
concept SettingRecord = requires(RecordDecl<R>& d) { R::declareFields(d); };

// The readable name of a script kind for messages: the kind it registered
// under when known, else a generic word.
std::string scriptKindLabel(const LoadContext& ctx, const std::type_info& type);
}  // namespace detail

// This form and the script form below both match Ref of something, and the base class decides
// between them. That test needs the complete class, so a forward declaration of P is not enough
// where the setting is declared.
template <class P>
struct SettingType<Ref<P>, std::enable_if_t<std::is_base_of_v<Part, P>>> {
    static std::string name() { return std::string("object with a ") + detail::PartOf<P>::name(); }
    static bool read(Ref<P>& out, const nlohmann::json& v, LoadContext& ctx) {
        return ctx.readReference(v, [&out](SceneObject& o) {
            P* part = detail::PartOf<P>::get(o);
            if (!part) return std::string("has no ") + detail::PartOf<P>::name() + " part";
            out = refTo(part);
            return std::string();
        });
    }
};

template <class S>
struct SettingType<Ref<S>, std::enable_if_t<std::is_base_of_v<ObjectScript, S>>> {
    // No context is at hand here to look up the kind's name, so the wording stays general; the
    // refusal in read names the kind.
    static std::string name() { return "object with a script"; }
    static bool read(Ref<S>& out, const nlohmann::json& v, LoadContext& ctx) {
        // The context is captured by reference for the refusal text, so it must outlive the
        // callback.
        return ctx.readReference(v, [&out, &ctx](SceneObject& o) {
            S* script = o.getScript<S>();
            if (!script) return "carries no " + detail::scriptKindLabel(ctx, typeid(S)) + " script";
            out = refTo(script);
            return std::string();
        });
    }
};

template <class X>
struct SettingType<std::vector<X>> {
    // Built from the element's name: a list of Ref<Sprite> reads "list of object with a sprite".
    static std::string name() { return "list of " + SettingType<X>::name(); }
    static bool read(std::vector<X>& out, const nlohmann::json& v, LoadContext& ctx) {
        size_t n = 0;
        if (!ctx.arraySize(v, n, name())) return false;
        // Sized once: queued references point into the elements.
        std::vector<X> items(n);
        // The member's default list is replaced, not extended: three default elements and a JSON
        // array of one leave one. This happens before any element is read, so a bad element does
        // not bring the defaults back.
        out.swap(items);
        bool ok = true;
        const std::string setting = ctx.setting();
        for (size_t i = 0; i < n; ++i) {
            ctx.pushIndex(i);
            // Element 2 of "toDisable" is reported as "toDisable[2]". A list inside a list starts
            // from that name and adds its own index, which is why the name is saved first and
            // restored after the loop.
            ctx.setSetting(setting + "[" + std::to_string(i) + "]");
            // The read stands left of && so that it runs even after an earlier element failed; one
            // pass then reports the faults of all elements.
            ok = SettingType<X>::read(out[i], LoadContext::element(v, i), ctx) && ok;
            ctx.pop();
        }
        ctx.setSetting(setting);
        return ok;
    }
};

// Pictures also come as frames cut from one picture.
template <>
struct SettingType<std::vector<Picture>> {
    static std::string name() { return "list of picture"; }
    // The whole value is passed on without an array check here, since this form may be something
    // other than a plain array.
    static bool read(std::vector<Picture>& out, const nlohmann::json& v, LoadContext& ctx) {
        return ctx.readPictureList(v, out);
    }
};

// Packed bits have no element to point at: each is read through a bool.
template <>
struct SettingType<std::vector<bool>> {
    static std::string name() { return "list of bool"; }
    static bool read(std::vector<bool>& out, const nlohmann::json& v, LoadContext& ctx) {
        size_t n = 0;
        if (!ctx.arraySize(v, n, name())) return false;
        // Filled aside and swapped in last, which is possible because no callback holds the
        // address of an element.
        std::vector<bool> items(n);
        bool ok = true;
        const std::string setting = ctx.setting();
        for (size_t i = 0; i < n; ++i) {
            ctx.pushIndex(i);
            ctx.setSetting(setting + "[" + std::to_string(i) + "]");
            bool b = false;
            // A refused element stays false in the new list, and the list still replaces the old
            // one while read returns false.
            if (ctx.readBool(LoadContext::element(v, i), b)) items[i] = b;
            else ok = false;
            ctx.pop();
        }
        ctx.setSetting(setting);
        out.swap(items);
        return ok;
    }
};

template <class R>
struct SettingType<R, std::enable_if_t<detail::SettingRecord<R>>> {
    // Specs built by noteFields keep the address of this vector, so it has to be the one static
    // object and not a copy. A record must not contain a list of its own type: add would call
    // fields() again while the static is still being built.
    static const std::vector<SettingSpec>& fields() {
        // The declaration is fixed per record type: built once, never changed.
        static const std::vector<SettingSpec> specs = [] {
            RecordDecl<R> decl;
            R::declareFields(decl);
            return std::move(decl.specs());
        }();
        return specs;
    }
    static std::string name() { return "record"; }
    static bool read(R& out, const nlohmann::json& v, LoadContext& ctx) {
        return ctx.applySettings(&out, v, fields(), "record", true);
    }
};

namespace detail {
std::string numberText(double value);
std::string quotedText(const std::string& text);

// How a setting's value reads in scene data, for the authors' reference.
template <class M>
std::string valueText(const M& value) {
    // The order of the cases matters: std::string also has size() and begin() and would print as a
    // list if it were not caught first. A record falls through to "{...}"; its fields can be shown
    // one by one through fieldsPrototype.
    if constexpr (std::is_same_v<M, bool>) return value ? "true" : "false";
    else if constexpr (std::is_same_v<M, int> || std::is_same_v<M, float>) return numberText(value);
    else if constexpr (std::is_same_v<M, std::string>) return quotedText(value);
    else if constexpr (std::is_same_v<M, Vec2>) return "[" + numberText(value.x) + ", " + numberText(value.y) + "]";
    else if constexpr (std::is_same_v<M, Vec3>)
        return "[" + numberText(value.x) + ", " + numberText(value.y) + ", " + numberText(value.z) + "]";
    else if constexpr (std::is_same_v<M, Color>)
        return "[" + numberText(value.r) + ", " + numberText(value.g) + ", " + numberText(value.b) + ", " +
               numberText(value.a) + "]";
    else if constexpr (std::is_same_v<M, Ease>) return quotedText(std::string(easeName(value)));
    else if constexpr (std::is_same_v<M, Picture> || std::is_same_v<M, SoundClip>)
        return value ? quotedText(value->name) : "null";
    else if constexpr (requires { value.get(); }) {
        // A reference reads as the id it was given by, from the object it
        // reached (a part's or a script's object for those).
        if (!value.get()) return "null";
        const SceneObject* object = nullptr;
        if constexpr (std::is_base_of_v<SceneObject, std::remove_cv_t<std::remove_pointer_t<decltype(value.get())>>>)
            object = value.get();
        else
            object = &value.get()->object();
        // An object without an id is shown by its path in round brackets and without quotes, so it
        // cannot be mistaken for an id.
        return object->id().empty() ? "(" + object->path() + ")" : quotedText(object->id());
    }
    else if constexpr (requires { value.size(); value.begin(); }) {
        if (value.empty()) return "[]";
        std::string out = "[";
        for (size_t i = 0; i < value.size(); ++i) {
            if (i) out += ", ";
            // Handled apart because a packed bit need not come back as a plain bool, and valueText
            // chooses its case by the exact type.
            if constexpr (std::is_same_v<M, std::vector<bool>>) out += value[i] ? "true" : "false";
            else out += valueText(value[i]);
        }
        return out + "]";
    } else return "{...}";
}

// The fields of a record or of a list of records, with a fresh record;
// nulls for other forms.
template <class R>
void recordFields(SettingSpec& entry) {
    // One default-built record per type, static so that the pointer kept in the spec stays valid.
    // R must therefore be default constructible.
    static const R prototype{};
    entry.fields = &SettingType<R>::fields();
    entry.fieldsPrototype = &prototype;
}
// Looks one level into a list: a record or a list of records gets its fields noted, while a list
// of lists of records keeps the nulls.
template <class M>
void noteFields(SettingSpec& entry) {
    if constexpr (SettingRecord<M>) recordFields<M>(entry);
    else if constexpr (requires { typename M::value_type; } && !std::is_same_v<M, std::string>) {
        if constexpr (SettingRecord<typename M::value_type>) recordFields<typename M::value_type>(entry);
    }
}
}  // namespace detail

template <class T>
template <class M>
SettingsDecl<T>& SettingsDecl<T>::add(std::string name, M T::*member, Need need, std::string doc) {
    SettingSpec entry;
    entry.name = std::move(name);
    entry.doc = std::move(doc);
    entry.typeName = SettingType<M>::name();
    entry.need = need;
    // Only the pointer to member is captured, so one spec serves every script or record of type T.
    // The target must really be the address of a T, as nothing can check a void* here.
    entry.apply = [member](void* target, const nlohmann::json& value, LoadContext& ctx) {
        return SettingType<M>::read(static_cast<T*>(target)->*member, value, ctx);
    };
    entry.show = [member](const void* target) {
        return detail::valueText(static_cast<const T*>(target)->*member);
    };
    detail::noteFields<M>(entry);
    specs_.push_back(std::move(entry));
    return *this;
}

}  // namespace vostrel
