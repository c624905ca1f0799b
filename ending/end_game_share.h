#pragma once
// The end-game share counter: the installation's share id, a share of a
// picture with a link that carries the id, and a poll of the share-count
// service that switches one of four lists of objects on as friends follow
// the link (0, 1, 2, or any other count).
#include <string>
#include <string_view>
#include <vector>

#include "platform/media.h"
#include "platform/object_script.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/scene_data/script_registry.h"
#include "platform/scene_object.h"
#include "presentation/dialog_texts.h"

namespace vostrel {

class Engine;
class Room;

class EndGameShare : public ObjectScript {
public:
    static constexpr const char* kShareIdKey = "EndGameShareId";
    static constexpr const char* kAlphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static constexpr int kShareIdLength = 10;
    static constexpr double kPollInterval = 5;
    static inline const char* const kText = dialog_text::kShareHelp;

    std::vector<Ref<SceneObject>> _0sharesEnable;
    std::vector<Ref<SceneObject>> _1sharesEnable;
    std::vector<Ref<SceneObject>> _2sharesEnable;
    std::vector<Ref<SceneObject>> _3sharesEnable;
    Picture SpriteToShare;
    std::string ScreenshotName = "screenshot.png";

    static void declareSettings(SettingsDecl<EndGameShare>& d);
    // The counter polls while the camera is in its room, so it must stand in one.
    static void checkContent(const EndGameShare& counter, ContentCheck& check);

    // Reads (or makes and stores) the share id, finds the room and starts
    // polling; once, before the first frame.
    void firstFrame() override;
    void clicked() override;
    // Writes SpriteToShare to the picture file and shares it with `text`.
    void ShareScreenshotWithText(const std::string& text, const char* textId = nullptr);

    const std::string& shareId() const { return _endGameShareId; }
    // The share text with the landing page's link for this id.
    std::string shareText() const;

    // The count an answer's body stands for: an optionally signed decimal
    // integer with white space around it; anything else is 0. Numbers too
    // large for an int read as the nearest one that fits.
    static int readCount(std::string_view body);
    // A new id from the engine's random numbers.
    static std::string newShareId(Engine& engine);

private:
    Routine poll();
    Routine countRequest();
    void applyCount(int count);

    std::string _endGameShareId;
    Ref<Room> _room;
    bool missingAddressReported_ = false;
};

}  // namespace vostrel
