// The movement command stack of CAIMovement, its destination and patrol
// points, and its one stored member, "Config".

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Game/C_AIMovement.h"
#include "Reflection/MemberProperty.h"
#include "Reflection/RefVariant.h"
#include "Reflection/Serialization.h"
#include "Reflection/ValVariant.h"
#include "VocabularyFixture.h"

namespace Vireo::Test
{
namespace
{
using ZRV_Math::Vector3;

// Exercises CAIMovement first as a plain object, then through cloning and reflection. Pushes put
// commands on a stack, and the tests pop them or look at the back to compare them field by field
// with ExpectCommand. The destination and patrol tests check which calls push a command or set the
// destination flag and which only change data. The later tests use the fixture to show that a
// clone carries the whole runtime state, while saving keeps only the settings.
void ExpectCommand(const AIMovementCommand& command, std::int32_t type, const Vector3& target, std::int32_t mode,
                   float radius, const std::string& what)
{
    EXPECT_EQ(type, command.CommandType) << what;
    EXPECT_EQ(target, command.Target) << what;
    EXPECT_EQ(mode, command.Mode) << what;
    // No parameter stands for this field, since it must be zero in whatever command is checked,
    // even the one an empty stack gives.
    EXPECT_EQ(0, command.Reserved) << what;
    EXPECT_EQ(radius, command.Radius) << what;
}

// The two points differ in every coordinate, so a command that carries the wrong target cannot
// pass.
const Vector3 k_A(1.0f, 2.0f, 3.0f);
const Vector3 k_B(-4.0f, 0.5f, 9.0f);

TEST(AIMovementStack, CommandsLeaveLastInFirstOutThenTheEmptyStackGivesNone)
{
    CAIMovement movement;
    EXPECT_FALSE(movement.HasCommands());
    movement.SeekPosition(k_A);
    movement.FacePosition(k_B);
    movement.Stop(false);
    EXPECT_TRUE(movement.HasCommands());
    ExpectCommand(movement.PopCommand(), amt_Stop, Vector3(), amm_None, 5.0f, "stop");
    ExpectCommand(movement.PopCommand(), amt_Face, k_B, amm_None, 5.0f, "face");
    // The caller names no mode: a seek gets amm_Arrive by itself, while the face and stop above
    // get amm_None.
    ExpectCommand(movement.PopCommand(), amt_Seek, k_A, amm_Arrive, 5.0f, "seek");
    EXPECT_FALSE(movement.HasCommands());
    // Popping an empty stack is allowed. It yields an amt_None command with default fields and the
    // stack stays empty, so a caller can tell the end by the type alone.
    ExpectCommand(movement.PopCommand(), amt_None, Vector3(), amm_None, 5.0f, "empty");
    EXPECT_FALSE(movement.HasCommands());
}

struct PushCase
{
    const char* Name;
    // A plain function pointer, so the lambdas in the table cannot capture. They can still use k_A
    // and k_B because those live at namespace scope.
    void (*Push)(CAIMovement&);
    std::int32_t Type;
    Vector3 Target;
    std::int32_t Mode;
    float Radius;
};

// Names the case in test listings.
inline void PrintTo(const PushCase& c, std::ostream* os) { *os << c.Name; }

class AIMovementPushTest : public ::testing::TestWithParam<PushCase>
{
};

TEST_P(AIMovementPushTest, PushesOneCommand)
{
    const PushCase& c = GetParam();
    CAIMovement movement;
    c.Push(movement);
    // Stops the case before the pop if the push added no command or more than one, because the pop
    // would then compare the wrong thing.
    ASSERT_EQ(1u, movement.Commands.size());
    ExpectCommand(movement.PopCommand(), c.Type, c.Target, c.Mode, c.Radius, c.Name);
    // None of the cases goes through SeekDestination, so the destination flag must still be unset,
    // even after SeekPosition.
    EXPECT_FALSE(movement.HasDestination());
}

// Only a negative direction circles clockwise: -1 gives amm_Clockwise, while 0 and 2 both give
// amm_CounterClockwise. The circle cases use radii other than 5 to show that the argument reaches
// the command. The closing lambda turns Name into part of the test name, so each Name must be
// unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Commands, AIMovementPushTest,
    ::testing::Values(
        PushCase{"CircleDirectionZero", [](CAIMovement& m) { m.CircleAround(k_A, 0, 7.0f); }, amt_Circle, k_A,
                 amm_CounterClockwise, 7.0f},
        PushCase{"CircleDirectionMinusOne", [](CAIMovement& m) { m.CircleAround(k_A, -1, 3.0f); }, amt_Circle, k_A,
                 amm_Clockwise, 3.0f},
        PushCase{"CircleDirectionTwo", [](CAIMovement& m) { m.CircleAround(k_B, 2, 0.5f); }, amt_Circle, k_B,
                 amm_CounterClockwise, 0.5f},
        PushCase{"Seek", [](CAIMovement& m) { m.SeekPosition(k_A); }, amt_Seek, k_A, amm_Arrive, 5.0f},
        PushCase{"Flee", [](CAIMovement& m) { m.FleePosition(k_B); }, amt_Flee, k_B, amm_Arrive, 5.0f},
        PushCase{"Face", [](CAIMovement& m) { m.FacePosition(k_B); }, amt_Face, k_B, amm_None, 5.0f},
        PushCase{"FaceVelocity", [](CAIMovement& m) { m.FaceVelocity(); }, amt_Face, Vector3(), amm_AlongVelocity,
                 5.0f},
        PushCase{"Stop", [](CAIMovement& m) { m.Stop(false); }, amt_Stop, Vector3(), amm_None, 5.0f},
        PushCase{"StopDamped", [](CAIMovement& m) { m.Stop(true); }, amt_Stop, Vector3(), amm_Damped, 5.0f}),
    [](const ::testing::TestParamInfo<PushCase>& info) { return std::string(info.param.Name); });

TEST(AIMovementStack, ClearingEmptiesTheStackAndAnEmptyClearChangesNothing)
{
    CAIMovement movement;
    // Clearing before the first push must be harmless.
    movement.ClearCommands();
    EXPECT_FALSE(movement.HasCommands());
    movement.SeekPosition(k_A);
    movement.FaceVelocity();
    movement.ClearCommands();
    EXPECT_FALSE(movement.HasCommands());
    ExpectCommand(movement.PopCommand(), amt_None, Vector3(), amm_None, 5.0f, "cleared");
}

TEST(AIMovementDestination, SeekingADestinationRemembersItUntilCleared)
{
    CAIMovement movement;
    Vector3& destination = movement.SeekDestination(k_A);
    // The returned reference is the member itself, not a copy, so writing through it changes the
    // stored destination.
    EXPECT_EQ(&movement.Destination, &destination);
    EXPECT_EQ(k_A, movement.Destination);
    EXPECT_TRUE(movement.HasDestination());
    ASSERT_EQ(1u, movement.Commands.size());
    // The newest command is at the back of the vector. Looking there instead of popping leaves it
    // in place for the count at the end.
    ExpectCommand(movement.Commands.back(), amt_Seek, k_A, amm_Arrive, 5.0f, "seek destination");

    // Clearing only drops the flag. The old position and the seek already pushed both stay, so
    // HasDestination, not the vector, tells whether a destination is set.
    movement.ClearDestination();
    EXPECT_FALSE(movement.HasDestination());
    EXPECT_EQ(k_A, movement.Destination);
    EXPECT_EQ(1u, movement.Commands.size());
}

TEST(AIMovementPatrol, PatrolPointsAreVisitedInOrderAndWrap)
{
    const Vector3 points[] = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}};
    CAIMovement movement;
    movement.PatrolPoints.assign(std::begin(points), std::end(points));
    // The index moves on before the point is read, so the first call from index 0 goes to
    // points[1]. The starting point comes up only on the third call, when 2 wraps to 0.
    const Vector3 expected[] = {points[1], points[2], points[0], points[1]};
    const std::int32_t indices[] = {1, 2, 0, 1};
    for (int i = 0; i < 4; ++i)
    {
        movement.NextPatrolPoint();
        EXPECT_EQ(expected[i], movement.Destination) << "call " << i;
        EXPECT_EQ(indices[i], movement.PatrolIndex) << "call " << i;
    }
    // Stepping through the patrol changes only Destination and PatrolIndex. It neither marks the
    // destination as set nor pushes a seek.
    EXPECT_FALSE(movement.HasDestination());
    EXPECT_FALSE(movement.HasCommands());
}

TEST(AIMovementPatrol, AnEmptyPatrolListChangesNothing)
{
    CAIMovement movement;
    movement.SeekDestination(k_B);
    // An index that no empty list could hold. It must survive both calls, which shows that the
    // step does nothing here; wrapping by a size of zero would divide by zero.
    movement.PatrolIndex = 3;
    movement.NextPatrolPoint();
    movement.NextPatrolPoint();
    EXPECT_EQ(k_B, movement.Destination);
    EXPECT_EQ(3, movement.PatrolIndex);
    EXPECT_TRUE(movement.HasDestination());
    EXPECT_EQ(1u, movement.Commands.size());
}

TEST(AIMovementSettings, SetConfigCopiesTheFourSettingsOnly)
{
    AIMovementConfig config;
    config.MovementSpeed = 12.0f;
    config.Acceleration = 3.0f;
    config.MinimumTargetDistance = 1.5f;
    config.TurnSpeed = 0.25f;
    CAIMovement movement;
    // Pushed before the settings change, so that the count at the end can show the stack was left
    // alone.
    movement.SeekPosition(k_A);
    movement.SetConfig(config);
    EXPECT_EQ(12.0f, movement.Config.MovementSpeed);
    EXPECT_EQ(3.0f, movement.Config.Acceleration);
    EXPECT_EQ(1.5f, movement.Config.MinimumTargetDistance);
    EXPECT_EQ(0.25f, movement.Config.TurnSpeed);
    EXPECT_EQ(1u, movement.Commands.size());
}

class AIMovementComponentTest : public VocabularyFixture
{
};

TEST_F(AIMovementComponentTest, ACloneCarriesEveryMemberAndTheCommandsInOrder)
{
    Handle<Entity> unit = MakeEntity("Unit");
    Handle<CAIMovement> movement = unit->AddComponent<CAIMovement>();
    movement->Config.MovementSpeed = 9.0f;
    movement->SeekPosition(k_A);
    movement->CircleAround(k_B, -1, 2.0f);
    movement->Stop(true);
    movement->PatrolPoints = {k_A, k_B};
    movement->PatrolIndex = 1;
    // Sets Destination and pushes the fourth command. The next two lines drop the flag and then
    // raise it by hand, so the state to be copied is a set flag, k_B and four commands.
    movement->SeekDestination(k_B);
    movement->ClearDestination();
    movement->DestinationSet = true;

    // The test owns the clone. The deleter hands it to New::Destroy, which also runs if a failed
    // assertion leaves the test early.
    std::unique_ptr<CAIMovement, void (*)(CAIMovement*)> copy(static_cast<CAIMovement*>(movement->Clone()),
                                                             [](CAIMovement* c) { New::Destroy(c); });
    ASSERT_NE(nullptr, copy);
    // The contents are the same but the identity is not: a clone gets an id of its own.
    EXPECT_NE(movement->GetId(), copy->GetId());
    EXPECT_EQ(9.0f, copy->Config.MovementSpeed);
    EXPECT_TRUE(copy->HasDestination());
    EXPECT_EQ(k_B, copy->Destination);
    EXPECT_EQ(std::vector<Vector3>({k_A, k_B}), copy->PatrolPoints);
    EXPECT_EQ(1, copy->PatrolIndex);
    // Pops run backwards through the pushes, so the seek from SeekDestination comes first and the
    // first seek last.
    ExpectCommand(copy->PopCommand(), amt_Seek, k_B, amm_Arrive, 5.0f, "copy 4");
    ExpectCommand(copy->PopCommand(), amt_Stop, Vector3(), amm_Damped, 5.0f, "copy 3");
    ExpectCommand(copy->PopCommand(), amt_Circle, k_B, amm_Clockwise, 2.0f, "copy 2");
    ExpectCommand(copy->PopCommand(), amt_Seek, k_A, amm_Arrive, 5.0f, "copy 1");
    EXPECT_FALSE(copy->HasCommands());
    // Emptying the copy leaves the original's four commands in place, so the two stacks share no
    // storage.
    EXPECT_EQ(4u, movement->Commands.size());
}

TEST_F(AIMovementComponentTest, ConfigIsTheOnlyStoredMember)
{
    CAIMovement movement;
    movement.SeekDestination(k_A);
    movement.PatrolPoints = {k_B};
    const Object saved = ToObject(RefVariant(movement));
    std::vector<std::string> names;
    for (auto child = saved.ChildrenBegin(); child != saved.ChildrenEnd(); ++child)
        names.push_back(child->GetName().c_str());
    // Comparing the whole list checks the order and also that the destination, patrol points and
    // commands filled in above are absent.
    EXPECT_EQ(std::vector<std::string>({"Enabled", "Config"}), names);
    const auto config = saved.FindChild(CStrRef("Config"));
    ASSERT_TRUE(config != saved.ChildrenEnd());
    EXPECT_EQ(4u, config->GetValue().GetNumChildren());
}

TEST_F(AIMovementComponentTest, ConfigReadThroughReflectionChangesOnlyTheNamedSettings)
{
    CAIMovement movement;
    movement.SeekPosition(k_A);
    // Only one setting is named, so the other three must keep their defaults of 2, 5 and 0.01.
    EXPECT_TRUE(FromObject(ParseJson(R"({"Config": {"MovementSpeed": 12}})"), RefVariant(movement)));
    EXPECT_EQ(12.0f, movement.Config.MovementSpeed);
    EXPECT_EQ(2.0f, movement.Config.Acceleration);
    EXPECT_EQ(5.0f, movement.Config.MinimumTargetDistance);
    EXPECT_EQ(0.01f, movement.Config.TurnSpeed);
    EXPECT_EQ(1u, movement.Commands.size());

    const Handle<MemberProperty> property = KindOf<CAIMovement>()->GetMemberProperty("Config");
    ASSERT_TRUE(property.IsValid());
    AIMovementConfig written;
    written.TurnSpeed = 0.5f;
    // Setting the property replaces the whole record, unlike the read above. The written record
    // still has the default speed of 20, so the 12 read earlier is lost.
    ASSERT_TRUE(property->Set(RefVariant(movement), ValVariant(written)));
    EXPECT_EQ(20.0f, movement.Config.MovementSpeed);
    EXPECT_EQ(0.5f, movement.Config.TurnSpeed);
    EXPECT_EQ(KindOf<AIMovementConfig>().Get(), movement.Config.GetType().Get());
    const ValVariant read = property->Get(RefVariant(movement));
    EXPECT_EQ(0.5f, read.GetValue<AIMovementConfig>().TurnSpeed);
}

TEST_F(AIMovementComponentTest, AConfigMemberOfTheWrongTypeIsReportedAndSkipped)
{
    CAIMovement movement;
    ::testing::internal::CaptureStderr();
    const bool read = FromObject(ParseJson(R"({"Config": {"MovementSpeed": "fast", "TurnSpeed": 0.5}})"),
                                 RefVariant(movement));
    const std::string report = ::testing::internal::GetCapturedStderr();
    // A false result does not mean that nothing changed. The bad speed is skipped and stays at 20,
    // but TurnSpeed after it is still read as 0.5.
    EXPECT_FALSE(read);
    EXPECT_NE(std::string::npos, report.find("MovementSpeed")) << report;
    EXPECT_EQ(20.0f, movement.Config.MovementSpeed);
    EXPECT_EQ(0.5f, movement.Config.TurnSpeed);
}
}
}
