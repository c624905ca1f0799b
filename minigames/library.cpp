/*
 * Polls the target books' own flags in everyFrame and, the first time they all agree, runs a timed
 * finish once. DoneRoutine takes the click toggles away, swaps the book lists between two pauses
 * under a camera lock, and only after releasing the lock switches the final objects, starts the
 * slide and saves.
 */
#include "minigames/library.h"

#include <string>

#include "core/analytics.h"
#include "core/sound_manager.h"
#include "core/state_saver.h"
#include "interaction/toggle_objects_on_click.h"
#include "minigames/camera_lock.h"
#include "minigames/puzzle_checks.h"
#include "platform/engine.h"

namespace vostrel {

void Library::declareSettings(SettingsDecl<Library>& d) {
    d.add("targetBooks", &Library::targetBooks, "the books whose own flags decide: solved when they all agree");
    d.add("inBooks", &Library::inBooks, "activated as the books slide in");
    d.add("outBooks", &Library::outBooks, "deactivated as the books slide in");
    d.add("toDisable", &Library::toDisable, "deactivated at the end");
    d.add("toEnable", &Library::toEnable, "activated at the end, after toDisable");
    d.add("_riddleSolvedSound", &Library::_riddleSolvedSound, "played when the books agree");
    d.add("_bookInSound", &Library::_bookInSound, "played as the books slide in, 0.75 s later");
    d.add("_libraryDownSound", &Library::_libraryDownSound, "played at the end, 1.5 s after the books agreed");
    d.add("slides", &Library::slides,
          "shown sliding at the end from where the shelf stands to its own place; none when not given");
    d.add("_slideTime", &Library::_slideTime, "seconds the slide takes; 0.8 when not given");
}

void Library::checkContent(const Library& library, ContentCheck& check) {
    if (library.targetBooks.empty()) check.fault("targetBooks", "the library needs at least one target book");
    everyEntrySet(check, "targetBooks", library.targetBooks);
    everyEntrySet(check, "inBooks", library.inBooks);
    everyEntrySet(check, "outBooks", library.outBooks);
    everyEntrySet(check, "toDisable", library.toDisable);
    everyEntrySet(check, "toEnable", library.toEnable);
    if (library._slideTime < 0) check.fault("_slideTime", "the slide's seconds must not be negative");
    // The finish takes the books' toggles from the shelf's direct children
    // only; toggles anywhere else would keep the solved books clickable.
    bool anyToggle = false;
    for (const auto& child : library.object().children())
        anyToggle = anyToggle || child->getScript<ToggleObjectsOnClick>() != nullptr;
    if (!anyToggle)
        check.fault("", "none of the shelf's direct children carries a ToggleObjectsOnClick, "
                        "so the books cannot be changed (their toggles belong on the shelf's children)");
}

void Library::everyFrame() {
    if (targetBooks.empty() || !targetBooks.front()) return;
    const bool first = targetBooks.front()->activeSelf();
    // Either common state solves it: shown, shown, shown passes and so does hidden, hidden,
    // hidden, while shown, shown, hidden returns. One unset entry keeps the puzzle unsolved.
    for (const auto& book : targetBooks)
        if (!book || book->activeSelf() != first) return;
    // The latch is set before the routine starts, so later frames, which still find the books
    // agreeing, cannot start a second finish. HasFinished() reads it too, and so turns true when
    // the finish begins, not when it ends.
    if (_doneRoutineHappenedOneTime) return;
    _doneRoutineHappenedOneTime = true;
    startRoutine(DoneRoutine());
}

Routine Library::DoneRoutine() {
    SoundManager::Play(engine(), _riddleSolvedSound);
    // Done before the first pause, so that these toggles cannot change the books while the finish
    // waits.
    for (const auto& child : object().children())
        if (auto* toggle = child->getScript<ToggleObjectsOnClick>()) child->removeScript(*toggle);
    {
        CameraLock lock(engine(), false);
        co_await seconds(StepTime);
        SoundManager::Play(engine(), _bookInSound);
        // The books pushed in are shown first, then the pulled-out ones go.
        for (const auto& book : inBooks)
            if (SceneObject* o = book.get()) o->setActive(true);
        // A book listed in both inBooks and outBooks ends up hidden, since this loop runs last.
        for (const auto& book : outBooks)
            if (SceneObject* o = book.get()) o->setActive(false);
        co_await seconds(StepTime);
        lock.release();
    }
    SoundManager::Play(engine(), _libraryDownSound);
    toggleLists(toDisable, toEnable);
    if (SceneObject* slid = slides.get()) {
        // Its place is its own; the slide only shows it getting there.
        const Vec3 place = slid->position();
        // The place was copied first because this move overwrites the position the slide must end
        // at. Routines resume after the tweens have advanced, so the slide first moves in the next
        // frame.
        slid->setPosition(object().position());
        engine().tweens().move(*slid, place, _slideTime).setEase(Ease::InOutSine);
    }
    Analytics::SendEvent(engine(), "Game:LibraryMiniGame:Finished");
    // Solved is kept before the player can walk away.
    StateSaver::ForceSave(engine());
}

}  // namespace vostrel
