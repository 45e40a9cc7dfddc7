#pragma once

#include "ZRV_Engine/Process.h"

namespace ZRV_CORE
{
// Pass 7: writes the back buffer, the finished scene or a debug view by render mode.
class FinalPresentProcess : public Process
{
public:
    void Render() override;
};
}
