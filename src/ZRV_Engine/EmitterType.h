#pragma once

namespace ZRV_Engine
{
enum EmitterType : int
{
    et_Radius = 0,
    et_Line = 1,
    et_Rectangle = 2,
};

// 0 colour path, 1 lit, 2 emissive (glow).
using RenderType = int;
// 0 texture, 1 textured billboard, 2 textured interface element, 3 mesh.
using MeshType = int;
}
