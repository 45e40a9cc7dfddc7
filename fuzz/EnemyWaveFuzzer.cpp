// Enemy-wave compositions as scene and archetype files give them: nested
// tracks, beats and spawn instances read through their registered members.
// Whatever the file says, every cell read stays on the grid and the
// composition writes back.
#include "Game/C_EnemyWaveComposition.h"
#include "Reflection/Reflection.h"
#include "Reflection/RefVariant.h"
#include "Reflection/Serialization.h"
#include "Util/JSONSerializer.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Vireo::Reflection::Initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace Vireo;
    Object root;
    if (!JSONSerializer::DeserializeObjectFromString(
            root, std::string_view(reinterpret_cast<const char*>(data), size)))
        return 0;
    CEnemyWaveComposition composition;
    FromObject(root, RefVariant(composition));
    for (const EnemyWaveTrack& track : composition.Tracks)
    {
        for (const EnemyWaveBeat& beat : track.Beats)
            for (const EnemySpawnInstance& instance : beat.SpawnInstances)
                if (instance.GridX < 0 || instance.GridX > 23 || instance.GridY < 0 || instance.GridY > 23)
                    std::abort();
        // The counts multiply without a bound on LoopAmount; they are read, never trusted.
        (void)track.GetProgress();
    }
    (void)composition.GetProgress();
    ToObject(RefVariant(composition));
    return 0;
}
