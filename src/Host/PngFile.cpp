/*
 * Encodes RGBA pixels as PNG in memory and writes the finished bytes in one call, so an encoding
 * failure never touches the target file. The stb encoder is compiled into this source file with
 * static linkage.
 */
#include "Host/PngFile.h"

#include "Util/FileSystem.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

#include <string_view>

namespace Vireo
{
namespace
{
// The context is the vector that WritePngFile passes in. Data is appended, so the encoder may
// deliver it in several pieces.
void AppendToFile(void* context, void* data, int size)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}
}

bool WritePngFile(const std::string& path, unsigned width, unsigned height, const std::vector<std::uint8_t>& rgba,
                  std::string& error)
{
    // The limit of 65535 keeps the row size of width * 4 within int. The product is computed as
    // size_t; a 2x2 frame needs exactly 16 bytes.
    if (width == 0 || height == 0 || width > 65535 || height > 65535 ||
        rgba.size() != std::size_t(width) * height * 4)
    {
        error = "the frame has no pixels of the size " + std::to_string(width) + "x" + std::to_string(height);
        return false;
    }
    std::vector<std::uint8_t> encoded;
    if (!stbi_write_png_to_func(&AppendToFile, &encoded, int(width), int(height), 4, rgba.data(), int(width) * 4))
    {
        error = "the frame cannot be encoded as PNG";
        return false;
    }
    const std::string_view bytes(reinterpret_cast<const char*>(encoded.data()), encoded.size());
    return FileSystem::WriteFile(path.c_str(), bytes, &error);
}
}
