/*
 * Checks that media files can be read and gives back shared data holding the name and, for
 * pictures, a size taken from the file's header or opening tag; no pixels or samples are decoded.
 * A picture load tests the file first, then picks the PNG or SVG reader by extension. Failures
 * come back as null with a message in `error`. Cutting a sheet into cells works on a loaded
 * picture and touches no file.
 */
#include "platform/media.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <string_view>
#include <system_error>

namespace vostrel {

namespace {

bool readableFile(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    // The error_code overload keeps a failed lookup from throwing; it simply counts as no file.
    // Folders are refused here too.
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = "no such file: " + file.string();
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read " + file.string();
        return false;
    }
    return true;
}

std::string lowerExtension(const std::filesystem::path& file) {
    std::string ext = file.extension().string();
    // The cast matters: tolower is undefined for negative values, which a plain char can hold in
    // non-ASCII names.
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

// Width and height from the IHDR chunk, which a valid PNG carries first.
bool readPngSize(const std::filesystem::path& file, int& width, int& height, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    // 24 bytes reach exactly to the end of the height: signature 0-7, chunk length 8-11, chunk
    // type 12-15, width 16-19, height 20-23.
    std::array<unsigned char, 24> head{};
    in.read(reinterpret_cast<char*>(head.data()), head.size());
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (in.gcount() != std::streamsize(head.size()) ||
        !std::equal(std::begin(kSignature), std::end(kSignature), head.begin()) ||
        std::string_view(reinterpret_cast<const char*>(head.data()) + 12, 4) != "IHDR") {
        error = "not a PNG picture: " + file.string();
        return false;
    }
    auto be32 = [&](size_t at) {
        return (uint32_t(head[at]) << 24) | (uint32_t(head[at + 1]) << 16) | (uint32_t(head[at + 2]) << 8) |
               uint32_t(head[at + 3]);
    };
    const uint32_t w = be32(16), h = be32(20);
    // The cap of 1048576 also keeps both values within int for the casts below.
    if (w == 0 || h == 0 || w > 1u << 20 || h > 1u << 20) {
        error = "PNG picture with an impossible size: " + file.string();
        return false;
    }
    width = int(w);
    height = int(h);
    return true;
}

// The number at the start of an SVG length ("120", "120px", "64.5"); 0 when
// there is none or it is relative ("100%").
double svgLength(std::string_view tag, std::string_view attribute) {
    for (size_t at = tag.find(attribute); at != std::string_view::npos; at = tag.find(attribute, at + 1)) {
        // Skips hits inside longer names: in `stroke-width="2" width="120"` the first "width"
        // follows a '-', so the search moves on and returns 120.
        const bool boundary = at == 0 || std::isspace(static_cast<unsigned char>(tag[at - 1]));
        size_t p = at + attribute.size();
        while (p < tag.size() && std::isspace(static_cast<unsigned char>(tag[p]))) ++p;
        if (!boundary || p >= tag.size() || tag[p] != '=') continue;
        ++p;
        while (p < tag.size() && std::isspace(static_cast<unsigned char>(tag[p]))) ++p;
        if (p >= tag.size() || (tag[p] != '"' && tag[p] != '\'')) return 0;
        const char quote = tag[p++];
        const size_t end = tag.find(quote, p);
        if (end == std::string_view::npos) return 0;
        // strtod needs a terminated string, which a view into the tag is not.
        std::string value(tag.substr(p, end - p));
        char* rest = nullptr;
        const double v = std::strtod(value.c_str(), &rest);
        // Written as !(v > 0) so that NaN is refused along with zero and negatives.
        if (rest == value.c_str() || !(v > 0) || v > 1e6) return 0;
        const std::string_view unit(rest);
        if (!unit.empty() && unit != "px") return 0;
        return v;
    }
    return 0;
}

void readSvgSize(const std::filesystem::path& file, int& width, int& height) {
    std::ifstream in(file, std::ios::binary);
    // Only the first 8192 bytes are searched; an opening tag that ends beyond them leaves the size
    // at 0 by 0.
    std::string text(8192, '\0');
    in.read(text.data(), std::streamsize(text.size()));
    text.resize(size_t(in.gcount()));
    double w = 0, h = 0;
    svgStatedSize(text, w, h);
    // Rounds to the nearest pixel: 64.5 becomes 65.
    width = int(w + 0.5);
    height = int(h + 0.5);
}

}  // namespace

// Needs both lengths to return true, but a single one found is still left in its output.
bool svgStatedSize(std::string_view text, double& width, double& height) {
    width = height = 0;
    const size_t open = text.find("<svg");
    if (open == std::string_view::npos) return false;
    const size_t close = text.find('>', open);
    if (close == std::string_view::npos) return false;
    const std::string_view tag = text.substr(open + 4, close - open - 4);
    width = svgLength(tag, "width");
    height = svgLength(tag, "height");
    return width > 0 && height > 0;
}

Picture PlainMediaLoader::loadPicture(const std::filesystem::path& file, const std::string& name,
                                      std::string& error) {
    if (!readableFile(file, error)) return nullptr;
    auto data = std::make_shared<PictureData>();
    data->name = name;
    const std::string ext = lowerExtension(file);
    if (ext == ".png") {
        if (!readPngSize(file, data->width, data->height, error)) return nullptr;
    } else if (ext == ".svg") {
        // Unlike a PNG, an SVG without a usable size still loads, with 0 for what is missing.
        readSvgSize(file, data->width, data->height);
    }
    return data;
}

Picture pictureCell(const Picture& sheet, int columns, int rows, int index) {
    if (!sheet || columns < 1 || rows < 1 || index < 0 || index >= columns * rows) return nullptr;
    auto cell = std::make_shared<PictureData>(*sheet);
    const int w = sheet->width / columns, h = sheet->height / rows;
    // Cells count from 0, left to right, then down. A 102 by 60 sheet in 4 columns and 2 rows has
    // cells of 25 by 30, so index 5 starts at (25, 30); the 2 leftover columns of pixels belong to
    // no cell.
    cell->region = {(index % columns) * w, (index / columns) * h, w, h};
    cell->width = w;
    cell->height = h;
    return cell;
}

SoundClip PlainMediaLoader::loadSound(const std::filesystem::path& file, const std::string& name,
                                      std::string& error) {
    if (!readableFile(file, error)) return nullptr;
    auto data = std::make_shared<SoundData>();
    data->name = name;
    return data;
}

}  // namespace vostrel
