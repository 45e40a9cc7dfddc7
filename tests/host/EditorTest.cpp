/*
 * Checks how the editor swaps scenes, both between frames and from inside one, together with its
 * enabled state and the attributes of its widgets. The scene tests write small scene files, start
 * reflection, core and editor in that order, and look at which spaces are valid after a load. To
 * ask from inside a frame, a test fills a static request list; a system registered here reads it
 * during Core::Update, hands the paths to Editor::LoadScene and keeps the answers for the test to
 * compare afterwards.
 */
#include "TestFolder.h"

#include "Core/Core_Core.h"
#include "Core/Core_ISystem.h"
#include "Core/Core_Registration.h"
#include "Core/Core_Space.h"
#include "Editor/Editor.h"
#include "Editor/WidgetAttributes.h"
#include "Reflection/Reflection.h"
#include "Util/Frametime.h"
#include "Util/JSONSerializer.h"
#include "Util/Object.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace Vireo;

namespace
{
// Asks the editor for scenes from inside a frame, as menus do.
class SSceneSwitcher : public ISystem<0>
{
public:
    Handle<Class> GetType() const override { return GetStaticType<SSceneSwitcher>(); }
    void Update() override
    {
        // Answers are appended in request order and pile up over frames until TearDown clears
        // them.
        for (const std::string& scene : s_Requests)
            s_Results.push_back(Editor::LoadScene(scene.c_str()));
        // Skipped when nothing was asked, so a later idle frame leaves the pair from the last
        // request in place.
        if (!s_Requests.empty())
            s_SpacesSeenAfterRequest = {Core::GetSpace("A").IsValid(), Core::GetSpace("B").IsValid()};
        // Destroys the strings whose c_str() went to LoadScene while the frame is still running,
        // so a load put off to the frame's end needs the editor's own copy of the path. It also
        // makes requests one-shot: the next update asks for nothing.
        s_Requests.clear();
    }

    static inline std::vector<std::string> s_Requests;
    static inline std::vector<bool> s_Results;
    static inline std::pair<bool, bool> s_SpacesSeenAfterRequest;
};
}

VIREO_REGISTER_TYPE(SSceneSwitcher, "SSceneSwitcher")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
}

namespace
{
class EditorScenes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here leaves SetUp before any file is written, and the test body is
        // skipped.
        ASSERT_FALSE(m_Folder.Path.empty());
        SceneA = WriteScene("A.scene", "A");
        SceneB = WriteScene("B.scene", "B");
        SceneC = WriteScene("C.scene", "C");
        Reflection::Initialize();
        Core::Initialize();
        Frametime::SetManualDeltaTime(1.0 / 60.0);
        Editor::Initialize(640, 480);
    }
    void TearDown() override
    {
        // These lists are static and outlive the fixture, so one test's answers would otherwise
        // show up in the next.
        SSceneSwitcher::s_Requests.clear();
        SSceneSwitcher::s_Results.clear();
        Editor::Uninitialize();
        Core::Uninitialize();
    }

    // A scene of one empty space.
    std::string WriteScene(const std::string& file, const std::string& space)
    {
        // The parts are joined without a separator, so Path has to end in one for the file to land
        // inside the folder.
        const std::string path = m_Folder.Path + file;
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the path is returned.
        std::ofstream(path) << "{ \"Resources\": { \"Model\": [] }, \"Spaces\": { \"" << space << "\": { \"Entities\": [] } } }\n";
        return path;
    }

    std::string SceneA, SceneB, SceneC;

private:
    TestFolder m_Folder{"vireo-editor-"};
};

TEST_F(EditorScenes, OutsideAFrameTheSceneReplacesTheWorldAtOnce)
{
    ASSERT_TRUE(Editor::LoadScene(SceneA.c_str()));
    EXPECT_EQ(Core::GetCurrentScene(), SceneA);
    EXPECT_TRUE(Core::GetSpace("A").IsValid());
    ASSERT_TRUE(Editor::LoadScene(SceneB.c_str()));
    EXPECT_EQ(Core::GetCurrentScene(), SceneB);
    EXPECT_TRUE(Core::GetSpace("B").IsValid());
    EXPECT_FALSE(Core::GetSpace("A").IsValid());
}

TEST_F(EditorScenes, MissingSceneIsRefusedAndTheWorldStays)
{
    ASSERT_TRUE(Editor::LoadScene(SceneA.c_str()));
    // Both streams are captured, but only stderr is checked: the message has to name the refused
    // path.
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(Editor::LoadScene("no/such/folder/x.scene"));
    testing::internal::GetCapturedStdout();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("no/such/folder/x.scene"), std::string::npos);
    EXPECT_TRUE(Core::GetSpace("A").IsValid());
    EXPECT_FALSE(Editor::LoadScene(nullptr));
}

TEST_F(EditorScenes, InsideAFrameTheSceneIsLoadedWhenTheFrameEnds)
{
    ASSERT_TRUE(Editor::LoadScene(SceneA.c_str()));
    std::string request = SceneB;
    SSceneSwitcher::s_Requests = {request};
    // The caller's text may go away at once: the path is copied.
    request.assign(request.size(), 'x');
    Core::Update();
    EXPECT_EQ(SSceneSwitcher::s_Results, std::vector<bool>{true});
    // Still the old world while the frame ran.
    EXPECT_EQ(SSceneSwitcher::s_SpacesSeenAfterRequest, std::make_pair(true, false));
    EXPECT_EQ(Core::GetCurrentScene(), SceneB);
    EXPECT_TRUE(Core::GetSpace("B").IsValid());
    EXPECT_FALSE(Core::GetSpace("A").IsValid());
    EXPECT_FALSE(Core::IsUpdating());
}

TEST_F(EditorScenes, TheLastRequestOfAFrameWins)
{
    ASSERT_TRUE(Editor::LoadScene(SceneA.c_str()));
    // Both requests are made within one Update; B must never replace A, or at least must be gone
    // once C is in.
    SSceneSwitcher::s_Requests = {SceneB, SceneC};
    Core::Update();
    EXPECT_EQ(Core::GetCurrentScene(), SceneC);
    EXPECT_TRUE(Core::GetSpace("C").IsValid());
    EXPECT_FALSE(Core::GetSpace("B").IsValid());
    // Nothing is left queued for the next frame.
    Core::Update();
    EXPECT_EQ(Core::GetCurrentScene(), SceneC);
}

TEST(EditorFacade, EnableAndDisableFollowTheHost)
{
    Editor::Initialize(800, 600);
    EXPECT_TRUE(Editor::IsInitialized());
    EXPECT_FALSE(Editor::IsEnabled());
    Editor::OnEnable();
    Editor::Update();
    EXPECT_TRUE(Editor::IsEnabled());
    Editor::OnDisable();
    EXPECT_FALSE(Editor::IsEnabled());
    Editor::Uninitialize();
    EXPECT_FALSE(Editor::IsInitialized());
}

TEST(WidgetAttributes, ModalFunctionKeepsItsArgumentNamesAndAnEmptyArgumentList)
{
    ModalFunctionWidgetAttr modal("GridX", "GridY");
    EXPECT_EQ(modal.GetArgumentNames(), (std::vector<std::string>{"GridX", "GridY"}));
    EXPECT_TRUE(modal.GetArguments().Empty());
    // The expected form is a composition whose "Arguments" child lists the argument names,
    // although GetArguments() itself is empty.
    Object expected(ot_Composition);
    Object names(ot_Array);
    names.AddElement(Object(CStrRef("GridX")));
    names.AddElement(Object(CStrRef("GridY")));
    expected.AddChild(CStrRef("Arguments"), names);
    EXPECT_EQ(modal.Serialize(), expected);
    // Function fields only; found under its own id, apart from the button's.
    EXPECT_EQ(modal.GetTargetMask(), 640u);
    EXPECT_EQ(modal.GetTypeHash(), ModalFunctionWidgetAttr::i_AttributeHash());
    EXPECT_NE(ModalFunctionWidgetAttr::i_AttributeHash(), ActionToButtonWidgetAttr::i_AttributeHash());
    ActionToButtonWidgetAttr button;
    // The button has the same mask as the modal function, so the mask cannot tell the two apart;
    // the type hash does.
    EXPECT_EQ(button.GetTargetMask(), 640u);
}
}
