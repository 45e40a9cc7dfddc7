#pragma once

// The shader compiler's reflection entry.

#include "D3DX11/D3D11Shader.h"

// Reflects compiled shader bytes (our ".cso" container). On success
// `*reflector` holds an ID3D11ShaderReflection; a corrupt container gives
// E_FAIL, another interface id E_NOINTERFACE, and `*reflector` null.
HRESULT D3DReflect(LPCVOID data, SIZE_T size, REFIID iid, void** reflector);
