/*
 * Draws the letters "HH" into the scene target with only the screen-space pass on, and measures
 * them in the pixels read back. Text adds an object to the shared render data, Draw clears,
 * renders and returns the image, and LitBox reduces it to the box around the bright pixels. The
 * expected numbers rest on the 1280 by 720 size: position (0, 0) is pixel (640, 360), and (-1, 1)
 * is the top left corner.
 */
#include "RendererFixture.h"

#include "ZRV_Engine/ProcessManager.h"
#include "ZRV_Engine/RenderContextManager.h"
#include "ZRV_Engine/RenderDataManager.h"
#include "ZRV_Engine/RenderTargetManager.h"
#include "ZRV_Engine/RenderTextObject.h"

namespace RendererTest
{
using namespace ZRV_Engine;
using namespace ZRV_CORE;

class TextDraw : public RendererFixture
{
public:
    unsigned Width() const override { return 1280; }
    unsigned Height() const override { return 720; }

    struct Box
    {
        // Starts inside out, so the first lit pixel sets all four sides. With nothing lit, right
        // stays -1, which the centring test checks for.
        int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    };
    // Pixels that differ from the cleared black.
    static Box LitBox(const Image& image)
    {
        Box box;
        // Red alone decides, because the text colour has full red; edge pixels at 128 or below are
        // left out.
        for (unsigned y = 0; y < image.height; ++y)
            for (unsigned x = 0; x < image.width; ++x)
                if (image.At(x, y).r > 128)
                {
                    box.left = std::min(box.left, int(x));
                    box.right = std::max(box.right, int(x));
                    box.top = std::min(box.top, int(y));
                    box.bottom = std::max(box.bottom, int(y));
                }
        return box;
    }
    Image Draw()
    {
        OnlyPasses({pn_ScreenSpaceProcess});
        RenderSystem::GetRenderTargetManager()->ClearRenderTarget(
            RenderSystem::GetRenderContextManager()->GetRenderContext(), SceneTarget, 0, 0, 0, 1);
        Api().Render();
        return Target(SceneTarget);
    }
    static RenderTextObject& Text(const Vector2& at)
    {
        RenderDataManager& data = *RenderSystem::GetRenderDataManager();
        auto& text = *static_cast<RenderTextObject*>(data.GetRenderable(rt_TextObject, data.AddRenderable(rt_TextObject)));
        text.SetText("HH");
        text.SetFont("ROBO");
        text.SetTextSize(48.0f);
        text.SetColor(Vector3(1, 0.5f, 0));
        text.SetPosition(at);
        return text;
    }
};

TEST_F(TextDraw, TextIsCentredOnItsPositionWithItsTopThere)
{
    Text(Vector2(0, 0));
    Image centre = Draw();
    SavePng(centre, "text-centre");
    const Box box = LitBox(centre);
    ASSERT_GE(box.right, 0) << "nothing drawn";
    EXPECT_NEAR((box.left + box.right) / 2.0, 640.0, 3.0);
    // The cap height sits below the top of the line.
    EXPECT_GE(box.top, 360);
    EXPECT_LT(box.top, 360 + 24);
    EXPECT_LT(box.bottom, 360 + 48);
    const unsigned width = unsigned(box.right - box.left);

    // Moves the text already drawn instead of adding a second one, which would widen the box.
    RenderSystem::GetRenderDataManager()->GetTextObjectData().front().SetPosition(Vector2(-1, 1));
    const Box corner = LitBox(Draw());
    // Centred on x 0: only the right half shows.
    // Centred on x 0: only the right half shows, from the gap between the letters on.
    EXPECT_LE(corner.left, 12);
    // The centre is at x 0, so the right edge lies half the width away: a width of 60 gives 30.
    EXPECT_NEAR(corner.right, width / 2.0, 4.0);
    EXPECT_GE(corner.top, 0);
    EXPECT_LT(corner.top, 24);
}

TEST_F(TextDraw, TheColourLightsPixelsOfThatColourWhateverTheVisibleFlag)
{
    Text(Vector2(0, 0)).SetVisible(false);
    Image frame = Draw();
    unsigned exact = 0;
    for (unsigned y = 340; y < 420; ++y)
        for (unsigned x = 580; x < 700; ++x)
        {
            const Rgba c = frame.At(x, y);
            // Only fully covered pixels count, as blended edges have less red. Green 0.5 is 127.5
            // of 255, hence the range of 126 to 128.
            exact += c.r == 255 && c.g >= 126 && c.g <= 128 && c.b == 0;
        }
    EXPECT_GT(exact, 20u);
}
}
