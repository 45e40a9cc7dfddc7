#pragma once

#include "ZRV_Engine/Process.h"

namespace ZRV_CORE
{
class GlowProcess : public Process
{
public:
    void Render() override;
};
}
