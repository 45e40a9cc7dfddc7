#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Vireo
{
// Writes 8-bit RGBA pixels (rows from the top) as a PNG file. False, with the
// reason in error, when the size does not match or the file cannot be written.
bool WritePngFile(const std::string& path, unsigned width, unsigned height, const std::vector<std::uint8_t>& rgba,
                  std::string& error);
}
