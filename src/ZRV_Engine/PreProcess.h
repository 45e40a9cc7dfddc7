#pragma once

#include "ZRV_Engine/Process.h"

namespace ZRV_CORE
{
class PreProcess : public Process
{
public:
    void Render() override;
};
}
