// Routines: starting them, the frame's passes that resume them, stopping
// and finishing them.
#include "platform/engine_internal.h"

#include <limits>

namespace vostrel {

void Engine::Impl::resume(RoutineEntry& e) {
    e.running = true;
    e.handle.resume();
    e.running = false;
    if (e.handle.done() || e.stopRequested) {
        finish(e);
        return;
    }
    WaitSpec& wait = e.handle.promise().wait;
    e.kind = wait.kind;
    e.resumeAt = engine.time_ + wait.seconds;
    constexpr double kNever = std::numeric_limits<double>::infinity();
    wakeAt[e.slot] = e.kind == WaitSpec::Kind::Seconds      ? e.resumeAt
                     : e.kind == WaitSpec::Kind::EndOfFrame ? kNever
                                                            : -kNever;
    if (e.kind == WaitSpec::Kind::EndOfFrame) anyEndOfFrameWait = true;
    e.done = std::move(wait.done);
    wait.done = nullptr;
    e.beganFrame = engine.frame_;
    e.stamp = ++waitStamp;
}

void Engine::Impl::finish(RoutineEntry& e) {
    // Destroying the frame runs the routine's destructors, which may
    // start or stop routines themselves: the entry is dead first.
    Routine::Handle h = std::exchange(e.handle, {});
    if (h) ++finishedRoutines;
    wakeAt[e.slot] = std::numeric_limits<double>::infinity();
    if (e.owner) std::erase(e.owner->routineEntries_, &e);
    e.owner = nullptr;
    e.done = nullptr;
    if (h) h.destroy();
}

void Engine::Impl::stopRoutines(const ObjectScript& owner) {
    if (owner.routineEntries_.empty()) return;
    // A copy: finishing one may start or stop others of the same script.
    // Entries are freed only by compactRoutines, never in here.
    const std::vector<RoutineEntry*> entries = owner.routineEntries_;
    for (RoutineEntry* e : entries) {
        if (e->owner != &owner || !e->handle) continue;
        if (e->running)
            e->stopRequested = true;  // destroyed at its next wait, without resuming
        else
            finish(*e);
    }
}

void Engine::Impl::compactRoutines() {
    // Most frames finish no routine: nothing to walk then.
    if (finishedRoutines == 0) return;
    finishedRoutines = 0;
    size_t kept = 0;
    for (size_t i = 0; i < routines.size(); ++i) {
        if (!routines[i]->handle && !routines[i]->running) continue;
        if (kept != i) {
            routines[kept] = std::move(routines[i]);
            wakeAt[kept] = wakeAt[i];
        }
        routines[kept]->slot = kept;
        ++kept;
    }
    routines.resize(kept);
    wakeAt.resize(kept);
}

bool Engine::Impl::due(RoutineEntry& e) {
    switch (e.kind) {
        case WaitSpec::Kind::NextFrame:
            return true;
        case WaitSpec::Kind::Seconds:
            return engine.time_ + kEngineTimeSlack >= e.resumeAt;
        case WaitSpec::Kind::Until:
            if (!e.done) return true;
            try {
                return e.done();
            } catch (const std::exception& ex) {
                logError(describe(*e.owner) + ": a routine's wait condition failed: " + ex.what());
                return true;
            }
        case WaitSpec::Kind::EndOfFrame:
            return false;
    }
    return false;
}

void Engine::Impl::resumeRoutines() {
    // Routines started during this pass begin their waits now and are
    // first looked at next frame.
    const size_t count = routines.size();
    const double now = engine.time_ + kEngineTimeSlack;
    for (size_t i = 0; i < count; ++i) {
        if (wakeAt[i] > now) continue;  // not due: a wait of seconds still running, or finished
        RoutineEntry* e = routines[i].get();
        if (!e->handle || e->running || e->kind == WaitSpec::Kind::EndOfFrame) continue;
        if (e->beganFrame >= engine.frame_) continue;
        if (!due(*e) || !e->handle) continue;  // the test itself may stop it
        resume(*e);
    }
    compactRoutines();
}

void Engine::Impl::resumeEndOfFrame() {
    // Most frames have no routine waiting for their end.
    if (!anyEndOfFrameWait) return;
    anyEndOfFrameWait = false;  // raised again by every such wait that is left or begins
    const uint64_t passStamp = waitStamp;
    const size_t count = routines.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineEntry* e = routines[i].get();
        if (!e->handle || e->kind != WaitSpec::Kind::EndOfFrame) continue;
        if (e->running || e->stamp > passStamp) {
            anyEndOfFrameWait = true;
            continue;
        }
        resume(*e);
    }
    compactRoutines();
}

void Engine::Impl::destroyAllRoutines() {
    for (size_t i = 0; i < routines.size(); ++i) {
        RoutineEntry& e = *routines[i];
        if (e.running)
            e.stopRequested = true;
        else if (e.handle)
            finish(e);
    }
    compactRoutines();
}
void Engine::startRoutine(ObjectScript& owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return;
    if (owner.removed_ || !owner.object_ || !owner.object_->activeInHierarchy()) {
        logWarning(Impl::describe(owner) + ": a routine was not started because the script's object is not active");
        h.destroy();
        return;
    }
    impl_->routines.push_back(std::make_unique<RoutineEntry>());
    impl_->wakeAt.push_back(-std::numeric_limits<double>::infinity());
    RoutineEntry& e = *impl_->routines.back();
    e.slot = impl_->routines.size() - 1;
    e.owner = &owner;
    e.handle = h;
    owner.routineEntries_.push_back(&e);
    impl_->resume(e);
}

void Engine::stopRoutines(const ObjectScript& owner) { impl_->stopRoutines(owner); }

size_t Engine::routineCount() const {
    size_t n = 0;
    for (const auto& e : impl_->routines)
        if (e->handle) ++n;
    return n;
}

std::vector<Engine::RoutineWait> Engine::routineWaits() const {
    std::vector<RoutineWait> waits;
    for (const auto& e : impl_->routines)
        if (e->handle) waits.push_back(RoutineWait{e->owner, e->kind, e->resumeAt});
    return waits;
}

}  // namespace vostrel
