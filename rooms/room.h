#pragma once
// A room's top object carries a Room: where the back controls lead from here,
// whether they jump or glide there, which of the two navigation buttons the
// room offers, and the volumes to which some of the scene's audio sources
// fade when the room becomes current.
#include <vector>

#include "platform/object_script.h"
#include "platform/parts.h"
#include "platform/ref.h"
#include "platform/scene_data/script_registry.h"
#include "platform/scene_object.h"

namespace vostrel {

class Room : public ObjectScript {
public:
    // An audio source and the volume (0 to 1) it fades to when the room
    // becomes current.
    struct MusicSet {
        Ref<AudioSource> music;
        float volume = 1;
        static void declareFields(RecordDecl<MusicSet>& d) {
            d.add("music", &MusicSet::music, "an audio source of the scene");
            d.add("volume", &MusicSet::volume, "the volume, 0 to 1, it fades to when the room becomes current");
        }
    };

    // Where the back controls lead from this room; none where there is no way back.
    Ref<SceneObject> ReturnTo;
    // The back controls jump to ReturnTo instead of gliding.
    bool Instant = false;
    std::vector<MusicSet> musics;
    // false: the room offers the menu button and hides the back button; true: the opposite.
    bool _isCogButtonHidden = false;

    // The room becomes current: offers its navigation button and fades its
    // music sources (each source's running tweens are completed first).
    void Activate();
    // The room stops being current: the opposite buttons; volumes stay.
    void Disactivate();

    static void declareSettings(SettingsDecl<Room>& d) {
        d.add("ReturnTo", &Room::ReturnTo, "the room the back controls lead to from here; none: no way back");
        d.add("Instant", &Room::Instant, "the back controls jump to ReturnTo instead of gliding");
        d.add("musics", &Room::musics, "audio sources and the volume each fades to when this room becomes current");
        d.add("_isCogButtonHidden", &Room::_isCogButtonHidden,
              "false: the room shows the menu button and hides the back button; true: the opposite");
    }
};

}  // namespace vostrel
