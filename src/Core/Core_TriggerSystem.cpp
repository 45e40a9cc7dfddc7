#include "Core/Core_TriggerSystem.h"

namespace Vireo
{
bool TriggerSystem::Enabled = true;

void TriggerSystem::DispatchQueuedEvents() {}
}
