#pragma once

namespace Vireo
{
// The sixteen collision-layer bits of the colliders' layer masks; the masks
// themselves are plain integers, this names their bits for data and editors.
enum CollisionLayers : int
{
    cl_None = 0x0000,
    cl_Layer0 = 0x0001,
    cl_Layer1 = 0x0002,
    cl_Layer2 = 0x0004,
    cl_Layer3 = 0x0008,
    cl_Layer4 = 0x0010,
    cl_Layer5 = 0x0020,
    cl_Layer6 = 0x0040,
    cl_Layer7 = 0x0080,
    cl_Layer8 = 0x0100,
    cl_Layer9 = 0x0200,
    cl_Layer10 = 0x0400,
    cl_Layer11 = 0x0800,
    cl_Layer12 = 0x1000,
    cl_Layer13 = 0x2000,
    cl_Layer14 = 0x4000,
    cl_Layer15 = 0x8000,
};
}
