#pragma once
// The lines of the authors' inspector (F3, then a right click on an object):
// its path, its own and effective active flags, its position, each script
// with its settings as the loader read them, and the flag the store keeps
// for it.
#include <string>
#include <vector>

namespace vostrel {

class Engine;
class SceneObject;
class ScriptRegistry;

std::vector<std::string> inspectorLines(Engine& engine, const SceneObject& object, const ScriptRegistry& registry);

}  // namespace vostrel
