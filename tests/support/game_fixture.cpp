/*
 * Drives an engine by hand so that a test decides when each frame runs and with what input.
 * Construction redirects the log and builds a first engine; scenes are then registered, requested
 * and stepped. Both kinds of restart end in the same rebuild, which copies the stored values,
 * drops the old engine and registers the kept scenes on a new one. References to the old engine,
 * its scene or its recorders do not outlive that.
 */
#include "tests/support/game_fixture.h"

#include "platform/scene_object.h"

namespace vostrel {

GameFixture::GameFixture() {
    previousSink_ = setLogSink([this](LogLevel level, std::string_view message) {
        if (level == LogLevel::Warning) warnings.emplace_back(message);
        if (level == LogLevel::Error) errors.emplace_back(message);
    });
    config.seed = 1;
    makeEngine(std::make_unique<WriteLogStore>());
}

GameFixture::~GameFixture() {
    // The engine goes first, while the sink still records what its teardown logs. The sink
    // captures this fixture, so it must be replaced before the members are destroyed.
    engine_.reset();
    setLogSink(previousSink_);
}

void GameFixture::makeEngine(std::unique_ptr<WriteLogStore> store) {
    engine_ = std::make_unique<Engine>(config, std::move(store));
    recorders_ = installRecorders(*engine_);
    sounds_ = std::make_shared<SoundRecorder>();
    engine_->services().set<AudioOutput>(sounds_);
    engine_->services().set<SoundRecorder>(sounds_);
    // Empty on the constructor's call; on a restart it holds each scene added so far, in order,
    // since a new engine has none registered.
    for (const auto& [name, builder] : scenes_)
        engine_->registerScene(name, [build = builder](Scene& s) {
            build(s);
            return true;
        });
}

void GameFixture::addScene(const std::string& name, std::function<void(Scene&)> build) {
    scenes_.emplace_back(name, build);
    engine_->registerScene(name, [build](Scene& s) {
        build(s);
        return true;
    });
}

void GameFixture::loadGame(std::function<void(Scene&)> build, const std::string& name) {
    addScene(name, std::move(build));
    switchTo(name);
}

void GameFixture::switchTo(const std::string& name) {
    engine_->loadScene(name);
    step();
}

void GameFixture::step(int frames, double dt) {
    for (int i = 0; i < frames; ++i) engine_->step(dt, InputState{});
}

void GameFixture::runFor(double seconds) {
    // The tiny margin absorbs rounding: a sum of frame times landing just under the target would
    // otherwise cost one extra frame.
    const double end = engine_->time() + seconds - 1e-9;
    while (engine_->time() < end) step();
}

void GameFixture::tapAt(Vec2 pixel) {
    InputState press;
    press.pointerPressed = true;
    press.pointerHeld = true;
    press.pointerPosition = pixel;
    engine_->step(kFrame, press);
    InputState release;
    release.pointerReleased = true;
    release.pointerPosition = pixel;
    engine_->step(kFrame, release);
}

void GameFixture::tap(const SceneObject& object) {
    Vec3 centre = object.position();
    if (const ClickArea* area = object.clickArea()) {
        const Vec3 scale = object.worldScale();
        // The offset is in the object's own units, so an x offset of 2 at world scale 3 moves the
        // tap by 6.
        centre = centre + Vec3{area->offset.x * scale.x, area->offset.y * scale.y, 0};
    }
    tapAt(engine_->worldToScreen(centre));
}

void GameFixture::pressBack() {
    InputState input;
    input.keysDown.push_back("Escape");
    engine_->step(kFrame, input);
}

SceneObject* GameFixture::find(std::string_view path) const {
    Scene* s = engine_->scene();
    return s ? s->findByPath(path) : nullptr;
}

void GameFixture::restart() {
    engine_->shutdown();
    startOverStoredValues();
}

void GameFixture::killAndRestart() { startOverStoredValues(); }

void GameFixture::startOverStoredValues() {
    // Taken before the old run goes, so nothing it does as it goes away
    // reaches the new one.
    auto next = std::make_unique<WriteLogStore>();
    for (const auto& [key, value] : engine_->store().values()) {
        if (auto* i = std::get_if<int>(&value)) next->setInt(key, *i);
        else if (auto* f = std::get_if<float>(&value)) next->setFloat(key, *f);
        else next->setString(key, std::get<std::string>(value));
    }
    // Flushing records the copied keys as written; clearing afterwards leaves only the new run's
    // writes to be seen.
    next->flush();
    next->clearWrites();
    // Without this, makeEngine would construct the new engine while the old one still existed.
    engine_.reset();
    makeEngine(std::move(next));
}

}  // namespace vostrel
