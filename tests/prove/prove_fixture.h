#pragma once
// What the proof's tests share: the scripts their fixtures name besides the
// game's own (a lever kept only in memory, a dragged bolt, a burning fuse, an
// item taken into the hand, a drawer that jams), the fixtures' folders, and
// the proof run on a folder and its routes replayed.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/scene_data/script_registry.h"
#include "playtest/playtest.h"
#include "prove/prove.h"

namespace vostrel::testing {

// The game's kinds and the fixtures' own.
const ScriptRegistry& registry();

// The folder of a fixture under tests/fixtures/prove/.
std::filesystem::path fixture(const std::string& name);

ProveResult proveFolder(const std::filesystem::path& dir, const std::string& goal, unsigned jobs = 2,
                        size_t maxStates = 0, bool interrupts = false, bool full = false);

// A generated fixture's folder, of this process's own.
std::filesystem::path chainsDir(const std::string& name);

ProveResult proveFixture(const std::string& name, const std::string& goal, unsigned jobs = 2, size_t maxStates = 0,
                         bool interrupts = false);

// The labels of a route's actions ("tap Rooms/Hall/Door").
std::vector<std::string> labels(const ProveResult& r, const std::vector<int>& route);

// Replays a route written by the proof, headless, on a fresh store.
PlaytestResult replay(const std::string& name, const std::string& playtest);

}  // namespace vostrel::testing
