// The two visualizer components as scene files give them, then run for a few
// frames: a composition with optional members "CVisualizer" and
// "CGameVisualizer" (read as a loader would) and "Steps", an array of
// {"Pitch", "Release", "Dt", "Tween": [target, delay, end], "Impulse": [x, y, magnitude, radius]}.
#include "Game/C_GameVisualizer.h"
#include "Game/C_Visualizer.h"
#include "Reflection/Reflection.h"
#include "Reflection/RefVariant.h"
#include "Reflection/Serialization.h"
#include "Util/JSONSerializer.h"
#include "Util/Random.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace
{
using namespace Vireo;
using ZRV_Math::Vector3;

// A missing member leaves value as it was. Unlike Member, this does not test that root is a
// composition, so the caller must have done so.
template <class T>
void ReadMember(const Object& root, const char* name, T& value)
{
    const auto member = root.FindChild(CStrRef(name));
    if (member != root.ChildrenEnd())
        FromObject(member->GetValue(), RefVariant(value));
}

// Returns null for a missing member or a non-composition. The pointer refers into object and must
// not outlive it.
const Object* Member(const Object& object, const char* name)
{
    if (!object.IsComposition())
        return nullptr;
    const auto member = object.FindChild(CStrRef(name));
    return member == object.ChildrenEnd() ? nullptr : &member->GetValue();
}

// Accepting null lets the result of Member be passed straight in; a missing member and one of
// another type both give the fallback.
float Number(const Object* value, float otherwise)
{
    return value != nullptr && value->IsNumber() ? value->GetFloat() : otherwise;
}

// Short arrays are allowed: for a "Tween" of [5], index 0 gives 5 and index 2 gives the fallback.
float Element(const Object* array, unsigned index, float otherwise)
{
    return array != nullptr && array->IsArray() && index < array->GetArraySize() ? Number(&(*array)[index], otherwise)
                                                                                 : otherwise;
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Reflection::Initialize();
    // The fixed seed makes each program run start from the same random sequence; inputs after the
    // first continue it.
    Random::Seed(1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Object root;
    if (!JSONSerializer::DeserializeObjectFromString(
            root, std::string_view(reinterpret_cast<const char*>(data), size)) ||
        !root.IsComposition())
        return 0;
    CVisualizer notes;
    CGameVisualizer springs;
    ReadMember(root, "CVisualizer", notes);
    ReadMember(root, "CGameVisualizer", springs);
    // Writes back whatever the reader accepted; the resulting objects are discarded, as only the
    // writing itself is exercised.
    ToObject(RefVariant(notes));
    ToObject(RefVariant(springs));

    const Object* steps = Member(root, "Steps");
    if (steps == nullptr || !steps->IsArray())
        return 0;
    const Vector3 place(0, 0, 0), scale(100, 1, 100), forward(0, 0, 1), right(1, 0, 0);
    // The cap of 64 bounds the time one input can take, however long its array.
    const unsigned count = std::min(steps->GetArraySize(), 64u);
    for (unsigned i = 0; i < count; ++i)
    {
        const Object& step = (*steps)[i];
        // The frame clock, not the file, gives the time: a game-like frame.
        const float dt = std::clamp(Number(Member(step, "Dt"), 1.0f / 60.0f), 0.0f, 1.0f);
        // Clamped before the cast, since converting a float outside int's range is undefined
        // behaviour.
        const int number = static_cast<int>(std::clamp(Number(Member(step, "Pitch"), 0.0f), -1000.0f, 1000.0f));
        // Keeps the low byte and reads it as signed: 300 becomes 44 and 200 becomes -56, so
        // negative pitches occur too.
        const auto pitch = static_cast<std::int8_t>(number & 0xFF);
        const Object* release = Member(step, "Release");
        if (release != nullptr && release->IsBool() && release->GetBool())
            notes.GridData.ReleaseNote(pitch);
        else
            notes.GridData.AddNote(pitch);
        notes.GridData.UpdateGeometry(place, scale, forward, right, dt);

        if (const Object* tween = Member(step, "Tween"))
            springs.GridData.StartHeightTween(Element(tween, 0, 0.0f), Element(tween, 1, 0.0f), Element(tween, 2, 1.0f));
        if (const Object* impulse = Member(step, "Impulse"))
        {
            // As with the pitch, the clamp keeps the conversion to int defined, while still
            // allowing coordinates up to a million either way.
            const auto coordinate = [&](unsigned index) {
                return static_cast<int>(std::clamp(Element(impulse, index, 0.0f), -1.0e6f, 1.0e6f));
            };
            springs.GridData.AddImpulse(coordinate(0), coordinate(1), Element(impulse, 2, 1.0f), Element(impulse, 3, 1.0f));
        }
        springs.GridData.UpdateGeometry(place, scale, forward, right, dt);
        springs.GridData.Step(dt);
        // The remainder keeps the sign of number, so -40 asks for -8; the first argument ranges
        // from -31 to 31.
        springs.GridData.GetCellHeight(number % 32, 3);
    }
    return 0;
}
