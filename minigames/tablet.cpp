/*
 * Runs a lamp panel: buttons flip lamp looks, and the panel watches the lit looks until all are
 * active. TabletButton and TabletMiniGame share no variables; they meet in the active flags of the
 * scene objects. Once solved, DoneRoutine removes the buttons, starts the lamp animations, holds
 * the camera, jumps to the target room and switches the tablet off.
 */
#include "minigames/tablet.h"

#include <string>

#include "core/analytics.h"
#include "core/sound_manager.h"
#include "interaction/frames_animator.h"
#include "interaction/toggle_objects_on_click.h"
#include "minigames/camera_lock.h"
#include "minigames/puzzle_checks.h"
#include "platform/engine.h"
#include "rooms/camera_manager.h"

namespace vostrel {

void TabletMiniGame::declareSettings(SettingsDecl<TabletMiniGame>& d) {
    d.add("OnButtons", &TabletMiniGame::OnButtons,
          "the lit looks of the lamps, each with a FramesAnimator, on or under a TabletButton; solved when all are on");
    d.add("toDisable", &TabletMiniGame::toDisable, "deactivated as the camera jumps");
    d.add("toEnable", &TabletMiniGame::toEnable, "activated as the camera jumps, after toDisable");
    d.add("targetRoom", &TabletMiniGame::targetRoom, Need::Required, "the room the camera jumps to once solved");
    d.add("resetButton", &TabletMiniGame::resetButton, Need::Required, "the panel's reset control, hidden once solved");
    d.add("sound", &TabletMiniGame::sound, "played at the end");
}

void TabletMiniGame::checkContent(const TabletMiniGame& tablet, ContentCheck& check) {
    if (tablet.OnButtons.empty()) check.fault("OnButtons", "the tablet needs at least one lamp");
    everyEntrySet(check, "OnButtons", tablet.OnButtons);
    everyEntrySet(check, "toDisable", tablet.toDisable);
    everyEntrySet(check, "toEnable", tablet.toEnable);
    for (size_t i = 0; i < tablet.OnButtons.size(); ++i) {
        const SceneObject* lamp = tablet.OnButtons[i].get();
        if (!lamp) continue;
        const std::string entry = "entry " + std::to_string(i) + " ('" + lamp->name() + "')";
        // DoneRoutine looks up these two scripts for each lamp and silently passes over a missing
        // one, so a gap is reported here.
        if (!lamp->getScript<FramesAnimator>()) check.fault("OnButtons", entry + " has no FramesAnimator to play");
        if (!lamp->findScriptInParents<TabletButton>())
            check.fault("OnButtons", entry + " lies on or under no object with a TabletButton");
    }
}

void TabletMiniGame::everyFrame() {
    if (done || OnButtons.empty()) return;
    for (const auto& lamp : OnButtons)
        if (!lamp || !lamp->activeSelf()) return;
    // Set before the routine starts: the lamps stay lit during the hold and would otherwise start
    // it again in each frame.
    done = true;
    startRoutine(DoneRoutine());
}

Routine TabletMiniGame::DoneRoutine() {
    for (const auto& entry : OnButtons) {
        SceneObject* lamp = entry.get();
        if (!lamp) continue;
        // Removed before the hold, so that no press can put a lamp out while the finish runs.
        // Lamps may share a button, in which case a later lookup can come back empty.
        if (TabletButton* button = lamp->findScriptInParents<TabletButton>()) button->object().removeScript(*button);
        if (FramesAnimator* animator = lamp->getScript<FramesAnimator>()) animator->setEnabled(true);
    }
    {
        CameraLock lock(engine(), true);
        // Hidden at the start of the hold, so the panel cannot be reset while its finish is
        // running.
        if (SceneObject* reset = resetButton.get()) reset->setActive(false);
        co_await seconds(HoldTime);
        lock.release();
    }
    // The lock is released before this: the camera is asked to move only once this routine no
    // longer holds it.
    if (CameraManager* camera = CameraManager::Instance(engine())) camera->MoveToRoomImmediately(targetRoom);
    toggleLists(toDisable, toEnable);
    // The rest of this stretch still runs: the routine stops at its next wait,
    // and there is none.
    object().setActive(false);
    SoundManager::Play(engine(), sound);
    Analytics::SendEvent(engine(), "Game:DoorMiniGame:Finished");
}

void TabletButton::declareSettings(SettingsDecl<TabletButton>& d) {
    d.add("toggles", &TabletButton::toggles,
          "the lamps this button flips; each lamp's child 0 and child 1 are its two looks");
    d.add("_clickSound", &TabletButton::_clickSound, "played for every lamp flipped");
}

void TabletButton::checkContent(const TabletButton& button, ContentCheck& check) {
    if (!button.object().clickArea()) check.fault("", "the lamp button needs a click area to be pressed");
    if (button.toggles.empty()) check.fault("toggles", "the button names no lamps to flip");
    everyEntrySet(check, "toggles", button.toggles);
    for (size_t i = 0; i < button.toggles.size(); ++i)
        if (const SceneObject* lamp = button.toggles[i].get(); lamp && lamp->childCount() < 2)
            check.fault("toggles", "entry " + std::to_string(i) + " ('" + lamp->name() +
                                       "') needs two children, its two looks");
}

// Flips both looks of each listed lamp: shown and hidden become hidden and shown. The looks stay
// opposite only if they began that way, and a lamp listed twice ends as it started. The click
// sounds for each entry, even one that is then skipped.
void TabletButton::clicked() {
    for (const auto& entry : toggles) {
        SoundManager::Play(engine(), _clickSound);
        SceneObject* lamp = entry.get();
        // Both looks flip or neither does; a lamp with a single child is left alone.
        if (!lamp || lamp->childCount() < 2) continue;
        for (size_t look = 0; look < 2; ++look)
            if (SceneObject* child = lamp->child(look)) child->setActive(!child->activeSelf());
    }
}

}  // namespace vostrel
