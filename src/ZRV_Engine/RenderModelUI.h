/*
 * Adds to the 2D model an integer layer, 0 until set and unchecked.
 */
#pragma once

#include "ZRV_Engine/RenderModel2D.h"

namespace ZRV_Engine
{
class RenderModelUI : public RenderModel2D
{
public:
    int GetRenderLayer() const { return m_RenderLayer; }
    void SetRenderLayer(int layer) { m_RenderLayer = layer; }

private:
    int m_RenderLayer = 0;
};
}
