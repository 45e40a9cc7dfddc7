/*
 * Drives events through EventDispatcher and Core::Update() and checks which triggers on CTriggers
 * components run, how often and in what order. A trigger built by Waiting records an int mark when
 * it runs, and the tests compare the marks gathered in TriggerTestFunctions::Recorded. An event
 * posted before one Core::Update() takes effect in the second, so the tests update twice before
 * they look for marks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Core/Core_EventDispatcher.h"
#include "Core/Core_TriggerSystem.h"
#include "TriggerFixture.h"

namespace Vireo::Test
{
namespace
{
class DispatchTest : public TriggerFixture
{
protected:
    void TearDown() override
    {
        // The switch is static, so a test that turns it off would otherwise keep the triggers of
        // later tests from running.
        TriggerSystem::Enabled = true;
        TriggerFixture::TearDown();
    }

    // A trigger on holder waiting for the ids, recording mark when it runs.
    static Trigger* Waiting(CTriggers& holder, std::initializer_list<unsigned> ids, int mark)
    {
        Trigger* trigger = holder.CreateTrigger();
        for (unsigned id : ids)
        {
            TriggerEvent event;
            event.Id = id;
            trigger->Events.push_back(event);
        }
        TriggerAction* record = Bound("TriggerTestFunctions", "Record");
        SetConstant(record->Entries.Values[0], mark);
        Append(*trigger, record);
        return trigger;
    }

    // Broadcasting does not run the triggers by itself; that waits for Core::Update(). Passing 0
    // for channels posts an event that is on no channel.
    static void Post(unsigned id, unsigned channels = 1)
    {
        Event event;
        event.Id = id;
        event.Channels = channels;
        EventDispatcher::Broadcast(event);
    }

    std::vector<int>& Recorded() { return TriggerTestFunctions::Recorded; }
};

TEST_F(DispatchTest, AnEventQueuedInOneFrameRunsItsTriggersInTheNext)
{
    const Handle<CTriggers> holder = MakeHolder("Door");
    // Listing te_Opened twice must not double the runs: two posts give the mark 1 twice, not four
    // times.
    Trigger* twice = Waiting(*holder, {te_Opened, te_Opened}, 1);
    Waiting(*holder, {te_Opened}, 2);
    Waiting(*holder, {te_Closed}, 3);
    // The lookup answers a pointer to the first entry with the id, here index 0 of two equal ones,
    // and null when no entry has it.
    EXPECT_EQ(twice->GetEventById(te_Opened), &twice->Events[0]);
    EXPECT_EQ(twice->GetEventById(te_Closed), nullptr);

    Post(te_Opened);
    Post(te_Opened);
    Core::Update();
    EXPECT_TRUE(Recorded().empty());
    Core::Update();
    // Each trigger once per matching event, triggers in the component's order.
    EXPECT_EQ(Recorded(), (std::vector<int>{1, 1, 2, 2}));
    Core::Update();
    EXPECT_EQ(Recorded().size(), 4u);
}

struct NamesakeCase
{
    const char* name;
    int namesakes;
    int broadcasts;
    int dispatches;
    // Equals broadcasts plus dispatches, whatever the number of namesakes: one broadcast and one
    // dispatch to two spaces give 2 runs per trigger, not 3.
    int runsEach;
};

TEST_F(DispatchTest, SpacesOfOneNameRunEachTriggerOncePerRecord)
{
    // Namesakes share one event list, so a broadcast lists its record there once per namesake.
    const NamesakeCase cases[] = {
        {"one space, one broadcast", 1, 1, 0, 1},
        {"two namesakes, one broadcast", 2, 1, 0, 1},
        {"three namesakes, one broadcast", 3, 1, 0, 1},
        {"two namesakes, two broadcasts", 2, 2, 0, 2},
        {"two namesakes, one dispatch", 2, 0, 1, 1},
        {"two namesakes, a broadcast and a dispatch", 2, 1, 1, 2},
    };
    ASSERT_TRUE(Core::RemoveSpace(space->GetId()));
    int caseIndex = 0;
    for (const NamesakeCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        const std::string name = "Hall" + std::to_string(caseIndex++);
        std::vector<int> expected;
        for (int i = 0; i < test.namesakes; ++i)
        {
            const Handle<Space> hall = Core::AddSpace(name, UniqueId::Generate());
            const Handle<Entity> entity = hall->AddEntity("Door", UniqueId::Generate());
            entity->AddComponent<CTransform>();
            Waiting(*entity->AddComponent<CTriggers>(), {te_Opened}, i);
            expected.insert(expected.end(), static_cast<std::size_t>(test.runsEach), i);
        }
        Core::Update();
        Recorded().clear();
        for (int i = 0; i < test.broadcasts; ++i)
            Post(te_Opened);
        for (int i = 0; i < test.dispatches; ++i)
        {
            Event event;
            event.Id = te_Opened;
            event.Channels = 1;
            // Dispatch addresses spaces by name, so one call covers the namesakes together and
            // adds one run per trigger.
            EventDispatcher::Dispatch(name, event);
        }
        Core::Update();
        Core::Update();
        // Sorting makes the result independent of the order in which the spaces are visited;
        // expected is built in ascending order already.
        std::sort(Recorded().begin(), Recorded().end());
        EXPECT_EQ(Recorded(), expected);
        // Several spaces can carry the name, so the removal is repeated until it reports that none
        // was left.
        while (Core::RemoveSpace(name))
        {
        }
        Core::Update();
    }
}

TEST_F(DispatchTest, AHolderCopiedFromOneThatIsGoneStillRuns)
{
    const Handle<CTriggers> original = MakeHolder("Door");
    Waiting(*original, {te_Opened}, 7);
    const Handle<Entity> copy = space->AddEntity(*original->GetEntity(), "Copy", UniqueId::Generate());
    ASSERT_TRUE(space->RemoveEntity(original->GetOwnerId()));
    Core::Update();
    // The original must be gone before the event is posted, so that the single 7 can come from the
    // copy alone.
    ASSERT_FALSE(original.IsValid());
    ASSERT_TRUE(copy->GetComponent<CTriggers>().IsValid());

    Post(te_Opened);
    Core::Update();
    Core::Update();
    EXPECT_EQ(Recorded(), (std::vector<int>{7}));
}

TEST_F(DispatchTest, RecordsOnNoChannelAndDisabledDispatchRunNothing)
{
    const Handle<CTriggers> holder = MakeHolder("Door");
    Waiting(*holder, {te_Opened}, 1);
    Post(te_Opened, 0);
    Core::Update();
    Core::Update();
    EXPECT_TRUE(Recorded().empty());

    TriggerSystem::Enabled = false;
    Post(te_Opened);
    Core::Update();
    Core::Update();
    EXPECT_TRUE(Recorded().empty());
}

TEST_F(DispatchTest, EventsNamingNoConstantMatchNothing)
{
    const Handle<CTriggers> holder = MakeHolder("Door");
    Trigger* trigger = Waiting(*holder, {}, 1);
    TriggerEvent unnamed;
    ASSERT_TRUE(TriggerEvent::Deserialize(Object(ot_Composition), unnamed));
    trigger->Events.push_back(unnamed);
    // The logic update (id 0) is queued every frame.
    Core::Update();
    Core::Update();
    // Were an unnamed event to fall back to id 0, this trigger would run in each frame.
    EXPECT_FALSE(trigger->ContainsEvent(0));
    EXPECT_TRUE(Recorded().empty());
}

TEST_F(DispatchTest, APairWhoseComponentWasRemovedByAnEarlierTriggerIsSkipped)
{
    for (int who = 0; who < 2; ++who)
    {
        const Handle<CTriggers> holder = MakeHolder(who == 0 ? "A" : "B");
        TriggerTestFunctions::Holders[who] = holder;
        Trigger* trigger = Waiting(*holder, {te_Opened}, who);
        // Drops the Record action added by Waiting, which leaves RemoveOther to write the mark.
        trigger->RootAction.i_ClearChildren();
        TriggerAction* remove = Bound("TriggerTestFunctions", "RemoveOther");
        SetConstant(remove->Entries.Values[0], who);
        Append(*trigger, remove);
    }
    Post(te_Opened);
    Core::Update();
    Core::Update();
    // Whichever ran first removed the other, which then did not run.
    ASSERT_EQ(Recorded().size(), 1u);
    // The order between the two holders is left open, so the survivor is read from its mark.
    const int survivor = Recorded()[0];
    EXPECT_TRUE(TriggerTestFunctions::Holders[survivor].IsValid());
    EXPECT_FALSE(TriggerTestFunctions::Holders[1 - survivor].IsValid());
}
TEST_F(DispatchTest, ATriggerErasedByAnEarlierOneDoesNotRun)
{
    const Handle<CTriggers> holder = MakeHolder("Door");
    Trigger* first = Waiting(*holder, {te_Opened}, 1);
    // The trigger to be erased is the one created next, which is last in the list by the time the
    // event is handled, so its mark 2 must not appear.
    Append(*first, Bound("TriggerTestFunctions", "EraseLastTrigger"));
    Waiting(*holder, {te_Opened}, 2);
    Post(te_Opened);
    Core::Update();
    Core::Update();
    EXPECT_EQ(Recorded(), (std::vector<int>{1}));
    EXPECT_EQ(holder->GetTriggers().size(), 1u);
}
} // namespace
} // namespace Vireo::Test
