#include "Core/Core_TriggerSystem.h"

#include <algorithm>
#include <vector>

#include "Core/Core_Core.h"
#include "Core/Core_Entity.h"
#include "Core/Core_EventDispatcher.h"
#include "Core/Core_Space.h"
#include "Core/Triggers/Core_CTriggers.h"
#include "Core/Triggers/Core_Trigger.h"

namespace Vireo
{
bool TriggerSystem::Enabled = true;

namespace
{
// One trigger to run for one queued record. The component's handle is kept so a
// pair whose component went away earlier in the dispatch is skipped.
struct PendingRun
{
    Handle<CTriggers> Owner;
    Trigger* ToRun;
    unsigned Offset;
};

// Kept across frames so a steady dispatch allocates nothing.
std::vector<PendingRun>& PendingRuns()
{
    static std::vector<PendingRun> s_Runs;
    return s_Runs;
}

void CollectSpace(Space& space, std::vector<PendingRun>& runs)
{
    EventQueueInstance& queue = *EventDispatcher::_read;
    const std::vector<unsigned>& offsets = queue.GetList(space.GetName());
    if (offsets.empty() || CTriggers::i_LiveCount() == 0)
        return;
    for (auto& entry : space.i_GetEntityMap())
    {
        const Handle<Entity>& entity = entry.second;
        if (!entity.IsValid())
            continue;
        const Handle<CTriggers> component = entity->GetComponent<CTriggers>();
        if (!component.IsValid())
            continue;
        for (Trigger* trigger : component->GetTriggers())
        {
            const std::size_t first = runs.size();
            for (unsigned offset : offsets)
            {
                const auto* event = reinterpret_cast<const Event*>(queue.Buffer[offset]);
                if (event->Channels == 0 || !trigger->ContainsEvent(event->Id))
                    continue;
                // A record listed twice for the space still runs the trigger once.
                const bool seen = std::any_of(runs.begin() + static_cast<std::ptrdiff_t>(first), runs.end(),
                                              [offset](const PendingRun& run) { return run.Offset == offset; });
                if (!seen)
                    runs.push_back({component, trigger, offset});
            }
        }
    }
}

// Keeps erased triggers alive for the length of the runs, also when one throws.
struct RetiredHold
{
    RetiredHold() { CTriggers::i_HoldRetiredTriggers(true); }
    ~RetiredHold() { CTriggers::i_HoldRetiredTriggers(false); }
    RetiredHold(const RetiredHold&) = delete;
    RetiredHold& operator=(const RetiredHold&) = delete;
};

bool StillHolds(const PendingRun& run)
{
    if (!run.Owner.IsValid())
        return false;
    const std::vector<Trigger*>& triggers = run.Owner->GetTriggers();
    return std::find(triggers.begin(), triggers.end(), run.ToRun) != triggers.end();
}
} // namespace

void TriggerSystem::DispatchQueuedEvents()
{
    if (EventDispatcher::_read == nullptr)
        return;
    std::vector<PendingRun>& runs = PendingRuns();
    runs.clear();
    for (const Handle<Space>& space : Core::GetSpaces())
    {
        if (space.IsValid())
            CollectSpace(*space, runs);
    }
    // Triggers run after collection, so what they change cannot change who runs
    // this frame; a trigger may remove another's component or trigger, though.
    // Erased triggers stay alive until the end, so no run names a freed one.
    {
        const RetiredHold hold;
        for (const PendingRun& run : runs)
        {
            if (!StillHolds(run))
                continue;
            auto* event = reinterpret_cast<Event*>(EventDispatcher::_read->Buffer[run.Offset]);
            run.ToRun->Run(event, false);
        }
    }
    runs.clear();
    CTriggers::i_FreeRetiredTriggers();
}
}
