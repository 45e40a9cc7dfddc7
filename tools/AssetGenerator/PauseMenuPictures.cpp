#include "PauseMenuPictures.h"

#include "GameAssets.h"
#include "Painting.h"
#include "TextDrawing.h"

#include <string>

namespace Vireo::AssetGenerator
{
namespace
{
constexpr uint32_t k_Panel = 0xE0201810u;  // dark blue-grey, mostly opaque
constexpr uint32_t k_Body = 0xFF504840u;   // the pad's shell, a key's face
constexpr uint32_t k_Line = 0xFFE8E0D8u;   // warm white
constexpr uint32_t k_Accent = 0xFF30A0F0u; // amber: a control the game reads
constexpr uint32_t k_Dim = 0xFF605850u;    // a key the game leaves alone

TextStyle Style(uint32_t pixelSize, uint32_t rgba, TextAlign align = TextAlign::Left)
{
    TextStyle style;
    style.pixelSize = pixelSize;
    style.rgba = rgba;
    style.align = align;
    return style;
}

// A key cap with its legend centred on it.
void Key(Image& image, int x, int y, int width, int height, const char* legend, bool bound)
{
    FillRect(image, x, y, x + width, y + height, bound ? k_Accent : k_Dim);
    FrameRect(image, x, y, x + width, y + height, 2, k_Line);
    const uint32_t size = uint32_t(height) * 11 / 20;
    const int top = y + (height - int(size) * 6 / 5) / 2;
    DrawText(image, legend, x + width / 2, top, Style(size, 0xFF101010u, TextAlign::Centre));
}

// A short line from a control to x = toX and the caption beyond it, on the
// line's side away from the control.
void Caption(Image& image, int fromX, int fromY, int toX, const char* text)
{
    const bool rightwards = fromX < toX;
    FillRect(image, rightwards ? fromX : toX, fromY - 1, rightwards ? toX : fromX, fromY + 1, k_Line);
    const int textX = rightwards ? toX + 8 : toX - 8 - int(MeasureText(text, 22));
    DrawText(image, text, textX, fromY - 13, Style(22, k_Line));
}
}

// A translucent pane with a light border, stretched behind each menu button.
Image PauseMenuButtonPane()
{
    Image image = SolidImage(128, 32, k_Panel);
    FrameRect(image, 0, 0, 128, 32, 2, k_Line);
    return image;
}

// The pad seen from above, each control the game reads named beside it.
Image PauseMenuControllerPicture()
{
    constexpr int w = 1024, h = 512;
    Image image = SolidImage(w, h, k_Panel);
    DrawText(image, "Controller", w / 2, 18, Style(40, k_Line, TextAlign::Centre));

    // Shell: a body with two grips.
    const int left = 352, right = 672, top = 170, bottom = 330;
    FillRect(image, left, top, right, bottom, k_Body);
    Disc(image, left, 290, 70, k_Body);
    Disc(image, right, 290, 70, k_Body);
    // Shoulders and the right trigger.
    FillRect(image, left - 10, top - 26, left + 80, top - 6, k_Accent);
    FillRect(image, right - 80, top - 26, right + 10, top - 6, k_Dim);
    FillRect(image, right - 70, top - 52, right, top - 30, k_Accent);
    // Left stick, d-pad, right stick.
    Disc(image, 420, 230, 30, k_Accent);
    Ring(image, 420, 230, 30, 3, k_Line);
    FillRect(image, 452, 282, 492, 296, k_Dim);
    FillRect(image, 465, 269, 479, 309, k_Dim);
    Disc(image, 580, 290, 30, k_Accent);
    Ring(image, 580, 290, 30, 3, k_Line);
    // Face buttons: A at the bottom, Y at the top.
    Disc(image, 610, 250, 13, k_Accent);
    Disc(image, 610, 196, 13, k_Accent);
    Disc(image, 583, 223, 13, k_Dim);
    Disc(image, 637, 223, 13, k_Dim);
    DrawText(image, "A", 610, 240, Style(18, 0xFF101010u, TextAlign::Centre));
    DrawText(image, "Y", 610, 186, Style(18, 0xFF101010u, TextAlign::Centre));
    // Start.
    FillRect(image, 530, 200, 556, 214, k_Accent);

    Caption(image, left - 10, top - 16, 300, "Lock on (hold)");
    Caption(image, 390, 230, 300, "Move");
    Caption(image, right, top - 41, 724, "Throw the orb / recall it");
    DrawText(image, "ahead, or at the lock", 732, top - 28, Style(22, k_Line));
    Caption(image, 623, 196, 724, "Fixed camera");
    Caption(image, 623, 250, 724, "Dive");
    Caption(image, 610, 290, 724, "Turn the camera (not fixed);");
    DrawText(image, "with Lock on: next target", 732, 304, Style(22, k_Line));
    DrawText(image, "Start: pause", 543, 372, Style(22, k_Line, TextAlign::Centre));
    return image;
}

// The pointer steers nothing: a throw follows the player's facing, or the target a full draw locks on to.
std::vector<std::string> PauseMenuMouseCaption()
{
    return {"Left button: hold to draw,", "let go to throw; again", "to recall the orb", "", "Right button: dive", "",
            "The orb flies where you face,", "or at the target a full", "draw locks on to"};
}

// The keys and mouse buttons the game reads, each named beside it.
Image PauseMenuKeyboardPicture()
{
    constexpr int w = 1024, h = 512;
    Image image = SolidImage(w, h, k_Panel);
    DrawText(image, "Keyboard and mouse", w / 2, 18, Style(40, k_Line, TextAlign::Centre));

    constexpr int key = 56, gap = 8;
    // Escape, then W above A S D.
    Key(image, 60, 100, key, key, "Esc", true);
    DrawText(image, "Pause", 60 + key + 16, 100 + 14, Style(24, k_Line));
    const int wx = 60 + key + gap, wy = 190;
    Key(image, wx, wy, key, key, "W", true);
    for (int i = 0; i < 3; ++i)
        Key(image, 60 + i * (key + gap), wy + key + gap, key, key, i == 0 ? "A" : i == 1 ? "S" : "D", true);
    DrawText(image, "Move", 60 + 3 * (key + gap) + 12, wy + key + gap + 14, Style(24, k_Line));
    // J, and the arrows for the camera.
    Key(image, 60, 360, key, key, "J", true);
    DrawText(image, "Fixed camera", 60 + key + 16, 360 + 14, Style(24, k_Line));
    const int ax = 300, ay = 360;
    Key(image, ax + key + gap, ay - key - gap, key, key, "^", true);
    Key(image, ax, ay, key, key, "<", true);
    Key(image, ax + key + gap, ay, key, key, "v", true);
    Key(image, ax + 2 * (key + gap), ay, key, key, ">", true);
    DrawText(image, "Turn the camera", ax + 3 * (key + gap) + 12, ay + 14, Style(24, k_Line));

    // The mouse: two buttons over a body, its uses beside it.
    const int mx = 600, my = 110, mw = 100;
    FillRect(image, mx, my, mx + mw, my + 160, k_Body);
    FillRect(image, mx, my, mx + mw / 2 - 2, my + 60, k_Accent);
    FillRect(image, mx + mw / 2 + 2, my, mx + mw, my + 60, k_Accent);
    FrameRect(image, mx, my, mx + mw, my + 160, 2, k_Line);
    DrawText(image, "L", mx + mw / 4, my + 16, Style(26, 0xFF101010u, TextAlign::Centre));
    DrawText(image, "R", mx + 3 * mw / 4, my + 16, Style(26, 0xFF101010u, TextAlign::Centre));
    DrawTextLines(image, PauseMenuMouseCaption(), mx + mw + 20, my - 4, Style(22, k_Line));
    return image;
}

std::vector<GeneratedFile> PauseMenuFiles()
{
    return {
        {"textures/menu_button_pane.dds", GameTextureDds(PauseMenuButtonPane())},
        {"textures/PauseMenu_Controller.dds", GameTextureDds(PauseMenuControllerPicture())},
        {"textures/PauseMenu_Keyboard.dds", GameTextureDds(PauseMenuKeyboardPicture())},
    };
}
}
