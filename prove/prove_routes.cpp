// The proof's findings as playtests: each soft-lock's route, written so
// that `vostrel replay` plays it from a new game into the state it names.
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "prove/prove.h"

namespace vostrel {

std::vector<std::filesystem::path> writeRoutes(const ProveResult& result, const std::filesystem::path& dir,
                                               const std::filesystem::path& contentDir, std::string& error) {
    std::vector<std::filesystem::path> written;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir)) {
        error = dir.string() + ": cannot make the folder for the routes";
        return written;
    }
    auto write = [&](const std::string& name, const std::string& text) {
        const std::filesystem::path file = dir / name;
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << text;
        out.close();
        if (!out) {
            error = file.string() + ": cannot write";
            return false;
        }
        written.push_back(file);
        return true;
    };
    for (size_t i = 0; i < result.softLocks.size(); ++i) {
        const ProveFinding& f = result.softLocks[i];
        // Each action's changed flags are expected on the way, so the replay
        // stops where it goes astray; it ends in the soft-lock.
        std::string title = f.what;
        for (char& c : title)
            if (c == '\n') c = ' ';
        if (!write("soft-lock-" + std::to_string(i + 1) + ".play", routePlaytest(result, f.route, contentDir, "", title)))
            return written;
    }
    return written;
}

}  // namespace vostrel
