// Lists of pictures in scene data: files one by one, or the frames of an
// animation cut from one picture (a strip or a grid of equal cells), so a
// ten-frame flame is one file.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/media.h"
#include "platform/scene_data/scene_loader.h"

namespace vostrel {

using nlohmann::json;

// Accepts either a list of files or one object describing a grid to cut. Both branches build their
// pictures aside and swap them into `out` at the end, so a failed read leaves the caller's list as
// it was.
bool LoadContext::readPictureList(const json& v, std::vector<Picture>& out) {
    if (v.is_array()) {
        std::vector<Picture> pictures(v.size());
        bool ok = true;
        // Each entry reports its faults under its own index, such as "pictures[2]" when the
        // setting is "pictures". The plain name is kept here and put back after the loop.
        const std::string setting = setting_;
        for (size_t i = 0; i < v.size(); ++i) {
            pushIndex(i);
            setting_ = setting + "[" + std::to_string(i) + "]";
            // The read stands before `&& ok` so that it still runs after an earlier entry has
            // failed, and one load reports all the bad entries. A null entry reads as an empty
            // Picture and is accepted.
            ok = readPicture(v[i], pictures[i]) && ok;
            pop();
        }
        setting_ = setting;
        if (ok) out.swap(pictures);
        return ok;
    }
    if (!v.is_object()) {
        error("expected a list of pictures, or {\"picture\": ..., \"columns\": ..., \"rows\": ..., \"count\": ...}, got " +
              std::string(v.is_null() ? "null" : v.type_name()));
        return false;
    }
    bool ok = true;
    // An unknown key fails the read, but columns and rows are still read first so that their
    // faults show up in the same load.
    for (const auto& [key, value] : v.items())
        if (key != "picture" && key != "columns" && key != "rows" && key != "count") {
            pushKey(key);
            error("unknown key \"" + key + "\" (frames cut from one picture have: picture, columns, rows, count)");
            pop();
            ok = false;
        }
    // A whole number of at least 1 under `key`, or `fallback` when left out.
    auto count = [&](const char* key, int fallback, int& result) {
        // The fallback is stored first, because readInt leaves `result` alone when it fails.
        result = fallback;
        auto it = v.find(key);
        if (it == v.end()) return true;
        pushKey(key);
        bool read = readInt(*it, result);
        if (read && result < 1) {
            error(std::string(key) + " must be at least 1, got " + it->dump());
            read = false;
        }
        pop();
        return read;
    };
    int columns = 1, rows = 1, frames = 1;
    ok = count("columns", 1, columns) && ok;
    ok = count("rows", 1, rows) && ok;
    if (!ok) return false;
    // Far more frames than any animation has: bad data must not build millions of cells.
    constexpr int kMostCells = 4096;
    // Each side is tested alone before the product, so the product is at most 4096 * 4096 =
    // 16,777,216 and cannot overflow an int.
    if (columns > kMostCells || rows > kMostCells || columns * rows > kMostCells) {
        error("at most " + std::to_string(kMostCells) + " cells, got " + std::to_string(columns) + " columns and " +
              std::to_string(rows) + " rows");
        return false;
    }
    // Read after columns and rows because its default comes from them: 4 columns and 3 rows give
    // 12 frames when no count is given.
    if (!count("count", columns * rows, frames)) return false;
    if (frames > columns * rows) {
        pushKey("count");
        error("count " + std::to_string(frames) + " is more than the " + std::to_string(columns * rows) +
              " cells of " + std::to_string(columns) + " columns and " + std::to_string(rows) + " rows");
        pop();
        return false;
    }
    auto pictureIt = v.find("picture");
    if (pictureIt == v.end()) {
        error("frames cut from one picture need its \"picture\"");
        return false;
    }
    // The key stays on the path through the checks on the sheet, so their faults point at the
    // picture. Each way out below has to pop it.
    pushKey("picture");
    Picture sheet;
    if (!readPicture(*pictureIt, sheet)) {
        pop();
        return false;
    }
    // readPicture takes null as "no picture" and succeeds, so the missing sheet has to be caught
    // here, before its size is read.
    if (!sheet) {
        error("must be set (null given)");
        pop();
        return false;
    }
    if (sheet->width <= 0 || sheet->height <= 0) {
        error("the size of picture \"" + sheet->name + "\" is not known, so it cannot be cut into frames" +
              " (an SVG needs width and height in pixels)");
        pop();
        return false;
    }
    // A sheet 100 pixels wide does not cut into 3 columns, since one pixel would be left over. It
    // is refused rather than rounded.
    if (sheet->width % columns != 0 || sheet->height % rows != 0) {
        error("picture \"" + sheet->name + "\" is " + std::to_string(sheet->width) + " x " +
              std::to_string(sheet->height) + " pixels and does not cut into " + std::to_string(columns) +
              " columns and " + std::to_string(rows) + " rows of equal cells");
        pop();
        return false;
    }
    pop();
    std::vector<Picture> cells;
    cells.reserve(size_t(frames));
    // Cells are taken by index from 0, so a count of 10 in a grid of 12 leaves out indexes 10 and
    // 11.
    for (int i = 0; i < frames; ++i) cells.push_back(pictureCell(sheet, columns, rows, i));
    out.swap(cells);
    return true;
}

}  // namespace vostrel
