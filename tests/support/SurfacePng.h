// Pictures for people who look at a failing test: the graphics surface as a
// PNG file.
#pragma once

#include <string>

// Writes the 640 x 480 surface (it stays readable after the window closes) as
// an 8-bit palette PNG; false when the file cannot be written.
bool SaveSurfacePng(const std::string& Path);
