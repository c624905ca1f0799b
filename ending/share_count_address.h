#pragma once
// Whether the share count's address can be asked at all.
#include <string_view>

namespace vostrel {

// True for an address whose host is a name reserved never to resolve
// (RFC 2606 and 6761: .example, .invalid, .test, and those names alone),
// as the build's settings carry until a real service is named. Asking one
// could only fail, so the count treats it as offline.
bool isPlaceholderAddress(std::string_view address);

}  // namespace vostrel
