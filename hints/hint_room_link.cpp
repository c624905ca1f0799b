/*
 * Fills the hint room passage and the coin reveal with callbacks that hold just the engine pointer
 * and look the managers up anew on each call.
 */
#include "hints/hint_room_link.h"

#include "hints/coin_prize.h"
#include "hints/hint_button.h"
#include "hints/hints_system.h"
#include "interaction/coin_reveal.h"
#include "platform/engine.h"
#include "rooms/hint_room_passage.h"

namespace vostrel {

void connectHintRoom(Engine& engine) {
    // The hooks live in the engine's own run state, so the engine outlives them.
    Engine* e = &engine;
    HintRoomPassage& passage = hintRoomPassage(engine);
    // Without a hint button this reads as false, so callers need no check of their own.
    passage.GoingToHints = [e] {
        const HintButton* button = HintButton::Instance(*e);
        return button && button->GoingToHints;
    };
    passage.BackFromHints = [e] {
        const HintsSystem* hints = HintsSystem::Instance(*e);
        return hints && hints->BackFromHints;
    };
    // Does nothing while there is no hint system.
    passage.Return = [e] {
        if (HintsSystem* hints = HintsSystem::Instance(*e)) hints->Return();
    };
    coinReveal(engine).ShowAt = [e](SceneObject& t) { CoinPrize::ShowAt(*e, t); };
}

}  // namespace vostrel
