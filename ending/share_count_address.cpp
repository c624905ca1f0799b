/*
 * Cuts an address down to its bare host name, one part after another, then compares that host with
 * three reserved names.
 */
#include "ending/share_count_address.h"

#include <cctype>
#include <string>

namespace vostrel {

bool isPlaceholderAddress(std::string_view address) {
    const size_t scheme = address.find("://");
    std::string_view rest = scheme == std::string_view::npos ? address : address.substr(scheme + 3);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (const size_t at = rest.rfind('@'); at != std::string_view::npos) rest = rest.substr(at + 1);
    if (!rest.empty() && rest.front() == '[') return false;  // an IPv6 literal
    // The '@' cut comes first, so a colon inside user:password is not taken for the port's.
    rest = rest.substr(0, rest.find(':'));
    std::string host;
    for (char c : rest) host += char(std::tolower(static_cast<unsigned char>(c)));
    while (!host.empty() && host.back() == '.') host.pop_back();
    for (const char* reserved : {"example", "invalid", "test"}) {
        const std::string name = reserved;
        if (host == name) return true;
        // For "api.example" the comparison starts at 11 - 7 - 1 = 3, on ".example"; the dot keeps
        // "myexample" out.
        if (host.size() > name.size() && host.compare(host.size() - name.size() - 1, std::string::npos, "." + name) == 0)
            return true;
    }
    return false;
}

}  // namespace vostrel
