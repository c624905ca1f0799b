// The check of shown texts: every text id in every language, and every text
// in the box it is drawn in, measured as the renderer lays it out.
#include <algorithm>
#include <cmath>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/parts.h"
#include "platform/scene_data/scene_loader_internal.h"
#include "platform/scene_object.h"
#include "platform/text_measure.h"
#include "platform/texts.h"

namespace vostrel::detail {

namespace {

// Design-screen pixels per unit of `object` along x and y, or zero when
// nothing says how large the object is drawn: a label under a UI layer is
// sized by the layer's scaling at the design screen, one in the world by the
// first camera of the file.
Vec2 designPixelsPerUnit(const SceneObject& object, const std::vector<SceneObject*>& tops, Vec2 design) {
    float sx = 1, sy = 1;
    for (const SceneObject* at = &object; at; at = at->parent()) {
        if (const UiLayer* ui = at->uiLayer()) {
            const Vec2 ref = ui->referenceScreen.x > 0 && ui->referenceScreen.y > 0 ? ui->referenceScreen : design;
            const float match = std::clamp(ui->matchWidthOrHeight, 0.0f, 1.0f);
            float perUnit = std::exp(std::log(design.x / ref.x) * (1 - match) + std::log(design.y / ref.y) * match);
            if (ui->keepWhole.x > 0 && ui->keepWhole.y > 0)
                perUnit = std::min({perUnit, design.x / ui->keepWhole.x, design.y / ui->keepWhole.y});
            return {sx * perUnit, sy * perUnit};
        }
        sx *= std::fabs(at->localScale().x);
        sy *= std::fabs(at->localScale().y);
    }
    const Camera* camera = nullptr;
    std::function<void(const SceneObject&)> find = [&](const SceneObject& o) {
        if (camera) return;
        if (o.camera()) camera = o.camera();
        for (const auto& child : o.children()) find(*child);
    };
    for (const SceneObject* top : tops) find(*top);
    if (!camera || !(camera->orthographicSize > 0)) return {};
    const float perUnit = design.y / (2 * camera->orthographicSize);
    return {sx * perUnit, sy * perUnit};
}

// The start of a text for a message, cut at a character's edge.
std::string quoted(const std::string& text) {
    constexpr size_t kShown = 40;
    std::string start = text;
    for (char& c : start)
        if (c == '\n') c = ' ';
    if (start.size() > kShown) {
        size_t end = kShown;
        while (end > 0 && (static_cast<unsigned char>(start[end]) & 0xC0) == 0x80) --end;
        start = start.substr(0, end) + "...";
    }
    return nlohmann::json(start).dump();
}

}  // namespace

namespace {
// Checks a composed text in every language; `geometry` gives the line
// height, wrap width and box in design pixels (false: nothing to measure).
void checkInEveryLanguage(const LoadEnvironment& env, const std::function<bool(TextBox&)>& geometry,
                          const std::function<std::string(const ContentCheck::TextLookup&)>& compose,
                          const std::function<void(const std::string&)>& fault) {
    if (!env.texts) return;
    std::vector<std::string> languages;
    for (const TextTable* table : env.texts->available()) languages.push_back(table->language);
    // Without any table, the content is in English: the code's own texts show
    // their built-in English, and any other id is missing from the default.
    const bool noTables = languages.empty();
    if (noTables) languages.push_back(Texts::kDefaultLanguage);
    for (const std::string& language : languages) {
        std::set<std::string> missing;
        const ContentCheck::TextLookup lookup = [&](std::string_view textOrId) {
            const std::string_view id = Texts::idOf(textOrId);
            if (id.empty()) return env.texts->resolve(textOrId);
            bool found = false;
            std::string text = env.texts->getIn(language, id, &found);
            if (!found && !(noTables && env.texts->hasBuiltIn(id))) missing.insert(std::string(id));
            return text;
        };
        const std::string shown = compose(lookup);
        for (const std::string& id : missing)
            fault("text id \"" + id + "\" missing in language " + language + " (texts/" + language + ".json)");
        TextBox box;
        if (!env.measure || !missing.empty() || shown.empty() || !geometry(box)) continue;
        const int line = int(std::lround(box.linePixels));
        if (line < 1) continue;
        const int wrap = box.wrapPixels > 0 ? int(std::lround(box.wrapPixels)) : 0;
        const TextMeasure::Extent extent = env.measure->measure(shown, line, wrap);
        if (!extent.missingGlyphs.empty())
            fault("in language " + language + " the font has no glyph for " +
                  nlohmann::json(extent.missingGlyphs).dump() + " in " + quoted(shown));
        if (!(box.box.x > 0) || !(box.box.y > 0)) continue;
        const int boxWidth = int(std::lround(box.box.x)), boxHeight = int(std::lround(box.box.y));
        if (extent.width > boxWidth || extent.height > boxHeight)
            fault("in language " + language + " the text does not fit its box: " + std::to_string(extent.width) +
                  " x " + std::to_string(extent.height) + " pixels at the " + std::to_string(int(env.designScreen.x)) +
                  " x " + std::to_string(int(env.designScreen.y)) + " design screen, the box " +
                  std::to_string(boxWidth) + " x " + std::to_string(boxHeight) + ": " + quoted(shown));
    }
}
}  // namespace

void checkShownText(const LoadEnvironment& env, const std::vector<SceneObject*>& tops, const TextLabel* label,
                    const std::function<std::string(const ContentCheck::TextLookup&)>& compose,
                    const std::function<void(const std::string&)>& fault) {
    checkInEveryLanguage(
        env,
        [&](TextBox& box) {
            if (!label) return false;
            const Vec2 perUnit = designPixelsPerUnit(label->object(), tops, env.designScreen);
            if (!(perUnit.x > 0) || !(perUnit.y > 0)) return false;
            box.linePixels = label->fontSize * perUnit.y;
            box.wrapPixels = label->wrapWidth > 0 ? label->wrapWidth * perUnit.x : 0;
            box.box = {label->box.x * perUnit.x, label->box.y * perUnit.y};
            return true;
        },
        compose, fault);
}

void checkShownTextIn(const LoadEnvironment& env, const TextBox& box,
                      const std::function<std::string(const ContentCheck::TextLookup&)>& compose,
                      const std::function<void(const std::string&)>& fault) {
    checkInEveryLanguage(
        env,
        [&](TextBox& out) {
            out = box;
            return true;
        },
        compose, fault);
}

}  // namespace vostrel::detail
