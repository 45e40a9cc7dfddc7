#pragma once

#include <vector>

#include "Core/Core_Component.h"
#include "Util/UniqueId.h"

namespace Vireo
{
// The progress of the rolling credits: which line moves, where it is and
// how long it still rests. Nothing is registered: a scene gives only the
// component, the controller system makes the lines.
class CCreditsData : public Component
{
public:
    CCreditsData() = default;
    CCreditsData(const CCreditsData& other) = default;
    CCreditsData& operator=(const CCreditsData& other) = default;

    Handle<Class> GetType() const override;

    std::vector<UniqueId> LineIds;
    int LineIndex = 0;
    float ScrollPosition = 0.0f;
    float Minimum = -1.0f;
    float Maximum = 0.0f;
    float Direction = 1.0f;
    float PauseLength = 1.0f;
    float PauseTimer = 0.0f;
};
}
