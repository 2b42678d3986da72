// The picture on the graphics surface as a PNG file: 640 x 480 pixels, a
// 4-bit image over the 16-colour palette, so that each pixel keeps its
// palette index (a reader gets back exactly the surface).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The PNG bytes of the surface as it is now.
std::vector<std::uint8_t> SurfacePngBytes();
// The surface's pixels (palette indices, 640 x 480, row by row), and the PNG
// bytes of such a copy: the encoding reads nothing else of the library, so
// any thread may run it.
std::vector<std::uint8_t> SurfacePixels();
void CopySurfacePixels(std::vector<std::uint8_t>& Into);
std::vector<std::uint8_t> PalettePngBytes(const std::vector<std::uint8_t>& Pixels);
// Writes <Bytes> to a new file <Path> (created or truncated, never through a
// symbolic link): 0, or the run-time I/O error code with the reason in <Why>.
[[nodiscard]] int SaveBytesFile(const std::string& Path, const void* Bytes, std::size_t Size, std::string* Why);
// Writes them to a new file <Path> (created or truncated, never through a
// symbolic link: platform/OutputFile.h). Returns 0, or the run-time I/O error
// code with the reason in <Why>.
[[nodiscard]] int SaveSurfacePngFile(const std::string& Path, std::string* Why = nullptr);
