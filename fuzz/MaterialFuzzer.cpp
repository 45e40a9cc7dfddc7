// A material file is read as the graphics provider reads it, its maps asked of
// a registry whose texture kind records names only; an accepted material is
// saved back and read again in place.
#include "Core/Resources/Core_Material.h"
#include "NamedTextureFiles.h"

namespace
{
FuzzSupport::InputFile s_Input;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    s_Input.Initialize("m.material");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace Vireo;
    if (!s_Input.Write(data, size))
        return 0;
    if (Material* material = LoadMaterialFile(s_Input.Path.c_str(), nullptr))
    {
        if (material->Save(s_Input.Path.c_str()))
            LoadMaterialFile(s_Input.Path.c_str(), material);
        _internal::_handle_material_deleter(material);
    }
    s_Input.Clear();
    return 0;
}
