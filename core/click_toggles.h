#pragma once
// What the clickables that toggle objects share, below the floors that have
// them (rooms/' doors, interaction/'s toggles, the minigames' pieces): the
// item they need compared with the selection, their click event and the
// switching of their two lists.
//
// The selection is the inventory bar's (interaction/), a floor above; the
// bar installs its reader here in the engine's run state when it becomes its
// scene's manager. A new engine starts without one, and while none is
// installed nothing is selected.
#include <functional>
#include <string>
#include <vector>

#include "platform/ref.h"
#include "platform/scene_object.h"

namespace vostrel {

class Engine;

struct ItemSelection {
    // The selected item; none when nothing is selected or there is no bar.
    std::function<Ref<SceneObject>()> Selected;
};
ItemSelection& itemSelection(Engine& engine);

// Shared by the clickables that demand an item: whether the selection is the
// item they need. None equals none and a destroyed object counts as none,
// but an item that was named and has since been destroyed can no longer be
// selected, so it never matches (not even an empty selection).
bool selectionMatches(Engine& engine, const Ref<SceneObject>& withItem);

// How a clickable would answer a tap at this moment. A refusal on the same
// object (RefuseOnClick) asks every other script of the object before they
// hear the tap, so it knows whether the tap does anything at all and whether
// the selected item is taken. Asking changes nothing.
enum class TapAnswer {
    Ignores,   // the tap would do nothing
    Acts,      // the tap would act, and leave the selected item alone
    UsesItem,  // the tap would act on the selected item
};
class AnswersTaps {
public:
    virtual TapAnswer answerToTap() const = 0;

protected:
    ~AnswersTaps() = default;
};
// What a motion or look of its own answers: it never takes a tap, so a
// refusal on a fire that flickers or a gull that bobs still speaks.
class IgnoresTaps : public AnswersTaps {
public:
    TapAnswer answerToTap() const override { return TapAnswer::Ignores; }

protected:
    ~IgnoresTaps() = default;
};
// The answer of a clickable that needs `withItem` (none: no item) and whose
// other guards say `otherGuardsPass`.
TapAnswer itemGuardAnswer(Engine& engine, const Ref<SceneObject>& withItem, bool otherGuardsPass);
// True for a reference that was given a target, whether or not the target
// still exists: an empty reference and one to a destroyed object differ here.
bool wasNamed(const Ref<SceneObject>& ref);
// The click event: "Game:Click:" and the analytics name of `clicked`, then
// "-with-" and the item's name when an item is needed.
std::string clickEventName(const SceneObject& clicked, const Ref<SceneObject>& withItem);
// Clears the own flag of each entry of toDisable, then sets each of toEnable.
void toggleLists(const std::vector<Ref<SceneObject>>& toDisable,
                 const std::vector<Ref<SceneObject>>& toEnable);

}  // namespace vostrel
