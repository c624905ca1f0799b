#pragma once
// How a click toggle shows the coin it reveals. The coin prize lives with the
// hint system, above this folder; its ShowAt is installed here when the hint
// system's managers register. The hook lives in the engine's run state, so
// every new engine starts without one.
#include <functional>

#include "platform/engine.h"

namespace vostrel {

class SceneObject;

struct CoinReveal {
    // Shows a found coin at the object's world position; the coin flies to
    // the hint button and counts when it lands.
    std::function<void(SceneObject&)> ShowAt;
};

inline CoinReveal& coinReveal(Engine& engine) {
    return engine.runState().getOrCreate<CoinReveal>();
}

}  // namespace vostrel
