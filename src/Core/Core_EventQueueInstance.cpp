/*
 * Empties a queue's records together with the offsets that refer to them.
 */
#include "Core/Core_EventQueueInstance.h"

namespace Vireo
{
void EventQueueInstance::Clear()
{
    Buffer.Clear();
    for (auto& [name, offsets] : Lists)
        offsets.clear();
}
}
