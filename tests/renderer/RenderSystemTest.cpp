#include "RendererFixture.h"

#include "ZRV_Engine/ProcessNameEnum.h"
#include "ZRV_Engine/RenderContextManager.h"

namespace RendererTest
{
TEST_F(RendererFixture, FrameOfTheScreenLinePresentsTheDiagonal)
{
    OnlyPasses({ZRV_CORE::pn_DebugLinesProcess, ZRV_CORE::pn_FinalPresentProcess});
    Api().DebugRenderAPI.DrawLine({0, 0, 0}, {1, 1, 1, 1}, {1, 1, 0}, {1, 1, 1, 1}, ZRV_Engine::DebugSpaceScreen);
    ClearSceneDepth(1.0f);
    const Image image = Frame();
    ASSERT_EQ(image.width, k_Width);
    EXPECT_GT(image.CountLit(), 10u);
}
}
