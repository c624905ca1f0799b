#pragma once
// The player's preferred locales, best first, as the system says them: SDL's
// list (the desktop's settings; navigator.languages in a browser), then the
// environment's LANGUAGE, LC_ALL, LC_MESSAGES and LANG.
#include <string>
#include <vector>

namespace vostrel {

std::vector<std::string> preferredLocales();

}  // namespace vostrel
