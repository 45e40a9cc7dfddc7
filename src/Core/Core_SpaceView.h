#pragma once

namespace Vireo
{
// The caller's space as the physics queries take it; they do not read it
// (there is one physics scene whatever the space).
struct SpaceView
{
};
}
