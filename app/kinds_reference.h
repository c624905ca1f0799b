#pragma once
// The authors' reference of script kinds, made from the registry itself:
// every kind that scene data can name, with each of its settings' name,
// form, default, need and meaning as the kind declares them.
#include <string>

namespace vostrel {

class ScriptRegistry;

// Plain text, for a terminal.
std::string kindsText(const ScriptRegistry& registry);
// Markdown, the form of docs/kinds.md.
std::string kindsMarkdown(const ScriptRegistry& registry);

}  // namespace vostrel
