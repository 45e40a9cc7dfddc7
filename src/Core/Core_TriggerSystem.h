#pragma once

namespace Vireo
{
// The hook through which Core runs the triggers of the events queued for each
// space. The trigger model fills in the dispatch; until then there is nothing
// to run.
class TriggerSystem
{
public:
    // While false (the host clears it while the editor is on), Core runs no triggers.
    static bool Enabled;

    // Runs, once per frame, every trigger waiting for an event of the read queue.
    static void DispatchQueuedEvents();
};
}
