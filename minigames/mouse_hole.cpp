/*
 * Copies the gem flags from the inside slots to the outside slots in each frame, straight or
 * reversed depending on the mirror. The inside is the source, except in the frame the mirror
 * changes, when the inside is first rebuilt from what the outside shows.
 */
#include "minigames/mouse_hole.h"

#include <string>

namespace vostrel {

namespace {
SceneObject* slot(const std::vector<Ref<SceneObject>>& gems, int i) {
    return size_t(i) < gems.size() ? gems[size_t(i)].get() : nullptr;
}
// A slot the scene data left out reads as empty and takes nothing.
bool shown(const std::vector<Ref<SceneObject>>& gems, int i) {
    const SceneObject* gem = slot(gems, i);
    return gem && gem->activeSelf();
}
void show(const std::vector<Ref<SceneObject>>& gems, int i, bool on) {
    if (SceneObject* gem = slot(gems, i)) gem->setActive(on);
}
}  // namespace

void MouseHole::declareSettings(SettingsDecl<MouseHole>& d) {
    d.add("inHoleGem", &MouseHole::inHoleGem, "the gem looks inside the hole; the first four are the slots");
    d.add("outHoleGem", &MouseHole::outHoleGem, "the gem looks outside the hole; the first four are the slots");
    d.add("topMirror", &MouseHole::topMirror, Need::Required,
          "the mirror; while it is active the outside shows the inside in reverse order");
}

void MouseHole::checkContent(const MouseHole& hole, ContentCheck& check) {
    auto four = [&](const char* setting, const std::vector<Ref<SceneObject>>& gems) {
        if (gems.size() < size_t(Slots)) {
            check.fault(setting, "needs four gem slots, has " + std::to_string(gems.size()));
            return;
        }
        for (int i = 0; i < Slots; ++i)
            if (!gems[size_t(i)]) check.fault(setting, "slot " + std::to_string(i) + " names no object");
    };
    four("inHoleGem", hole.inHoleGem);
    four("outHoleGem", hole.outHoleGem);
}

void MouseHole::firstFrame() {
    // Both flags start equal, so a mirror already active at the start is not taken for a change
    // and the inside gems stay as they are.
    topMirrorSelected = prevTopMirrorSelected = topMirror && topMirror->activeSelf();
}

void MouseHole::everyFrame() {
    topMirrorSelected = topMirror && topMirror->activeSelf();
    if (topMirrorSelected != prevTopMirrorSelected) {
        bool outside[Slots];
        // Uses the new mirror state. With outside 1,0,0,0 and the mirror just placed, slot 3 reads
        // outside 0, so the inside becomes 0,0,0,1; the copy below reverses that to 1,0,0,0 and
        // the outside looks unchanged.
        for (int i = 0; i < Slots; ++i) outside[i] = shown(outHoleGem, mirrored(i));
        for (int i = 0; i < Slots; ++i) show(inHoleGem, i, outside[i]);
    }
    bool inside[Slots];
    for (int i = 0; i < Slots; ++i) inside[i] = shown(inHoleGem, mirrored(i));
    for (int i = 0; i < Slots; ++i) show(outHoleGem, i, inside[i]);
    prevTopMirrorSelected = topMirrorSelected;
}

}  // namespace vostrel
