#include "platform/routine.h"

#include <exception>
#include <string>

#include "platform/log.h"
#include "platform/tween.h"

namespace vostrel {

void Routine::promise_type::unhandled_exception() {
    // The routine ends here (it goes to its final suspend); the game goes on.
    try {
        throw;
    } catch (const std::exception& e) {
        logError(std::string("a routine stopped on an error: ") + e.what());
    } catch (...) {
        logError("a routine stopped on an unknown error");
    }
}

Wait tweenDone(const Ref<Tween>& tween) {
    return until([tween] {
        Tween* t = tween.get();
        return t == nullptr || !t->isActive();
    });
}

}  // namespace vostrel
