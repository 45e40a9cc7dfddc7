// The value types the engine uses in registered fields without defining them:
// the maths types, the identifier and the Util library's two enums.
#include "Core/Core_Registration.h"
#include "Util/Button.h"
#include "Util/UniqueId.h"
#include "Util/WindowCreationOptions.h"
#include "ZRV_Math/AABB.h"
#include "ZRV_Math/Matrix4.h"
#include "ZRV_Math/Quaternion.h"
#include "ZRV_Math/Vector2.h"
#include "ZRV_Math/Vector3.h"
#include "ZRV_Math/Vector4.h"

using ZRV_Math::AABB;
using ZRV_Math::Matrix4;
using ZRV_Math::Quaternion;
using ZRV_Math::Vector2;
using ZRV_Math::Vector3;
using ZRV_Math::Vector4;

// Each AddProperty resolves its member's type through TypeOf, which defines a queued type on first
// use, so this body may stand above the registrations its members depend on.
VIREO_REGISTER_TYPE(ZRV_Math::AABB, "AABB")
{
    AddValueLifetime();
    AddProperty("Origin", &AABB::Origin);
    AddProperty("HalfExtents", &AABB::HalfExtents);
}

// The sixteen elements row by row; the matrix always keeps all sixteen.
VIREO_REGISTER_TYPE(ZRV_Math::Matrix4, "Matrix4")
{
    AddValueLifetime();
    // The member pointer alone is enough here: begin, end, insert and erase come from the
    // container adapter, and so does the fixed-size flag, which the caller does not pass.
    AddCollection("Elements", &Matrix4::Elements);
}

VIREO_REGISTER_TYPE(ZRV_Math::Quaternion, "Quaternion")
{
    AddValueLifetime();
    // Here w comes first, while Vector4 lists it last. Each property is bound to its own member
    // pointer, so the listing order says nothing about the memory layout.
    AddProperty("w", &Quaternion::w);
    AddProperty("x", &Quaternion::x);
    AddProperty("y", &Quaternion::y);
    AddProperty("z", &Quaternion::z);
}

VIREO_REGISTER_TYPE(ZRV_Math::Vector2, "Vector2")
{
    AddValueLifetime();
    AddProperty("x", &Vector2::x);
    AddProperty("y", &Vector2::y);
}

VIREO_REGISTER_TYPE(ZRV_Math::Vector3, "Vector3")
{
    AddValueLifetime();
    AddProperty("x", &Vector3::x);
    AddProperty("y", &Vector3::y);
    AddProperty("z", &Vector3::z);
}

VIREO_REGISTER_TYPE(ZRV_Math::Vector4, "Vector4")
{
    AddValueLifetime();
    AddProperty("x", &Vector4::x);
    AddProperty("y", &Vector4::y);
    AddProperty("z", &Vector4::z);
    AddProperty("w", &Vector4::w);
}

// The identifier as its text form; text that names no id leaves it unchanged.
VIREO_REGISTER_TYPE(Vireo::UniqueId, "UniqueId")
{
    AddValueLifetime();
    // The property's type is the getter's return type without const or reference, so the setter
    // has to accept that same type. Both lambdas must stay captureless.
    AddProperty(
        "UUID", [](const Vireo::UniqueId& id) { return id.AsString(); },
        [](Vireo::UniqueId& id, const std::string& text) { id.FromString(text); });
}

VIREO_REGISTER_TYPE(WindowCreationOptions, "WindowCreationOptions")
{
    AddValueLifetime();
    // Also installs the lookups that find a constant from an enum value or from an int.
    SetIntegralType<int>();
    // Lookup by value compares whole values, so Shown combined with Resizable need not match any
    // single constant.
    SetBitSet();
    // A name already taken is refused and the result is ignored here, so a repeated name would
    // keep the first constant.
    AddEnumConstant("Fullscreen", wco_Fullscreen);
    AddEnumConstant("Shown", wco_Shown);
    AddEnumConstant("Hidden", wco_Hidden);
    AddEnumConstant("Borderless", wco_Borderless);
    AddEnumConstant("Resizable", wco_Resizable);
    AddEnumConstant("Minimized", wco_Minimized);
    AddEnumConstant("Maximized", wco_Maximized);
    AddEnumConstant("InputGrabbed", wco_InputGrabbed);
    AddEnumConstant("InputFocus", wco_InputFocus);
    AddEnumConstant("MouseFocus", wco_MouseFocus);
    AddEnumConstant("FullscreenDesktop", wco_FullscreenDesktop);
    AddEnumConstant("AllowHighDPI", wco_AllowHighDPI);
}

VIREO_REGISTER_TYPE(Vireo::Button, "Button")
{
    using namespace Vireo;
    AddValueLifetime();
    // No SetBitSet follows, as a Button value names one button, not a union.
    SetIntegralType<int>();
    AddEnumConstant("Invalid", btn_Invalid);
    AddEnumConstant("A", btn_A);
    AddEnumConstant("B", btn_B);
    AddEnumConstant("X", btn_X);
    AddEnumConstant("Y", btn_Y);
    AddEnumConstant("Back", btn_Back);
    AddEnumConstant("Home", btn_Home);
    AddEnumConstant("Start", btn_Start);
    // Lookup by name needs this spelling, space included, not the enumerator's.
    AddEnumConstant("Left Stick", btn_LeftStick);
    AddEnumConstant("Right Stick", btn_RightStick);
    AddEnumConstant("Left Shoulder", btn_LeftShoulder);
    AddEnumConstant("Right Shoulder", btn_RightShoulder);
    AddEnumConstant("DPad Up", btn_DPadUp);
    AddEnumConstant("DPad Down", btn_DPadDown);
    AddEnumConstant("DPad Left", btn_DPadLeft);
    AddEnumConstant("DPad Right", btn_DPadRight);
}
