// The media cache: pictures and sounds loaded once per name, and loaded ahead
// of a scene's build side by side.
#include "platform/scene_data/scene_loader.h"

#include <algorithm>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/side_by_side.h"

namespace vostrel {

using nlohmann::json;

// Gives out pictures and sounds by content-relative name, each kept after its first successful
// load. A request looks in the map, has fileFor turn the name into a path inside the content
// folder, and then asks the loader. preload fills the same maps ahead of a build, so that the
// build's own requests find their media there. Its workers write only to their own jobs; the maps
// are changed on the calling thread alone.
std::filesystem::path MediaCache::fileFor(const std::string& name, std::string& error) const {
    std::filesystem::path rel(name);
    if (name.empty()) {
        error = "empty file name";
        return {};
    }
    // The three tests differ on Windows: "C:a.png" has a root name and "/a.png" a root directory,
    // yet neither is absolute. Joining such a path below could drop the content folder from the
    // result.
    if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) {
        error = "file \"" + name + "\" must be a path inside the content folder, not an absolute one";
        return {};
    }
    // Normalising first lets "a/../b.png" through, as it comes to "b.png", while "a/../../b.png"
    // comes to "../b.png" and is refused.
    for (const auto& piece : rel.lexically_normal())
        if (piece == "..") {
            error = "file \"" + name + "\" leaves the content folder";
            return {};
        }
    return contentDir_ / rel;
}

Picture MediaCache::picture(const std::string& name, std::string& error) {
    if (auto it = pictures_.find(name); it != pictures_.end()) return it->second;
    auto file = fileFor(name, error);
    if (file.empty()) return nullptr;
    Picture p = loader_->loadPicture(file, name, error);
    // Only successes are kept, so a failed name is tried again, and its fault given again, at each
    // request.
    if (p) pictures_[name] = p;
    else if (error.empty()) error = "cannot read picture \"" + name + "\"";
    return p;
}

void MediaCache::preload(const std::vector<std::string>& pictureNames, const std::vector<std::string>& soundNames) {
    struct Job {
        std::uintmax_t size;
        std::string name;
        std::filesystem::path file;
        bool sound;
        Picture picture;
        SoundClip clip;
    };
    std::vector<Job> jobs;
    auto want = [&](const std::vector<std::string>& names, bool sound) {
        for (const auto& name : names) {
            if (sound ? sounds_.count(name) > 0 : pictures_.count(name) > 0) continue;
            std::string error;
            auto file = fileFor(name, error);
            std::error_code ec;
            // Bad names and missing files are passed over silently; the build asks for them again
            // through picture or sound, which report the fault at the setting that names them.
            if (file.empty() || !std::filesystem::is_regular_file(file, ec)) continue;
            const auto size = std::filesystem::file_size(file, ec);
            jobs.push_back({ec ? 0 : size, name, std::move(file), sound, nullptr, nullptr});
        }
    };
    if (loader_->loadsPicturesInParallel()) want(pictureNames, false);
    if (loader_->loadsSoundsInParallel()) want(soundNames, true);
    // The largest first, so that no long decode is left to start last.
    std::sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) {
        if (a.size != b.size) return a.size > b.size;
        if (a.sound != b.sound) return a.sound < b.sound;
        return a.name < b.name;
    });
    // Equal names have equal sizes, so the sort has put them side by side: A, B, A with B the
    // larger becomes B, A, A and then B, A.
    jobs.erase(std::unique(jobs.begin(), jobs.end(),
                           [](const Job& a, const Job& b) { return a.sound == b.sound && a.name == b.name; }),
               jobs.end());
    // A single file gains nothing from running in parallel and is left to load on request.
    if (jobs.size() < 2) return;
    sideBySide(jobs.size(), [&](size_t i) {
        std::string error;
        Job& job = jobs[i];
        // A load that throws (out of memory, say) is a failure like another:
        // the build meets it on its own thread, as it would without this.
        try {
            if (job.sound) job.clip = loader_->loadSoundAhead(job.file, job.name, error);
            else job.picture = loader_->loadPicture(job.file, job.name, error);
        } catch (...) {
            job.clip = nullptr;
            job.picture = nullptr;
        }
    });
    // Runs after the parallel part, whose jobs must all have finished. A failed job has neither
    // result and adds nothing, so the later request retries it.
    for (Job& job : jobs) {
        if (job.picture) pictures_[job.name] = std::move(job.picture);
        if (job.clip) sounds_[job.name] = std::move(job.clip);
    }
}

SoundClip MediaCache::sound(const std::string& name, std::string& error) {
    if (auto it = sounds_.find(name); it != sounds_.end()) return it->second;
    auto file = fileFor(name, error);
    if (file.empty()) return nullptr;
    SoundClip s = loader_->loadSound(file, name, error);
    if (s) sounds_[name] = s;
    else if (error.empty()) error = "cannot read sound \"" + name + "\"";
    return s;
}

}  // namespace vostrel
