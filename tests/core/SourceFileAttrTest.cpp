/*
 * Looks up core types by name through reflection and checks the source path held in their
 * FileAttr. A table row becomes one test case, and both instantiations feed the same test body.
 * The comparison is of whole strings, so a different extension, folder depth or slash direction
 * fails the row.
 */
#include <string>

#include "Core/Core_FileAttr.h"
#include "CoreTestFixture.h"
#include "Reflection/Class.h"

namespace Vireo::Test
{
namespace
{
struct SourceFileCase
{
    // Also serves as the case's name suffix, so it must be unique within its instantiation and
    // hold only letters, digits and underscores.
    const char* Type;
    // The registering source file's path as its registration gives it; components name their header.
    const char* Stored;
};

class SourceFileAttrTest : public CoreFixture, public ::testing::WithParamInterface<SourceFileCase>
{
};
}

TEST_P(SourceFileAttrTest, NamesTheRegisteringFile)
{
    const SourceFileCase& c = GetParam();
    const Handle<Class> type = Reflection::GetType(c.Type).DynamicCast<Class>();
    // Ends the case here for a name that gives no class, because the next step goes through the
    // handle.
    ASSERT_TRUE(type.IsValid()) << c.Type;
    const Handle<FileAttr> file = type->GetAttribute<FileAttr>();
    ASSERT_TRUE(file.IsValid()) << c.Type;
    EXPECT_EQ(std::string(c.Stored), file->GetFile());
}

// The doubled backslashes are C++ escapes; the compared text has single ones, as in
// ..\..\..\..\src\Core\Core_CTriggers.h.
INSTANTIATE_TEST_SUITE_P(
    AnimationAudioLogic, SourceFileAttrTest,
    ::testing::Values(
        SourceFileCase{"CAnimationController", "..\\..\\..\\..\\src\\Core\\Core_CAnimationController.h"},
        SourceFileCase{"CAnimationObserver", "..\\..\\..\\..\\src\\Core\\Core_CAnimationObserver.h"},
        SourceFileCase{"SAnimationObserver", "..\\..\\..\\..\\src\\Core\\Core_SAnimationObserver.cpp"},
        SourceFileCase{"CMidiController", "..\\..\\..\\..\\src\\Core\\Core_CMidiController.h"},
        SourceFileCase{"CSoundEmitter", "..\\..\\..\\..\\src\\Core\\Core_CSoundEmitter.h"},
        SourceFileCase{"SSoundEmitter", "..\\..\\..\\..\\src\\Core\\Core_SSoundEmitter.cpp"},
        SourceFileCase{"CStateMachineManager", "..\\..\\..\\..\\src\\Core\\Core_CStateMachineManager.h"},
        SourceFileCase{"SStateMachine", "..\\..\\..\\..\\src\\Core\\Core_SStateMachine.cpp"},
        SourceFileCase{"CTriggers", "..\\..\\..\\..\\src\\Core\\Core_CTriggers.h"}),
    [](const ::testing::TestParamInfo<SourceFileCase>& info) { return std::string(info.param.Type); });

// The transform pair gives its path without an extension, so the flag changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Transform, SourceFileAttrTest,
    ::testing::Values(SourceFileCase{"CTransform", "..\\..\\..\\..\\src\\Core\\Core_CTransform"},
                      SourceFileCase{"STransform", "..\\..\\..\\..\\src\\Core\\Core_STransform"}),
    [](const ::testing::TestParamInfo<SourceFileCase>& info) { return std::string(info.param.Type); });
}
