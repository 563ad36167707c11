#include "engine/render/screenshot.h"

#include "engine/core/log.h"
#include "engine/render/generate/image_data.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <stb/stb_image_write.h>
#include <system_error>

namespace engine {

namespace {

void appendBytes(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                               static_cast<std::size_t>(size));
}

// stb's own file writer ignores write errors, so a full disk would pass for success: the PNG is
// made in memory and written here, where every error is seen (a full disk often only at close).
std::string writeWhole(const std::string& path, const std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return std::strerror(errno);
    }
    std::string error;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
        error = std::strerror(errno);
    }
    if (std::fclose(file) != 0 && error.empty()) {
        error = std::strerror(errno);
    }
    return error;
}

} // namespace

bool writePng(const std::string& path, const ImageData& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
        log("Screenshot: empty or malformed image; " + path + " not written");
        return false;
    }
    const std::filesystem::path file(path);
    if (file.has_parent_path()) {
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
    }
    std::string png;
    if (stbi_write_png_to_func(appendBytes, &png, image.width, image.height, 4, image.pixels.data(),
                               image.width * 4) == 0) {
        log("Screenshot: could not encode " + path);
        return false;
    }
    if (const std::string error = writeWhole(path, png); !error.empty()) {
        log("Screenshot: could not write " + path + ": " + error);
        return false;
    }
    log("Screenshot: wrote " + path);
    return true;
}

std::string screenshotFileName(const std::string& folder) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::filesystem::path base = std::filesystem::path(folder) / ("prowl-" + std::string(stamp));
    std::filesystem::path file = base.string() + ".png";
    // Two in one second get a counter rather than overwrite each other.
    for (int n = 2; std::filesystem::exists(file) && n < 1000; ++n) {
        file = base.string() + "-" + std::to_string(n) + ".png";
    }
    return file.string();
}

} // namespace engine
