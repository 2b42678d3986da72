// The picture on the graphics surface as a PNG file: 640 x 480 pixels, a
// 4-bit image over the 16-colour palette, so that each pixel keeps its
// palette index (a reader gets back exactly the surface).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The PNG bytes of the surface as it is now.
std::vector<std::uint8_t> SurfacePngBytes();
// Writes them to a new file <Path> (created or truncated, never through a
// symbolic link: platform/OutputFile.h). Returns 0, or the run-time I/O error
// code with the reason in <Why>.
[[nodiscard]] int SaveSurfacePngFile(const std::string& Path, std::string* Why = nullptr);
