/*
 * Compares the selected item with the one a clickable needs, names its click event and switches
 * its two object lists. The selection is read at the moment of asking, through a function kept in
 * the engine's run state.
 */
#include "core/click_toggles.h"

#include <memory>

#include "core/analytics.h"
#include "platform/engine.h"

namespace vostrel {

ItemSelection& itemSelection(Engine& engine) { return engine.runState().getOrCreate<ItemSelection>(); }

bool wasNamed(const Ref<SceneObject>& ref) {
    // An expired weak pointer still orders apart from one that never had a target, whereas
    // expired() is true for both.
    const std::weak_ptr<SceneObject> empty;
    return ref.weak().owner_before(empty) || empty.owner_before(ref.weak());
}

bool selectionMatches(Engine& engine, const Ref<SceneObject>& withItem) {
    if (wasNamed(withItem) && !withItem) return false;
    const auto& read = itemSelection(engine).Selected;
    const Ref<SceneObject> selected = read ? read() : Ref<SceneObject>();
    return selected == withItem;
}

TapAnswer itemGuardAnswer(Engine& engine, const Ref<SceneObject>& withItem, bool otherGuardsPass) {
    if (!otherGuardsPass || !selectionMatches(engine, withItem)) return TapAnswer::Ignores;
    return withItem ? TapAnswer::UsesItem : TapAnswer::Acts;
}

std::string clickEventName(const SceneObject& clicked, const Ref<SceneObject>& withItem) {
    std::string name = "Game:Click:" + Analytics::GetAnalyticsName(clicked);
    if (const SceneObject* item = withItem.get()) name += "-with-" + item->name();
    return name;
}

// Disabling runs first, so an object named in both lists ends up active. Entries without a living
// object are skipped.
void toggleLists(const std::vector<Ref<SceneObject>>& toDisable,
                 const std::vector<Ref<SceneObject>>& toEnable) {
    for (const auto& entry : toDisable)
        if (SceneObject* o = entry.get()) o->setActive(false);
    for (const auto& entry : toEnable)
        if (SceneObject* o = entry.get()) o->setActive(true);
}

}  // namespace vostrel
