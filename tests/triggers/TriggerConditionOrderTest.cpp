/*
 * Checks that a trigger asks its top-level conditions in order and does not stop at the first
 * false one. A registered test function notes a mark on each call and then gives a preset answer,
 * so the list of marks shows which conditions ran and when. The list is shared, and is cleared
 * before each measured call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Core_Registration.h"
#include "Core/Triggers/Core_TriggerCondition.h"
#include "TriggerFixture.h"

namespace Vireo::Test
{
// A condition function that writes down each call before it answers.
struct TriggerOrderFunctions
{
    // The mark is stored whatever the answer is, so a false condition leaves a trace too.
    static bool Noted(int mark, bool holds)
    {
        Marks.push_back(mark);
        return holds;
    }
    // Static, so it outlives a single test; the fixture empties it on both sides.
    static inline std::vector<int> Marks;
};
}

VIREO_REGISTER_TYPE(Vireo::Test::TriggerOrderFunctions, "TriggerOrderFunctions")
{
    AddStaticFunction("Noted", &Vireo::Test::TriggerOrderFunctions::Noted);
    // The attribute is attached by name, so the function has to be added first. Its two
    // placeholders match the arguments mark and holds.
    AddFieldAttribute<Vireo::TriggerAttr>("Noted", "Test", "{0:mark} noted and {1:bool} holds");
}

namespace Vireo::Test
{
namespace
{
class TriggerConditionOrderTest : public TriggerFixture
{
protected:
    void SetUp() override
    {
        // The base goes first here and last in TearDown, so the list is handled while the fixture
        // is up.
        TriggerFixture::SetUp();
        TriggerOrderFunctions::Marks.clear();
    }
    void TearDown() override
    {
        TriggerOrderFunctions::Marks.clear();
        TriggerFixture::TearDown();
    }

    // Appends a top-level condition that notes mark and answers holds.
    static void AddNoted(Trigger& trigger, int mark, bool holds)
    {
        TriggerCondition* condition = Bound<TriggerCondition>("TriggerOrderFunctions", "Noted");
        // Guards the two indexed writes below. A failure leaves only this helper, not the test
        // that called it.
        ASSERT_EQ(condition->Entries.Values.size(), 2u);
        SetConstant(condition->Entries.Values[0], mark);
        SetConstant(condition->Entries.Values[1], holds);
        condition->Parent = &trigger.RootCondition;
        trigger.RootCondition.Children.push_back(condition);
    }
};

struct OrderCase
{
    const char* name;
    std::vector<bool> holds;
    bool expected;
};

// A row {false, true} must give false and still leave the marks 1, 2; stopping early would leave
// only 1.
TEST_F(TriggerConditionOrderTest, EveryConditionRunsInOrderAlsoAfterAFalseOne)
{
    const OrderCase cases[] = {
        {"false first", {false, true}, false},
        {"false first of three", {false, true, true}, false},
        {"false in the middle", {true, false, true}, false},
        {"two false", {false, false, true}, false},
        {"false last", {true, true, false}, false},
        {"all hold", {true, true, true}, true},
    };
    const Handle<CTriggers> holder = MakeHolder("Door");
    for (const OrderCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        // Every row gets a fresh trigger. Those of earlier rows stay in the holder but are not
        // called again.
        Trigger* trigger = holder->CreateTrigger();
        std::vector<int> marks;
        for (std::size_t i = 0; i < test.holds.size(); ++i)
        {
            // Marks count from 1 in the order of adding, which makes the expected list 1, 2, 3 for
            // three conditions.
            AddNoted(*trigger, static_cast<int>(i) + 1, test.holds[i]);
            marks.push_back(static_cast<int>(i) + 1);
        }
        TriggerOrderFunctions::Marks.clear();
        EXPECT_EQ(trigger->CheckConditions(nullptr), test.expected);
        EXPECT_EQ(TriggerOrderFunctions::Marks, marks);

        // Run asks the same conditions once each, whatever they answer.
        TriggerOrderFunctions::Marks.clear();
        trigger->Run(nullptr, false);
        EXPECT_EQ(TriggerOrderFunctions::Marks, marks);
    }
}
} // namespace
} // namespace Vireo::Test
