#pragma once
// The share buttons: each writes a picture into the data folder, waits for
// the file and hands it with a short text to the share sheet.
//  - ShareBtn shares a prepared picture (the whole picture behind a sprite).
//  - ShareScoreButton shares a capture of the screen, taken with two objects
//    hidden and two shown (the logo among them), and puts them back after.
// The picture file is deleted before each new one is made, so a share never
// hands over an earlier picture.
#include <filesystem>
#include <functional>
#include <string>

#include "platform/media.h"
#include "platform/object_script.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/scene_data/script_registry.h"
#include "platform/scene_object.h"
#include "presentation/dialog_texts.h"

namespace vostrel {

class Engine;

// Shared by the share buttons and the end-game share counter.
namespace share {

inline constexpr const char* kDefaultFileName = "screenshot.png";
inline constexpr double kFilePoll = 0.05;

// The picture file's path in the data folder; empty (reported) for a name
// that would leave the folder.
std::filesystem::path picturePath(Engine& engine, const std::string& fileName);
// Deletes a picture left from an earlier share; false (reported) when it
// stays.
bool removeOldPicture(const std::filesystem::path& path);
// Writes the whole picture as PNG to `path` at once; false (reported, naming
// `who`) when there is nothing to write with or the write failed.
bool writePicture(Engine& engine, const Picture& picture, const std::filesystem::path& path,
                  const std::string& who);
// Hands the file and the text to the share sheet. `textId`: the string
// table's id (no "@") of the words the text begins with, when it does.
void send(Engine& engine, const std::string& text, const std::filesystem::path& path, const char* textId = nullptr);
// Whether the picture file is there yet.
bool pictureExists(const std::filesystem::path& path);
// Polls for the file every 0.05 s for as long as its script's object stays
// active, then shares it.
Routine waitAndShare(Engine& engine, std::filesystem::path path, std::string text, const char* textId = nullptr);
// The click's event: the active scene's name followed by ":Share".
void sendShareEvent(Engine& engine);
// A build setting (an address), or "" (reported, naming `who`) when it is not set.
std::string settingFor(Engine& engine, const char* name, const std::string& who);
// A share button is pressed: its object needs a click area.
void checkClickable(const SceneObject& button, ContentCheck& check);

}  // namespace share

class ShareBtn : public ObjectScript {
public:
    static inline const char* const kText = dialog_text::kShareGame;

    Picture SpriteToShare;
    std::string ScreenshotName = share::kDefaultFileName;

    static void declareSettings(SettingsDecl<ShareBtn>& d);
    static void checkContent(const ShareBtn& button, ContentCheck& check) {
        share::checkClickable(button.object(), check);
    }
    void clicked() override;
    // Writes SpriteToShare to the picture file and shares it with `text`
    // (which begins with the words of `textId`, when given).
    void ShareScreenshotWithText(const std::string& text, const char* textId = nullptr);
};

class ShareScoreButton : public ObjectScript {
public:
    static inline const char* const kText = dialog_text::kShareScore;
    // A capture that has not shown up by then is given up, and the scene is
    // put back as it was.
    static constexpr double kCaptureLimit = 10;

    std::string ScreenshotName = share::kDefaultFileName;
    Ref<SceneObject> _lakeLadyHandToHide;
    Ref<SceneObject> _HookToHide;
    Ref<SceneObject> _HoleCoverToShow;
    Ref<SceneObject> _LogoToShow;

    static void declareSettings(SettingsDecl<ShareScoreButton>& d);
    static void checkContent(const ShareScoreButton& button, ContentCheck& check) {
        share::checkClickable(button.object(), check);
    }
    void clicked() override;
    // Swaps the capture objects, captures the screen into the picture file
    // at the end of this frame and shares it with `text`. The objects are
    // swapped back once the share sheet has it, or when the share is given
    // up (the button deactivated, no capture in time).
    void ShareScreenshotWithText(const std::string& text, const char* textId = nullptr);

private:
    void swapForCapture(bool prepared);
    Routine shareCapture(std::filesystem::path path, std::string text, const char* textId);
};

}  // namespace vostrel
