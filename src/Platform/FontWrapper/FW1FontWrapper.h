#pragma once

// Font wrapper stand-in: a factory, and font wrappers that draw one line of
// text into the bound render target through the Direct3D 11 layer, from
// FreeType glyph atlases cached per family and pixel size.

#include "D3D11/D3D11.h"

constexpr UINT32 FW1_VERSION = 0x110F;

enum FW1_TEXT_FLAG : UINT
{
    FW1_LEFT = 0x0,
    FW1_CENTER = 0x1,   // x is the centre of the line
    FW1_RIGHT = 0x2,    // x is the right end of the line
    FW1_TOP = 0x0,
    FW1_VCENTER = 0x4,  // y is the middle of the line
    FW1_BOTTOM = 0x8,   // y is the bottom of the line
    FW1_RESTORESTATE = 0x800, // every context state the draw changed is put back
};

struct IFW1FontWrapper : IUnknown
{
    // Draws `text` with the wrapper's own family. Size in pixels; x and y in
    // pixels of the bound viewport from its top-left; colour 0xAABBGGRR.
    virtual void DrawString(ID3D11DeviceContext* context, const WCHAR* text, FLOAT fontSize, FLOAT x, FLOAT y,
                            UINT32 color, UINT flags) = 0;
    // The same with a font family for this call; an unknown family falls back
    // to the default font.
    virtual void DrawString(ID3D11DeviceContext* context, const WCHAR* text, const WCHAR* fontFamily,
                            FLOAT fontSize, FLOAT x, FLOAT y, UINT32 color, UINT flags) = 0;
};
VIREO_INTERFACE_ID(IFW1FontWrapper);

struct IFW1Factory : IUnknown
{
    // E_INVALIDARG without a device or output; E_FAIL when no font file or
    // drawing resource can be made.
    virtual HRESULT CreateFontWrapper(ID3D11Device* device, const WCHAR* fontFamily, IFW1FontWrapper** wrapper) = 0;
};
VIREO_INTERFACE_ID(IFW1Factory);

// E_INVALIDARG for a version other than FW1_VERSION or a null output.
HRESULT FW1CreateFactory(UINT32 version, IFW1Factory** factory);
