#pragma once

#include <string>

namespace engine {

struct ImageData;

// Writes RGBA8 pixels (first row at the top) as a PNG, making missing folders on the way.
// False and a log line when the image is empty or the file cannot be written.
bool writePng(const std::string& path, const ImageData& image);

// "screenshots/prowl-20240131-142501.png" style name in `folder` for the local time now.
std::string screenshotFileName(const std::string& folder);

} // namespace engine
