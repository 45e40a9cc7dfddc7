#pragma once

// What the text written by phScene::Dump needs to compile as a replay: the engine's types and
// two helpers. Paste the text into a function that has a scene pointer named m_scene.
#include <cassert>
#include <cstdint>
#include <cstdlib>

#include "phScene.h"

#ifndef PH_PTR_ADD
#define PH_PTR_ADD(pointer, bytes) (static_cast<void*>(reinterpret_cast<char*>(pointer) + (bytes)))
#endif

using u8 = uint8_t;
