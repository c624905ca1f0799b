// Fuzzing the scene loader: each input is the text of a scene file. It is
// checked as `vostrel check` does, and a scene that checks clean is built
// into a running game (the game's own content around it: settings,
// templates, pictures, sounds) and played for a few frames with a tap.
// Whatever the text, nothing may crash, leak or misbehave.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "core/game_scripts.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/media.h"
#include "platform/scene_data/content.h"
#include "platform/scene_data/scene_loader.h"
#include "platform/scene_data/script_registry.h"
#include "platform/services/recorders.h"

namespace {

using namespace vostrel;

struct Setup {
    ScriptRegistry registry;
    std::shared_ptr<Content> content;
    PlainMediaLoader media;
    std::unique_ptr<MediaCache> cache;
    LoadEnvironment env;

    Setup() {
        setLogSink([](LogLevel, std::string_view) {});
        registerGameScripts(registry);
        std::vector<std::string> faults;
        content = Content::read(std::filesystem::path(VOSTREL_SOURCE_DIR) / "content", faults);
        cache = std::make_unique<MediaCache>(content->dir(), media);
        env.registry = &registry;
        env.media = cache.get();
        env.layers = content->game().layers;
    }
};

Setup& setup() {
    static Setup s;
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Setup& s = setup();
    const std::string text(reinterpret_cast<const char*>(data), size);

    EngineConfig config;
    s.content->configure(config);
    config.seed = 1;
    auto engine = std::make_unique<Engine>(config);
    installRecorders(*engine);

    // As `vostrel check` does: into a scratch scene that never starts.
    std::shared_ptr<const nlohmann::json> parsed;
    bool clean = false;
    {
        Scene scratch(*engine, "Fuzz");
        LoadContext ctx("scenes/Fuzz.json", s.env);
        parsed = parseSceneText(text, ctx);
        if (parsed) buildObjects(*parsed, scratch, nullptr, ctx, false);
        clean = parsed && !ctx.failed();
    }
    if (!clean) return 0;

    // As the game does: a scene that starts, runs and is left.
    s.content->registerWith(*engine, s.registry, s.media);
    engine->registerScene("Fuzz", [&s, parsed](Scene& scene) {
        LoadContext ctx("scenes/Fuzz.json", s.env);
        buildObjects(*parsed, scene, nullptr, ctx, scene.started());
        return !ctx.failed();
    });
    engine->loadScene("Fuzz");
    InputState input;
    for (int frame = 0; frame < 4; ++frame) {
        input.pointerPosition = {640, 360};
        input.pointerPressed = frame == 1;
        input.pointerHeld = frame == 1;
        input.pointerReleased = frame == 2;
        engine->step(1.0 / 60.0, input);
    }
    engine->shutdown();
    return 0;
}
