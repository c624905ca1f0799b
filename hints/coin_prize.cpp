#include "hints/coin_prize.h"

#include "hints/hint_button.h"
#include "hints/hints_system.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/tween.h"
#include "rooms/camera_manager.h"

namespace vostrel {

namespace {
// The camera rig, where coins and sparkles ride; null without a camera.
SceneObject* rig(Engine& engine) {
    CameraManager* camera = CameraManager::Instance(engine);
    return camera ? &camera->object() : nullptr;
}
bool carriesCoin(const SceneObject& object) {
    if (object.getScript<CoinPrize>()) return true;
    for (const auto& child : object.children())
        if (carriesCoin(*child)) return true;
    return false;
}

void countCoin(Engine& engine) {
    // While the scene is being left the hint system's object is already on
    // its way out; it still takes the coin and writes its record.
    if (HintsSystem* hints = HintsSystem::LastRegistered(engine))
        hints->CoinCollected();
    else
        HintsSystem::CountCoinInStore(engine);
}
}  // namespace

void CoinPrize::declareSettings(SettingsDecl<CoinPrize>& d) {
    d.add("framesAnimator", &CoinPrize::framesAnimator,
          "the coin's animator, needed; switched off in the template, it plays one loop before the coin flies");
    d.add("sparkle", &CoinPrize::sparkle, "the template (in resources/) copied for each sparkle behind the coin; needed");
}

void CoinPrize::checkContent(const CoinPrize& coin, ContentCheck& check) {
    if (const FramesAnimator* animator = coin.framesAnimator.get()) {
        if (!animator->framesAnimation.playable())
            check.fault("framesAnimator",
                        "the coin's animation has no frames or a rate of 0, so the coin would never land");
        else if (!animator->object().sprite())
            check.fault("framesAnimator", "the coin's animator has no sprite to play on, so the coin would never land");
        else if (animator->isEnabled())
            check.fault("framesAnimator",
                        "the coin's animator must start switched off (\"enabled\": false): the coin starts it "
                        "once it has risen");
    } else {
        check.fault("framesAnimator", "the coin needs its animator");
    }
    if (coin.sparkle.empty())
        check.fault("sparkle", "the coin needs the template of its sparkles");
    else if (!check.hasTemplate(coin.sparkle))
        check.fault("sparkle", "there is no template \"" + coin.sparkle + "\" in resources/");
}

void CoinPrize::ShowAt(Engine& engine, SceneObject& t) {
    SceneObject* copy = engine.instantiate(TemplateName, t.position(), rig(engine));
    if (copy && carriesCoin(*copy)) return;
    // The tap has marked the coin found for good; a copy that cannot fly it
    // in must not lose it: it counts at once.
    logError("CoinPrize: the template \"" + std::string(TemplateName) + "\" " +
             (copy ? "carries no CoinPrize" : "could not be copied") + "; the coin found at '" + t.path() +
             "' is counted at once");
    countCoin(engine);
}

void CoinPrize::created() { owed_ = true; }

void CoinPrize::firstFrame() { startRoutine(Flight()); }

void CoinPrize::destroyed() {
    if (owed_) count();
}

void CoinPrize::count() {
    owed_ = false;
    countCoin(engine());
}

Routine CoinPrize::Flight() {
    startRoutine(Sparkles());
    SceneObject& coin = object();
    TweenManager& tweens = engine().tweens();

    Tween& rise = tweens.moveLocalAxis(coin, 1, coin.localPosition().y + RiseHeight, RiseTime);
    co_await tweenDone(refTo(&rise));

    if (FramesAnimator* animator = framesAnimator.get()) {
        animator->setEnabled(true);
        co_await waitOn(animator->WaitForLoopEnd());
    }

    // Into the button's spot: the coin's local position is on the rig, the
    // button's on its own parent, which the scene data keeps on the rig too.
    Vec3 target{};
    if (const HintButton* button = HintButton::Instance(engine())) {
        const Vec3 at = button->object().localPosition();
        target = {at.x, at.y, 0};
    }
    Tween& flight = tweens.moveLocal(coin, target, FlightTime);
    co_await tweenDone(refTo(&flight));

    if (HintButton* button = HintButton::Instance(engine())) button->Punch();
    count();
    coin.destroy();
}

Routine CoinPrize::Sparkles() {
    Engine& e = engine();
    while (true) {
        const float dx = e.random().range(-SparkleSpread, SparkleSpread);
        const float dy = e.random().range(-SparkleSpread, SparkleSpread);
        if (!e.instantiate(sparkle, object().position() + Vec3{dx, dy, 0}, rig(e))) {
            // Reported by the copy; once is enough.
            logError("CoinPrize on '" + object().name() + "': setting sparkle: no sparkles from \"" + sparkle + "\"");
            co_return;
        }
        co_await seconds(SparkleInterval);
    }
}

}  // namespace vostrel
