#pragma once

#include "ZRV_Engine/MathTypes.h"

#include <string>

struct ID3D11DeviceContext;
struct IFW1Factory;
struct IFW1FontWrapper;

namespace ZRV_CORE
{
// Screen text through the font wrapper; one string per call.
class TextManager
{
public:
    // A failure is shown in a message box and start-up goes on without text.
    void Init();
    // Position in normalised device coordinates, colour components 0 to 1.
    // Nothing is drawn without a font wrapper.
    void DrawTextA(ID3D11DeviceContext* context, std::wstring text, const Vector2& position, float size,
                   const Vector3& color, std::wstring fontFamily);
    void Destroy();
    bool HasFontWrapper() const { return m_FontWrapper != nullptr; }

    // Window pixels of a normalised-device position: (-1, 1) is the top-left corner.
    static Vector2 PixelPosition(const Vector2& position, float width, float height);
    // 0xAABBGGRR with alpha 0xFF, each channel truncated.
    static unsigned VecColorToHex(const Vector3& color);

private:
    IFW1Factory* m_Factory = nullptr;
    IFW1FontWrapper* m_FontWrapper = nullptr;
};
}
