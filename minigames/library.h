#pragma once
// The library: the player changes the books with click toggles on the
// shelf's direct children. Once every target book has the same own flag (all
// shown or all hidden), the toggles go away, the books are shown pushed in
// and the objects that show the solved library are switched, over 1.5 s with
// the camera held.
#include <vector>

#include "platform/media.h"
#include "platform/object_script.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/scene_data/script_registry.h"
#include "platform/scene_object.h"

namespace vostrel {

class Library : public ObjectScript {
public:
    std::vector<Ref<SceneObject>> targetBooks;  // their own flags decide; at least one
    std::vector<Ref<SceneObject>> inBooks;      // shown: the books pushed in
    std::vector<Ref<SceneObject>> outBooks;     // hidden as the books go in
    std::vector<Ref<SceneObject>> toDisable;    // at the end
    std::vector<Ref<SceneObject>> toEnable;     // at the end, after toDisable
    SoundClip _riddleSolvedSound;
    SoundClip _bookInSound;
    SoundClip _libraryDownSound;
    // Slid at the end from where the shelf stands to its own place over
    // _slideTime s (its place is where a restored game finds it); none
    // slides when not given.
    Ref<SceneObject> slides;
    float _slideTime = 0.8f;

    // The two pauses of the finishing routine.
    static constexpr double StepTime = 0.75;

    static void declareSettings(SettingsDecl<Library>& d);
    static void checkContent(const Library& library, ContentCheck& check);

    void everyFrame() override;
    bool HasFinished() const { return _doneRoutineHappenedOneTime; }

private:
    Routine DoneRoutine();
    // Not saved: a library found solved when the scene starts again plays
    // its finish again.
    bool _doneRoutineHappenedOneTime = false;
};

}  // namespace vostrel
