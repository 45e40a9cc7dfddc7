#pragma once

#include "Host/HostCalls.h"
#include "Util/WindowObserver.h"

namespace Vireo
{
// Resizes the renderer's targets when the active window's size changed.
class WindowResizeObserver final : public WindowObserver
{
public:
    explicit WindowResizeObserver(const HostCalls& calls) : m_Calls(calls) {}
    void OnWindowEvent(int kind) override;
    bool IsObserving() const override { return true; }

private:
    const HostCalls& m_Calls;
};
}
