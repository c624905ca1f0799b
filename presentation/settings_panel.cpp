/*
 * Builds the settings dialog from a list of rows and keeps its captions in step with GameSettings.
 * Each Row pairs a function that reads a setting as text with one that changes it; Open() gives it
 * either minus and plus buttons around a value or one button that shows the value. The root of the
 * open panel sits in the engine's run state, shared by Open(), Close() and IsOpen(), so a run has
 * one panel at a time. SettingsButton opens it and can follow another button's visibility.
 */
#include "presentation/settings_panel.h"

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "core/game_settings.h"
#include "core/sound_manager.h"
#include "platform/engine.h"
#include "platform/parts.h"
#include "platform/scene_object.h"
#include "presentation/dialog_texts.h"
#include "presentation/game_dialogs.h"
#include "presentation/modal_dialog.h"

namespace vostrel {

namespace {

// Rounded to the nearest percent, so 0.699 shows as 70% and not as the 69% that cutting off would
// give.
std::string percent(float volume) { return std::to_string(int(std::lround(volume * 100))) + "%"; }
// Resolved to the final words here, because a tap writes the result straight into the label, where
// a text id would not be looked up.
std::string onOff(Engine& engine, bool on) {
    return engine.texts().resolve(on ? dialog_text::kSettingsOn : dialog_text::kSettingsOff);
}

// One row of the panel: what it is called and what its controls show now.
struct Row {
    std::string name;   // object names: NAME, NAMEDown, NAMEUp, NAMEValue
    std::string label;
    bool volume;        // − value + ; else one button that shows the value
    std::function<std::string(Engine&)> shown;
    std::function<void(Engine&, int step)> change;  // step: -1 or +1 (a plain button: +1)
};

// The order here is the order on the panel. The list is made anew for each panel built, so the
// full screen row depends on what the engine can do at that moment.
std::vector<Row> rows(Engine& engine) {
    std::vector<Row> all;
    all.push_back({"Music", dialog_text::kSettingsMusic, true, [](Engine& e) { return percent(GameSettings::MusicVolume(e)); },
                   [](Engine& e, int step) {
                       GameSettings::SetMusicVolume(e, GameSettings::MusicVolume(e) + step * SettingsPanel::VolumeStep);
                   }});
    all.push_back({"Sound", dialog_text::kSettingsSound, true, [](Engine& e) { return percent(GameSettings::SoundVolume(e)); },
                   [](Engine& e, int step) {
                       GameSettings::SetSoundVolume(e, GameSettings::SoundVolume(e) + step * SettingsPanel::VolumeStep);
                   }});
    if (GameSettings::CanSwitchFullScreen(engine))
        all.push_back({"FullScreen", dialog_text::kSettingsFullScreen, false, [](Engine& e) { return onOff(e, GameSettings::FullScreen(e)); },
                       [](Engine& e, int) { GameSettings::SetFullScreen(e, !GameSettings::FullScreen(e)); }});
    all.push_back({"Language", dialog_text::kSettingsLanguage, false,
                   [](Engine& e) { return GameSettings::LanguageName(e, GameSettings::Language(e)); },
                   [](Engine& e, int) {
                       // The next language the content offers, round again after the last.
                       const auto offered = GameSettings::Languages(e);
                       const std::string now = GameSettings::Language(e);
                       size_t i = 0;
                       while (i < offered.size() && offered[i] != now) ++i;
                       // With three languages and the third in use, i is 2 and (2 + 1) % 3 leads
                       // back to 0.
                       GameSettings::SetLanguage(e, offered[(i + 1) % offered.size()]);
                   }});
    all.push_back({"Hotspots", dialog_text::kSettingsHotspots, false, [](Engine& e) { return onOff(e, GameSettings::ShowHotspots(e)); },
                   [](Engine& e, int) { GameSettings::SetShowHotspots(e, !GameSettings::ShowHotspots(e)); }});
    return all;
}

// The open panel of an engine's run.
struct OpenPanel {
    Ref<SceneObject> root;
};

}  // namespace

// If a panel is already open its root is returned untouched, and clickSound is ignored.
SceneObject* SettingsPanel::Open(Engine& engine, const SoundClip& clickSound) {
    OpenPanel& open = engine.runState().getOrCreate<OpenPanel>();
    if (SceneObject* root = open.root.get()) return root;
    const std::vector<Row> all = rows(engine);
    // A title, the rows and Done, each a row high, with a margin at the top and bottom.
    const float height = RowHeight * float(all.size() + 2) + 40;
    // The builder keeps only a reference to the look, so it must not be a temporary. Being static,
    // it is made once and serves all later panels.
    static const DialogLook look = namedDialogLook();
    DialogBuilder dialog(engine, look, RootName, {PanelWidth, height});
    // The centre of the title row. Each later row lies one RowHeight lower: with five rows the
    // height is 7 * RowHeight + 40, and Done ends at -3 * RowHeight, as far below the centre as
    // the title is above it.
    float y = height / 2 - 20 - RowHeight / 2;
    dialog.text("Title", dialog_text::kSettingsTitle, {0, y}, 44, 0);
    const float controlsAt = 170;  // the centre of each row's controls
    for (const Row& row : all) {
        y -= RowHeight;
        // The label is 300 wide and placed by its centre, so 40 + 150 puts its left edge 40 inside
        // the panel.
        if (SceneObject* label = dialog.text(row.name, row.label, {-PanelWidth / 2 + 40 + 150, y}, 34, 300))
            label->textLabel()->align = TextLabel::Align::Left;
        // The actions are made before the object whose caption they rewrite. Sharing one Ref lets
        // every copy of act see the object once it is filled in below.
        auto value = std::make_shared<Ref<SceneObject>>();
        auto act = [&engine, value, change = row.change, shown = row.shown, clickSound](int step) {
            // The change comes first, so the click sound and the new caption both follow the
            // setting as it now stands.
            change(engine, step);
            SoundManager::Play(engine, clickSound);
            if (SceneObject* v = value->get()) v->textLabel()->text = shown(engine);
        };
        // Both kinds of controls span the same width: the centres of minus and plus are 240 apart
        // and each is 96 wide, which makes the 336 of the single button.
        if (row.volume) {
            dialog.button(row.name + "Down", "\u2212", {controlsAt - 120, y}, {96, ControlHeight}, [act] { act(-1); });
            *value = refTo(dialog.text(row.name + "Value", row.shown(engine), {controlsAt, y}, 34, 0));
            dialog.button(row.name + "Up", "+", {controlsAt + 120, y}, {96, ControlHeight}, [act] { act(+1); });
        } else {
            *value = refTo(dialog.button(row.name + "Value", row.shown(engine), {controlsAt, y}, {336, ControlHeight},
                                         [act] { act(+1); }));
        }
    }
    y -= RowHeight;
    // The sound is captured by value, since the action runs after Open() has returned and its
    // reference parameter may be gone. The engine is held by reference and must outlive the panel.
    dialog.button("Done", dialog_text::kSettingsDone, {0, y}, {280, ControlHeight}, [&engine, clickSound] {
        SoundManager::Play(engine, clickSound);
        Close(engine);
    });
    // Nothing needs doing when the scene takes the panel away: the Ref no longer finds a living
    // root, so IsOpen() turns false and the next Open() builds a new one.
    if (DialogHolder* holder = dialog.holder()) holder->lost = [] {};
    open.root = refTo(dialog.finish());
    return open.root.get();
}

void SettingsPanel::Close(Engine& engine) {
    OpenPanel& open = engine.runState().getOrCreate<OpenPanel>();
    SceneObject* root = open.root.get();
    if (!root) return;
    // Set before the root is destroyed, so that the holder does not take this for a loss.
    if (auto* holder = root->getScript<DialogHolder>()) holder->closed = true;
    root->destroy();
    open.root.reset();
}

bool SettingsPanel::IsOpen(Engine& engine) {
    // Uses get() where the others use getOrCreate(), so merely asking leaves no entry in the run
    // state.
    auto* open = engine.runState().get<OpenPanel>();
    return open && open->root.alive();
}

void SettingsButton::declareSettings(SettingsDecl<SettingsButton>& d) {
    d.add("sound", &SettingsButton::sound, "played as the panel opens and on every choice made in it");
    d.add("showWith", &SettingsButton::showWith,
          "another button (the cog): this one shows and takes taps only while that one does");
}

void SettingsButton::checkContent(const SettingsButton& button, ContentCheck& check) {
    if (!button.object().clickArea()) check.fault("", "the settings button needs a click area to be tapped");
}

// Without a showWith button nothing is touched. A part the other button lacks counts as shown: one
// without a sprite is judged by its activity and click area alone.
void SettingsButton::everyFrame() {
    const SceneObject* other = showWith.get();
    if (!other) return;
    // After the other button's own step in tree order, so both agree in every frame.
    const bool shown = other->activeInHierarchy() && (!other->sprite() || other->sprite()->visible) &&
                       (!other->clickArea() || other->clickArea()->enabled);
    if (Sprite* picture = object().sprite()) picture->visible = shown;
    if (ClickArea* area = object().clickArea()) area->enabled = shown;
}

void SettingsButton::clicked() {
    // Open() would only return the existing panel, but the check has to come before the sound, or
    // a tap with the panel open would still click.
    if (SettingsPanel::IsOpen(engine())) return;
    SoundManager::Play(engine(), sound);
    SettingsPanel::Open(engine(), sound);
}

}  // namespace vostrel
