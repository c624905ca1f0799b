#pragma once
// The spine's game scene with a hint room added:
//
//   CameraRig / HintButton (HintButton, in view of the rig), Back (BackButton)
//   Rooms / Kitchen / Drawer (reveals a coin), Shelf (reveals a coin),
//                     CellarOpen, AtticOpen, RoofOpen, GardenOpen (the stages' conditions)
//         / Hall
//         / HintRoom (Room) / Hints, Coins, Found, BuyCaption (text labels)
//                           / BuyButton (BuyHintBtn)
//   HintsManager (HintsSystem)
//
// Four stages, Cellar (3 hints), Attic (2), Roof (1) and Garden (2); each is
// complete once its condition object is active. Every condition starts off.
//
// The templates "CoinPrize" (a coin whose animation loop lasts kCoinLoop) and
// "Sparkle" (a plain sprite that stays) are registered with the engine.
#include <string>
#include <vector>

#include "hints/buy_hint_btn.h"
#include "hints/hint_button.h"
#include "hints/coin_prize.h"
#include "hints/hints_system.h"
#include "interaction/frames_animator.h"
#include "rooms/navigation_back_button.h"
#include "tests/interaction/spine_scene.h"

namespace vostrel::hints_test {

using namespace spine_test;

inline constexpr Vec3 kHintRoomAt{400, 0, 0};
inline constexpr Vec3 kHintButtonAt{50, 25, 0};  // local to the rig
inline constexpr int kTotalCoins = 12;
inline constexpr float kCoinFps = 8;
inline constexpr int kCoinFrames = 4;
inline constexpr double kCoinLoop = kCoinFrames / kCoinFps;  // 0.5 s

struct StageSetup {
    const char* name;
    std::vector<std::string> hints;
    const char* condition;
};

inline const std::vector<StageSetup>& stageSetups() {
    static const std::vector<StageSetup> setups{
        {"Cellar", {"Look under the rug.", "The key is\\nin the drawer.", "Use <b>the key</b>."}, "CellarOpen"},
        {"Attic", {"Climb.", "Pull the cord."}, "AtticOpen"},
        {"Roof", {"Mind the gap."}, "RoofOpen"},
        {"Garden", {"Water the flower.", "Dig."}, "GardenOpen"},
    };
    return setups;
}

inline Picture testPicture(const std::string& name) {
    auto data = std::make_shared<PictureData>();
    data->name = name;
    return data;
}

inline TextLabel& label(Scene& s, const std::string& name, SceneObject& parent) {
    return s.createObject(name, &parent).addTextLabel();
}

// `withStart` adds a room named "Start" in front of the kitchen.
inline void buildHintRoom(Scene& s, bool withStart = false) {
    SceneObject& rooms = *s.findByPath("Rooms");
    SceneObject& kitchen = *s.findByPath("Rooms/Kitchen");
    if (withStart) {
        Room& start = addRoom(s, rooms, "Start", {-200, 0, 0});
        start.object().setSiblingIndex(0);
    }
    Room& hintRoom = addRoom(s, rooms, "HintRoom", kHintRoomAt);
    hintRoom._isCogButtonHidden = true;  // the hint room offers the back button

    auto& drawer = clickable(s, "Drawer", &kitchen, {-20, 0, 0}).addScript<ToggleObjectsOnClick>();
    drawer.isRevealingCoin = true;
    auto& shelf = clickable(s, "Shelf", &kitchen, {-20, 20, 0}).addScript<ToggleObjectsOnClick>();
    shelf.isRevealingCoin = true;

    HintsSystem& hints = s.createObject("HintsManager").addScript<HintsSystem>();
    for (const StageSetup& setup : stageSetups()) {
        SceneObject& condition = s.createObject(setup.condition, &kitchen);
        condition.setActive(false);
        HintStage stage;
        stage.Name = setup.name;
        stage.Hints = setup.hints;
        stage.CompleteConditions.Object = ref(&condition);
        stage.CompleteConditions.IsActive = true;
        hints.hintStages.push_back(stage);
    }
    SceneObject& room = hintRoom.object();
    hints.hintsTxt = refTo(&label(s, "Hints", room));
    hints.availableCoinsTxt = refTo(&label(s, "Coins", room));
    hints.foundCoinsTxt = refTo(&label(s, "Found", room));
    hints.buyHintTxt = refTo(&label(s, "BuyCaption", room));
    hints.totalCoinsInGame = kTotalCoins;
    hints.ReturnTo = "Hall";  // replaced by the stored value

    SceneObject& buy = clickable(s, "BuyButton", &room, {0, -20, 0});
    BuyHintBtn& buyButton = buy.addScript<BuyHintBtn>();
    buyButton.upSprite = testPicture("up.png");
    buyButton.downSprite = testPicture("down.png");
    buyButton.hintBuySound = testClip("buy");
    hints.buyHintBtn = ref(&buy);

    SceneObject& button = clickable(s, "HintButton", s.findByPath("CameraRig"), kHintButtonAt);
    button.addScript<HintButton>().hintsRoom = ref(&room);
    clickable(s, "Back", s.findByPath("CameraRig"), {-50, 25, 0}).addScript<BackButton>().hintsRoom =
        refTo(&hintRoom);
}

// The coin's and the sparkle's templates, as the content's resources hold them.
inline void registerCoinTemplates(Engine& engine) {
    engine.registerTemplate(CoinPrize::TemplateName, [](Scene& s, SceneObject* parent) {
        SceneObject& coin = s.createObject("CoinPrize", parent);
        coin.addSprite().picture = testPicture("coin.png");
        FramesAnimator& animator = coin.addScript<FramesAnimator>();
        animator.framesAnimation.FPS = kCoinFps;
        for (int i = 0; i < kCoinFrames; ++i)
            animator.framesAnimation.frames.push_back(testPicture("coin" + std::to_string(i) + ".png"));
        animator.oneTime = true;
        animator.setEnabled(false);
        CoinPrize& prize = coin.addScript<CoinPrize>();
        prize.framesAnimator = refTo(&animator);
        prize.sparkle = "Sparkle";
        return &coin;
    });
    engine.registerTemplate("Sparkle", [](Scene& s, SceneObject* parent) {
        SceneObject& sparkle = s.createObject("Sparkle", parent);
        sparkle.addSprite();
        return &sparkle;
    });
}

class HintsTest : public SpineTest {
public:
    void loadHints(bool withStart = false, std::function<void(Scene&)> extra = {}) {
        registerCoinTemplates(engine());
        loadSpine([withStart, extra](Scene& s) {
            buildHintRoom(s, withStart);
            if (extra) extra(s);
        });
    }
    HintsSystem& hints() { return *HintsSystem::Instance(engine()); }
    HintButton& hintButton() { return *at("CameraRig/HintButton").getScript<HintButton>(); }
    std::string text(std::string_view path) { return at(path).textLabel()->text; }
    std::string currentRoom() { return camera().CurrentRoomName(); }
    // Jumps the camera to a room as a door would.
    void jumpTo(std::string_view room) {
        camera().MoveToRoomImmediately(&at("Rooms/" + std::string(room)));
        step();
    }
    void completeStage(std::string_view condition) {
        at("Rooms/Kitchen/" + std::string(condition)).setActive(true);
        step();
    }
    // A new run on the same store, back in the game scene.
    void restartGame() {
        restart();
        registerCoinTemplates(engine());
        switchTo("Game");
    }
    // Coins straight into the system, as if found earlier.
    void giveCoins(int coins) {
        for (int i = 0; i < coins; ++i) hints().CoinCollected();
        step();
    }
};

}  // namespace vostrel::hints_test
