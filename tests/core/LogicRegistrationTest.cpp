// What the animation, sound and logic types register: names, bases, constructor
// arities and their named fields in order.
#include "CoreTestFixture.h"
#include "RegistrationProbe.h"

#include "Core/Animation/Core_CAnimationObserver.h"
#include "Core/Audio/Core_CMidiController.h"
#include "Core/Audio/Core_CSoundEmitter.h"
#include "Core/StateMachines/Core_CStateMachineManager.h"
#include "Core/StateMachines/Core_SStateMachine.h"
#include "Core/Core_RenderUpdateAttr.h"
#include "Core/Core_UpdateWhilePausedAttr.h"
#include "Reflection/Class.h"
#include "Reflection/Constructor.h"
#include "Reflection/Destructor.h"
#include "Reflection/NamedField.h"

#include <string>
#include <vector>

namespace Vireo::Test
{
namespace
{
// One expected row. The test looks the class up by its registered name and compares the other
// members with what reflection recorded.
struct RegisteredType
{
    const char* type;
    // Empty when the type names no base.
    const char* base;
    // Argument counts in registration order, with 0 for the default constructor. {0, 1} means a
    // default constructor followed by one that takes a single argument; an empty list means no
    // constructor is registered.
    std::vector<std::size_t> arities;
    // Names in registration order and of whatever kind, so moving a field in the registration
    // fails the test as surely as renaming it.
    std::vector<std::string> fields;
    bool destructor;
};

// Joins the Core fixture with a value parameter, so each row runs as a test of its own with a
// fresh fixture.
class LogicRegistrationTest : public CoreFixture, public ::testing::WithParamInterface<RegisteredType>
{
};
}

TEST_P(LogicRegistrationTest, NamesBaseConstructorsAndFieldsInOrder)
{
    const RegisteredType& c = GetParam();
    // A name that resolves to something other than a class ends as an invalid handle after the
    // cast, and the assert below stops the test before it is dereferenced.
    const Handle<Class> type = Reflection::GetType(c.type).DynamicCast<Class>();
    ASSERT_TRUE(type.IsValid()) << c.type;
    const std::vector<Handle<Class>> bases = type->GetBaseClasses();
    if (std::string(c.base).empty())
        EXPECT_TRUE(bases.empty());
    else
    {
        // An assert rather than an expectation, because the next line indexes the first base.
        ASSERT_EQ(1u, bases.size());
        EXPECT_EQ(c.base, bases[0]->GetName());
    }
    EXPECT_EQ(c.arities, ConstructorArities(*type));
    std::vector<std::string> fields;
    for (const auto& field : type->GetNamedFields())
        fields.push_back(field->GetName());
    EXPECT_EQ(c.fields, fields);
    EXPECT_EQ(c.destructor, type->GetDestructor().IsValid());
}

INSTANTIATE_TEST_SUITE_P(
    AnimationAudioLogic, LogicRegistrationTest,
    ::testing::Values(
        RegisteredType{"AnimationEvent", "", {0, 1}, {"Id", "Position"}, true},
        RegisteredType{"CAnimationObserver", "Component", {0, 1}, {"RegisteredEvents"}, true},
        RegisteredType{"SAnimationObserver", "System", {0}, {}, true},
        RegisteredType{"MidiChannel::Note", "", {}, {"on", "velocity"}, false},
        RegisteredType{"MidiChannel::Automation", "", {}, {"value"}, false},
        RegisteredType{"MidiChannel", "", {}, {"notes", "automations"}, false},
        RegisteredType{"CMidiController", "Component", {0, 1}, {"channels"}, true},
        RegisteredType{"CSoundEmitter", "Component", {0, 1}, {}, true},
        RegisteredType{"SSoundEmitter", "System", {0}, {}, true},
        RegisteredType{"StateMachine", "", {0, 1}, {}, true},
        RegisteredType{"CStateMachineManager", "Component", {0, 1}, {}, true},
        RegisteredType{"SStateMachine", "System", {0}, {}, true},
        RegisteredType{"CTriggers", "Component", {0, 1}, {"Triggers", "Variables", "GetVariable"}, true},
        RegisteredType{"Handle<CTriggers>", "", {0, 1}, {}, true}),
    [](const ::testing::TestParamInfo<RegisteredType>& info) {
        // Test names may hold only letters, digits and underscores. "MidiChannel::Note" becomes
        // "MidiChannel__Note" and "Handle<CTriggers>" becomes "Handle_CTriggers_". The results
        // must also stay distinct between rows.
        std::string name = info.param.type;
        for (char& ch : name)
            if (ch == ':' || ch == '<' || ch == '>')
                ch = '_';
        return name;
    });
}

namespace Vireo::Test
{
namespace
{
// Whether each of the two attributes is expected on a system class.
struct SystemAttributes
{
    const char* type;
    bool whilePaused;
    bool renderUpdate;
};

class LogicSystemAttributesTest : public CoreFixture, public ::testing::WithParamInterface<SystemAttributes>
{
};
}

// The observer and the sound system keep running through a pause; only the
// observer runs with the render updates; the state machines stop while paused.
TEST_P(LogicSystemAttributesTest, PauseAndRenderUpdateAttributes)
{
    const SystemAttributes& c = GetParam();
    const Handle<Class> type = Reflection::GetType(c.type).DynamicCast<Class>();
    ASSERT_TRUE(type.IsValid()) << c.type;
    // GetAttribute gives an invalid handle when the class lacks the attribute, so validity stands
    // for presence, and a row can demand absence as well.
    EXPECT_EQ(c.whilePaused, type->GetAttribute<UpdateWhilePausedAttr>().IsValid());
    EXPECT_EQ(c.renderUpdate, type->GetAttribute<RenderUpdateAttr>().IsValid());
}

INSTANTIATE_TEST_SUITE_P(AnimationAudioLogic, LogicSystemAttributesTest,
                         ::testing::Values(SystemAttributes{"SAnimationObserver", true, true},
                                           SystemAttributes{"SSoundEmitter", true, false},
                                           SystemAttributes{"SStateMachine", false, false}),
                         [](const ::testing::TestParamInfo<SystemAttributes>& info) {
                             // These type names are plain identifiers, so they serve as test names
                             // unchanged.
                             return std::string(info.param.type);
                         });
}
