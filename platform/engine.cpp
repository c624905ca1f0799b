// The frame: the engine's construction, its step in six parts, shutting
// down, and the settings and data files it answers for.
#include "platform/engine.h"

#include <string>

#include "platform/engine_internal.h"
#include "platform/log.h"

namespace vostrel {

Engine::Engine(EngineConfig config, std::unique_ptr<PreferenceStore> store)
    : impl_(std::make_unique<Impl>(*this)),
      config_(std::move(config)),
      random_(config_.seed),
      tweens_(std::make_unique<TweenManager>(random_)),
      store_(store ? std::move(store) : std::make_unique<PreferenceStore>()) {
    // The open scene's labels follow a change of language before any other
    // listener (a script composing a text of its own) is told.
    texts_.subscribe([this] {
        if (Scene* s = scene())
            for (const auto& root : s->roots()) rereadTexts(*root);
    });
}

void Engine::rereadTexts(SceneObject& root) {
    if (TextLabel* label = root.textLabel(); label && !label->textId.empty()) label->text = texts_.get(label->textId);
    for (const auto& child : root.children()) rereadTexts(*child);
}

Engine::~Engine() {
    impl_->inStep = false;
    shutdown();
}

void Engine::step(double dt, const InputState& input) {
    if (impl_->inStep) {
        logError("Engine::step was called from inside a frame; ignored");
        return;
    }
    impl_->inStep = true;
    if (!(dt >= 0)) dt = 0;  // negative or not a number
    ++frame_;
    dt_ = dt;
    time_ += dt;
    input_ = input;
    touchPresses_.apply(time_, input_);

    // 1. scene change
    if (impl_->pendingScene) impl_->loadPending();

    // 2. UI placement, contacts, the click
    if (impl_->scene) {
        impl_->refreshCache();
        impl_->placeUiLayers();
        impl_->reportContacts();
        impl_->refreshCache();
        keys_.apply(*this, input_);
        hotspots_.apply(*this, input_);
        impl_->dispatchClick();
    }

    // 3. first frames, every frame, tweens
    impl_->refreshCache();
    {
        // A copy: the steps may add scripts (they start next frame) or
        // change the tree, which rebuilds the lists.
        const auto list = impl_->everyFrame;
        for (ObjectScript* s : list) {
            if (s->firstFrameDone_ || !s->created_ || !s->isActiveAndEnabled()) continue;
            s->firstFrameDone_ = true;
            Impl::guarded(*s, "firstFrame", [&] { s->firstFrame(); });
        }
        for (ObjectScript* s : list) {
            if (s->noEveryFrame_ || !s->firstFrameDone_ || !s->isActiveAndEnabled()) continue;
            Impl::guarded(*s, "everyFrame", [&] { s->everyFrame(); });
        }
        impl_->prune(impl_->everyFrame, &ObjectScript::noEveryFrame_);
    }
    tweens_->advance(dt);

    // 4. routines
    impl_->resumeRoutines();

    // 5. after every frame
    impl_->refreshCache();
    {
        const auto list = impl_->afterEveryFrame;
        for (ObjectScript* s : list) {
            if (s->noAfterEveryFrame_ || !s->firstFrameDone_ || !s->isActiveAndEnabled()) continue;
            Impl::guarded(*s, "afterEveryFrame", [&] { s->afterEveryFrame(); });
        }
        impl_->prune(impl_->afterEveryFrame, &ObjectScript::noAfterEveryFrame_);
    }

    // 6. end of frame
    impl_->resumeEndOfFrame();
    // Again after the camera may have moved this frame, so the frame is
    // drawn (and captured) with the UI on the camera, not one frame behind.
    if (impl_->scene) {
        impl_->refreshCache();
        impl_->placeUiLayers();
        keys_.follow(*this);
        hotspots_.follow(*this);
    }
    if (impl_->capture) {
        const std::filesystem::path file = std::move(*impl_->capture);
        impl_->capture.reset();
        if (!captureHandler_)
            logWarning("screen capture to '" + file.string() + "' skipped: this run has no screen to capture");
        else if (!captureHandler_(file))
            logWarning("screen capture to '" + file.string() + "' failed");
    }
    impl_->flushDestroyed();
    const bool stored = store_->flush();
    if (!stored && !impl_->storeFailing)
        logError("the preference store could not write; the values stay in memory and are written at the next flush");
    impl_->storeFailing = !stored;

    impl_->inStep = false;
    if (impl_->shutdownAfterStep) {
        impl_->shutdownAfterStep = false;
        shutdown();
    }
}

void Engine::shutdown() {
    if (impl_->inStep) {
        impl_->shutdownAfterStep = true;
        return;
    }
    impl_->pendingScene.reset();
    impl_->unloadScene();
    impl_->destroyAllRoutines();
    if (!store_->flush()) logError("the preference store could not write at exit");
}

std::string Engine::setting(std::string_view name) const {
    auto it = config_.settings.find(std::string(name));
    return it == config_.settings.end() ? std::string() : it->second;
}

std::optional<int> Engine::layerIndex(std::string_view layerName) const {
    for (size_t i = 0; i < config_.layers.size(); ++i)
        if (config_.layers[i] == layerName) return int(i);
    return std::nullopt;
}

const std::vector<SceneObject*>& Engine::audioSourceObjects() const {
    impl_->refreshCache();
    return impl_->audioObjects;
}

void Engine::requestCapture(std::filesystem::path file) {
    if (file.is_relative()) {
        file = dataPath(file.string());
        if (file.empty()) return;  // reported by dataPath
    }
    impl_->capture = std::move(file);
}

std::filesystem::path Engine::dataPath(std::string_view fileName) const {
    auto refuse = [&](const char* why) {
        logWarning("data file name '" + std::string(fileName) + "' refused: " + why);
        return std::filesystem::path();
    };
    if (fileName.empty()) return refuse("it is empty");
    if (fileName.find('\0') != std::string_view::npos) return refuse("it holds a NUL character");
    const std::filesystem::path name{std::string(fileName)};
    if (name.has_root_name() || name.has_root_directory()) return refuse("it is not relative to the data folder");
    const std::filesystem::path normal = name.lexically_normal();
    for (const auto& part : normal)
        if (part == "..") return refuse("it leaves the data folder");
    if (normal.empty() || normal == "." || !normal.has_filename()) return refuse("it names no file");
    return config_.dataDir / normal;
}

}  // namespace vostrel
