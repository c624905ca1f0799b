#pragma once
// A scratch content folder, a script registry and the loader's environment,
// for tests that build scene text straight into a scene.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine.h"
#include "platform/media.h"
#include "platform/scene_data/scene_loader.h"
#include "platform/scene_data/script_registry.h"

namespace vostrel::testing {

class SceneDataFixture : public ::testing::Test {
protected:
    // Makes a fresh folder named after `prefix` and the running test, writes
    // `files` (path inside the folder, content) into it and points the
    // loader's media at it.
    void makeContentFolder(const std::string& prefix,
                           const std::vector<std::pair<std::string, std::string>>& files) {
        const auto* unit = ::testing::UnitTest::GetInstance();
        dir_ = std::filesystem::temp_directory_path() /
               (prefix + std::to_string(unit->random_seed()) + "-" + unit->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        for (const auto& [path, content] : files) {
            std::filesystem::create_directories((dir_ / path).parent_path());
            std::ofstream(dir_ / path) << content;
        }
        env_.registry = &registry_;
        media_ = MediaCache(dir_, loader_);
        env_.media = &media_;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Parses `text` as the file `label` and builds it into `scene` without
    // starting it; returns every fault.
    std::vector<std::string> buildText(const std::string& text, Scene& scene, const std::string& label) {
        LoadContext ctx(label, env_);
        if (auto data = parseSceneText(text, ctx)) buildObjects(*data, scene, nullptr, ctx, false);
        return ctx.errors();
    }

    std::filesystem::path dir_;
    ScriptRegistry registry_;
    PlainMediaLoader loader_;
    MediaCache media_{std::filesystem::temp_directory_path(), loader_};
    LoadEnvironment env_;
    Engine engine_{EngineConfig{}};
};

}  // namespace vostrel::testing
