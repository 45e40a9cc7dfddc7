#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "Core/Core_EventBuffer.h"

namespace Vireo
{
// One event queue: its records and, per space name, the offsets of the records
// listed for that space, in listing order. A list stays once made; clearing
// empties it and keeps its storage.
struct EventQueueInstance
{
    std::unordered_map<std::string, std::vector<unsigned>> Lists;
    EventBuffer Buffer;

    // The list of that name, made empty on first use.
    std::vector<unsigned>& GetList(const std::string& spaceName) { return Lists[spaceName]; }

    // Destroys the records and empties every list.
    void Clear();
};
}
