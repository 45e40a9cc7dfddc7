/*
 * Checks how registered C++ types turn into Object trees and back, and how those trees reach JSON
 * text and files. The structs are small samples, and the registration blocks name the members that
 * ToObject and FromObject work on. A typical test wraps an instance in a RefVariant, converts it,
 * and compares either the JSON text or the fields. FromObject changes an existing instance in
 * place, so many checks depend on the values that instance held before the read. The JsonFiles
 * fixture runs the same conversions through files in the temporary directory.
 */
#include "Core/Core_Registration.h"
#include "Reflection/JSONSerializer.h"
#include "Reflection/Serialization.h"
#include "Util/Button.h"
#include "Util/UniqueId.h"
#include "Util/WindowCreationOptions.h"
#include "ZRV_Math/AABB.h"
#include "ZRV_Math/Matrix4.h"
#include "ZRV_Math/Quaternion.h"
#include "ZRV_Math/Vector2.h"
#include "ZRV_Math/Vector4.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <set>
#include <vector>

using namespace Vireo;
using ZRV_Math::Vector3;

namespace SerializationTest
{
// Covers the common member kinds in one type. Most defaults are non-zero, so a member that kept
// its value can be told from one that was reset; changing a default breaks expected strings and
// checks further down.
struct Settings
{
    int Count = 1;
    float Scale = 1.0f;
    bool Enabled = true;
    std::string Label = "label";
    unsigned char Small = 3;
    Button Fire = btn_A;
    WindowCreationOptions Window = wco_Shown;
    Vector3 Offset{1, 2, 3};
    std::vector<int> Values{1, 2};
    std::set<int> Tags;
    float Grid[4] = {1, 2, 3, 4};
    // Registered but marked non-serializable, so 7 must survive any read, and the name must not
    // appear in written JSON.
    int Secret = 7;

    // Registered without a setter, so it is written but not read: Count 1 gives "Doubled":2.
    int GetDoubled() const { return Count * 2; }
};

struct Base
{
    virtual ~Base() = default;
    // Virtual, so a Base reference to a Derived object reports Derived. Each class in the
    // hierarchy has to override it to be seen as itself.
    virtual Handle<Class> GetType() const { return GetStaticType<Base>(); }
    int BaseValue = 1;
};
struct Derived : Base
{
    Handle<Class> GetType() const override { return GetStaticType<Derived>(); }
    int Own = 2;
};

struct Item
{
    // Not registered as a property, so it travels only through Shelf's element functions, while
    // Weight travels as an ordinary field.
    std::string Key;
    float Weight = 1.0f;
};
// Items are written as their key under "__serialized", their fields under "__object".
struct Shelf
{
    std::vector<Item> Items;

    Object SerializeItem(std::vector<Item>::iterator position) const { return Object(CStrRef(position->Key)); }
    // Appends an item holding just the key and returns its position, which lets the caller fill in
    // the remaining fields. The iterator is taken after push_back because growing the vector
    // invalidates earlier ones. Weight stays 1.0 unless the element also carries fields.
    std::vector<Item>::iterator DeserializeItem(const EnumerableField&, const Object& element)
    {
        Items.push_back(Item{element.GetString()});
        return Items.end() - 1;
    }
};

struct Textured
{
    std::string Texture = "stone";
    // Writes the string as a nested object, so "stone" becomes {"ResourceName":"stone"} instead of
    // a bare string.
    Object SerializeTexture(const std::string& name) const
    {
        Object entry(ot_Composition);
        entry.AddChild("ResourceName", Object(CStrRef(name)));
        return entry;
    }
    std::string DeserializeTexture(const Object& entry) const
    {
        auto name = entry.FindChild("ResourceName");
        // An entry without "ResourceName" yields an empty string; the iterator must be compared
        // with the end before it is dereferenced.
        return name != entry.ChildrenEnd() ? name->GetValue().GetString() : "";
    }
};

// Serialized as a single string through its static functions, not field by field.
struct Packed
{
    int A = 0;
    int B = 0;
    static Object Serialize(const Packed& packed)
    {
        return Object(CStrRef(std::to_string(packed.A) + "," + std::to_string(packed.B)));
    }
    static bool Deserialize(const Object& source, Packed& packed)
    {
        // sscanf returns the number of converted values, so both integers must be present: "4,5"
        // gives 2 and succeeds, while "4" gives 1 and fails with A already assigned.
        return std::sscanf(source.GetString().c_str(), "%d,%d", &packed.A, &packed.B) == 2;
    }
};
} // namespace SerializationTest

using namespace SerializationTest;

// Members are written in the order they are added here, and the expected JSON strings follow that
// order.
VIREO_REGISTER_TYPE(SerializationTest::Settings, "Settings")
{
    AddValueLifetime();
    AddProperty("Count", &Settings::Count);
    AddProperty("Scale", &Settings::Scale);
    AddProperty("Enabled", &Settings::Enabled);
    AddProperty("Label", &Settings::Label);
    AddProperty("Small", &Settings::Small);
    AddProperty("Fire", &Settings::Fire);
    AddProperty("Window", &Settings::Window);
    AddProperty("Offset", &Settings::Offset);
    AddCollection("Values", &Settings::Values);
    AddCollection("Tags", &Settings::Tags);
    AddCollection("Grid", &Settings::Grid);
    AddProperty("Secret", &Settings::Secret);
    // Keeps the field registered but out of serialization in both directions.
    AddFieldAttribute<SerializableAttr>("Secret", false);
    AddReadOnlyProperty("Doubled", &Settings::GetDoubled);
}
VIREO_REGISTER_TYPE(SerializationTest::Base, "SerializationBase")
{
    AddValueLifetime();
    AddProperty("BaseValue", &Base::BaseValue);
}
VIREO_REGISTER_TYPE(SerializationTest::Derived, "SerializationDerived")
{
    AddValueLifetime();
    AddBase<Base>();
    AddProperty("Own", &Derived::Own);
}
VIREO_REGISTER_TYPE(SerializationTest::Item, "Item")
{
    AddValueLifetime();
    // Key is left out on purpose of the fields, so the "__object" part holds Weight alone.
    AddProperty("Weight", &Item::Weight);
}
VIREO_REGISTER_TYPE(SerializationTest::Shelf, "Shelf")
{
    AddValueLifetime();
    AddCollection("Items", &Shelf::Items);
    // Routes each element of Items through Shelf's own pair of functions instead of the default
    // element form.
    AddFieldAttribute<MemberCollectionSerializerAttr<Shelf, &Shelf::SerializeItem, &Shelf::DeserializeItem>>("Items");
}
VIREO_REGISTER_TYPE(SerializationTest::Textured, "Textured")
{
    AddValueLifetime();
    AddProperty("Texture", &Textured::Texture);
    AddFieldAttribute<MemberPropertySerializerAttr<Textured, std::string, &Textured::SerializeTexture,
                                                   &Textured::DeserializeTexture>>("Texture");
}
namespace SerializationTest
{
enum Mood
{
    md_Calm,
    md_Restless,
    md_Angry,
};
struct Moody
{
    // Starts at 1, not at the zero constant, so a refused read that reset the member would be
    // noticed.
    Mood Temper = md_Restless;
};

struct Route
{
    std::vector<Vector3> Stops;
};

struct Track
{
    Vector3 Points[2] = {Vector3(1, 2, 3), Vector3(4, 5, 6)};
    // Sits behind the array and is not registered, so it changes only if a read runs past Points.
    int After = -1;
};
} // namespace SerializationTest

VIREO_REGISTER_TYPE(SerializationTest::Mood, "Mood")
{
    AddValueLifetime();
    SetIntegralType<int>();
    AddEnumConstant("Calm", SerializationTest::md_Calm);
    AddEnumConstant("Restless", SerializationTest::md_Restless);
    AddEnumConstant("Angry", SerializationTest::md_Angry);
}
VIREO_REGISTER_TYPE(SerializationTest::Moody, "Moody")
{
    AddValueLifetime();
    AddProperty("Temper", &SerializationTest::Moody::Temper);
}

VIREO_REGISTER_TYPE(SerializationTest::Route, "Route")
{
    AddValueLifetime();
    AddCollection("Stops", &SerializationTest::Route::Stops);
}

VIREO_REGISTER_TYPE(SerializationTest::Track, "Track")
{
    AddValueLifetime();
    AddCollection("Points", &SerializationTest::Track::Points);
}

VIREO_REGISTER_TYPE(SerializationTest::Packed, "Packed")
{
    AddValueLifetime();
    // B is deliberately not a field here: a round trip that restores B can only have gone through
    // the type serializer below.
    AddProperty("A", &Packed::A);
    AddAttribute<TypeSerializerAttr<Packed, &Packed::Serialize, &Packed::Deserialize>>();
}

namespace
{
// A parse failure is recorded with the parser's message but does not stop the test, which
// continues with whatever object resulted.
Object Parse(const char* text)
{
    Object object;
    std::string error;
    EXPECT_TRUE(JSONSerializer::DeserializeObjectFromString(object, text, &error)) << error;
    return object;
}
std::string Text(const Object& object)
{
    std::string text;
    // The expected strings contain no line breaks or padding, so the comparisons rely on the
    // compact form this call produces.
    JSONSerializer::SerializeObjectToString(object, text, true);
    return text;
}
} // namespace

TEST(ToObject, WritesEveryRegisteredMemberByName)
{
    Settings settings;
    // Tags is empty by default; one entry makes the set show up as a non-empty array.
    settings.Tags = {3};
    EXPECT_EQ(Text(ToObject(RefVariant(settings))),
              R"({"Count":1,"Scale":1.0,"Enabled":true,"Label":"label","Small":3,"Fire":"A","Window":"Shown",)"
              R"("Offset":{"x":1.0,"y":2.0,"z":3.0},"Values":[1,2],"Tags":[3],"Grid":[1.0,2.0,3.0,4.0],"Doubled":2})");
}

TEST(ToObject, EnumsWithoutAConstantAreWrittenAsNumbers)
{
    Settings settings;
    // The two flags combine to 36, which has no constant of its own, so the number is written. The
    // reader accepts 36 again as a union of flags.
    settings.Window = wco_Shown | wco_Resizable;
    // 40 has no Button constant. Writing it works, but reading 40 back is refused, so this value
    // does not survive a round trip.
    settings.Fire = static_cast<Button>(40);
    Object object = ToObject(RefVariant(settings));
    EXPECT_EQ(Text(object.FindChild("Window")->GetValue()), "36");
    EXPECT_EQ(Text(object.FindChild("Fire")->GetValue()), "40");
}

TEST(ToObject, BaseMembersComeFirst)
{
    Derived derived;
    // The static type is Base, yet Own must appear in the output, so the writer has to follow the
    // object's real class.
    Base& base = derived;
    EXPECT_EQ(Text(ToObject(RefVariant(base))), R"({"BaseValue":1,"Own":2})");
}

TEST(FromObject, AbsentMembersKeepTheirValues)
{
    Settings settings;
    // Merging applies at every level: Offset starts as (1,2,3) and only y is listed, giving
    // (1,7,3). The unknown name is ignored and does not make the read fail.
    EXPECT_TRUE(FromObject(Parse(R"({"Scale":2.5,"Offset":{"y":7},"Unknown":1})"), RefVariant(settings)));
    EXPECT_FLOAT_EQ(settings.Scale, 2.5f);
    EXPECT_EQ(settings.Offset, Vector3(1, 7, 3));
    EXPECT_EQ(settings.Count, 1);
    EXPECT_EQ(settings.Label, "label");
}

TEST(FromObject, NonSerializableAndReadOnlyMembersAreNotRead)
{
    Settings settings;
    // Naming a member that cannot be read still returns true. Doubled is computed from Count, so
    // Count is checked to prove that 50 went nowhere.
    EXPECT_TRUE(FromObject(Parse(R"({"Secret":1,"Doubled":50})"), RefVariant(settings)));
    EXPECT_EQ(settings.Secret, 7);
    EXPECT_EQ(settings.Count, 1);
}

TEST(FromObject, EnumsReadNamesAndNumbers)
{
    Settings settings;
    // Enum names are the registered ones, so the space in "Left Stick" matters and the spelling
    // "LeftStick" is refused below.
    EXPECT_TRUE(FromObject(Parse(R"({"Fire":"Left Stick","Window":36})"), RefVariant(settings)));
    EXPECT_EQ(settings.Fire, btn_LeftStick);
    EXPECT_EQ(settings.Window, wco_Shown | wco_Resizable);
    EXPECT_FALSE(FromObject(Parse(R"({"Fire":"LeftStick"})"), RefVariant(settings)));
    EXPECT_EQ(settings.Fire, btn_LeftStick);
}

TEST(FromObject, MismatchedValuesAreRefusedAndLeaveTheMember)
{
    struct Case
    {
        const char* Json;
    };
    // Besides wrong kinds, these cover lost precision and range: 1.5 is no integer, 300 and -1 do
    // not fit an unsigned char, and 3000000000 exceeds the int maximum of 2147483647. An array is
    // not accepted for Offset, whose form is an object.
    const Case cases[] = {
        {R"({"Count":"three"})"}, {R"({"Count":1.5})"},      {R"({"Small":300})"},
        {R"({"Small":-1})"},      {R"({"Enabled":1})"},      {R"({"Label":4})"},
        {R"({"Values":{}})"},     {R"({"Offset":[1,2,3]})"}, {R"({"Count":3000000000})"},
    };
    for (const Case& c : cases)
    {
        // A fresh object per case keeps one bad read from hiding another.
        Settings settings;
        EXPECT_FALSE(FromObject(Parse(c.Json), RefVariant(settings))) << c.Json;
        EXPECT_EQ(settings.Count, 1) << c.Json;
        EXPECT_EQ(settings.Small, 3) << c.Json;
        EXPECT_TRUE(settings.Enabled) << c.Json;
        EXPECT_EQ(settings.Label, "label") << c.Json;
        EXPECT_EQ(settings.Values, (std::vector<int>{1, 2})) << c.Json;
        EXPECT_EQ(settings.Offset, Vector3(1, 2, 3)) << c.Json;
    }
    Settings settings;
    // The root must be an object for a type written field by field.
    EXPECT_FALSE(FromObject(Parse("[1]"), RefVariant(settings)));
}

// Integers no constant (or union of flag constants) names are reported and the
// member keeps its value; so are finite numbers a float cannot hold.
TEST(FromObject, EnumNumbersWithoutAConstantAndFloatsOutOfRangeAreRefused)
{
    // -2 and -4 show that negative numbers get no special pass, although -1 is accepted for Fire
    // because btn_Invalid has that value. -3.5e38 lies just below the lowest float, about
    // -3.4028235e38.
    const char* refused[] = {
        R"({"Fire":99})",    R"({"Fire":40})",       R"({"Fire":-2})",       R"({"Window":2})",
        R"({"Window":-4})",  R"({"Scale":1e300})",   R"({"Scale":-3.5e38})", R"({"Window":4.5})",
    };
    for (const char* json : refused)
    {
        Settings settings;
        EXPECT_FALSE(FromObject(Parse(json), RefVariant(settings))) << json;
        EXPECT_EQ(settings.Fire, btn_A) << json;
        EXPECT_EQ(settings.Window, wco_Shown) << json;
        EXPECT_EQ(settings.Scale, 1.0f) << json;
    }
    // Mood is no bit set: the union of Restless and Angry names no mood.
    for (const char* json : {R"({"Temper":4})", R"({"Temper":7})", R"({"Temper":-1})", R"({"Temper":3})"})
    {
        Moody moody;
        EXPECT_FALSE(FromObject(Parse(json), RefVariant(moody))) << json;
        EXPECT_EQ(moody.Temper, md_Restless) << json;
    }
}

TEST(FromObject, EnumConstantsFlagUnionsAndFloatLimitsAreRead)
{
    Settings settings;
    // The decimal 3.4028235e38 is slightly above the exact FLT_MAX but rounds to it. A range check
    // that compared the unrounded number with FLT_MAX would wrongly refuse it.
    EXPECT_TRUE(FromObject(Parse(R"({"Fire":-1,"Window":0,"Scale":3.4028235e38})"), RefVariant(settings)));
    EXPECT_EQ(settings.Fire, btn_Invalid);
    EXPECT_EQ(int(settings.Window), 0);
    EXPECT_EQ(settings.Scale, FLT_MAX);
    // 4133 is 4096 + 32 + 4 + 1. Resizable and Shown together supply 36, and FullscreenDesktop
    // covers the remaining 4097, so one constant may span several bits.
    EXPECT_TRUE(FromObject(Parse(R"({"Window":4133,"Scale":-3.4028235e38})"), RefVariant(settings)));
    EXPECT_EQ(settings.Window, wco_FullscreenDesktop | wco_Resizable | wco_Shown);
    EXPECT_EQ(settings.Scale, -FLT_MAX);
    Moody moody;
    EXPECT_TRUE(FromObject(Parse(R"({"Temper":2})"), RefVariant(moody)));
    EXPECT_EQ(moody.Temper, md_Angry);
}

TEST(FromObject, CollectionsBecomeWhatTheArrayLists)
{
    Settings settings;
    settings.Tags = {1};
    // A listed collection is replaced, not extended: the old 1 disappears from Tags, and the
    // repeated 5 collapses in the set. An empty array therefore clears the member, whereas an
    // absent name leaves it alone.
    EXPECT_TRUE(FromObject(Parse(R"({"Values":[9],"Tags":[5,5,7]})"), RefVariant(settings)));
    EXPECT_EQ(settings.Values, (std::vector<int>{9}));
    EXPECT_EQ(settings.Tags, (std::set<int>{5, 7}));
    EXPECT_TRUE(FromObject(Parse(R"({"Values":[]})"), RefVariant(settings)));
    EXPECT_TRUE(settings.Values.empty());
}

// An element of the wrong kind is left out (reported with its index) rather
// than stored as a default value; the rest of the array loads.
TEST(FromObject, WronglyTypedElementsAreSkipped)
{
    Settings settings;
    testing::internal::CaptureStderr();
    // The result is false although good elements were stored, so false does not mean the object is
    // untouched. Of Values, only 1 and 3 are integers; null and 3.5 are skipped like the string.
    EXPECT_FALSE(FromObject(Parse(R"({"Values":[1,"x",null,3.5,3],"Tags":[5,{},5,[0]]})"), RefVariant(settings)));
    const std::string messages = testing::internal::GetCapturedStderr();
    EXPECT_EQ(settings.Values, (std::vector<int>{1, 3}));
    EXPECT_EQ(settings.Tags, (std::set<int>{5}));
    // Indices refer to the source array, not to the stored result: the final 3 has source index 4
    // but lands at position 1.
    for (const char* element : {"'Values[1]'", "'Values[2]'", "'Values[3]'", "'Tags[1]'", "'Tags[3]'"})
        EXPECT_NE(messages.find(element), std::string::npos) << element << "\n" << messages;
    EXPECT_EQ(messages.find("'Values[0]'"), std::string::npos) << messages;
    // Skipped elements must not also be reported as a failure of the whole collection.
    EXPECT_EQ(messages.find("could not read 'Values'"), std::string::npos) << messages;

    // Objects are read member by member: one with a bad member keeps the rest.
    Route route;
    // 5 and "home" are not objects and are dropped, leaving two stops. In the third element x is
    // refused and keeps its default 0 while y becomes 2, giving (0,2,0).
    EXPECT_FALSE(FromObject(Parse(R"({"Stops":[{"x":1},5,{"x":"far","y":2},"home"]})"), RefVariant(route)));
    ASSERT_EQ(route.Stops.size(), 2u);
    EXPECT_EQ(route.Stops[0], Vector3(1, 0, 0));
    EXPECT_EQ(route.Stops[1], Vector3(0, 2, 0));
}

TEST(FromObject, FixedArraysAreOverwrittenInOrderAndNeverPastTheirEnd)
{
    // After follows the matrix in memory, so a write beyond the sixteenth element would be likely
    // to change it.
    struct Guarded
    {
        ZRV_Math::Matrix4 Matrix;
        float After = -1.0f;
    } guarded;
    Object elements(ot_Array);
    // Supplies 20 numbers, 10 to 29, for 16 slots. Element 15 receives 25, and 26 to 29 are
    // dropped without making the read fail.
    for (int i = 0; i < 20; ++i)
    {
        Object number;
        number.SetFloat(float(i + 10));
        elements.AddElement(number);
    }
    Object source(ot_Composition);
    source.AddChild("Elements", elements);
    EXPECT_TRUE(FromObject(source, RefVariant(guarded.Matrix)));
    EXPECT_FLOAT_EQ(guarded.Matrix.Elements[0], 10.0f);
    EXPECT_FLOAT_EQ(guarded.Matrix.Elements[15], 25.0f);
    EXPECT_FLOAT_EQ(guarded.After, -1.0f);

    Settings settings;
    // Unlike a vector, a fixed array cannot shrink, so a shorter list overwrites the front and
    // leaves the rest: Grid becomes 7,2,3,4.
    EXPECT_TRUE(FromObject(Parse(R"({"Grid":[7]})"), RefVariant(settings)));
    EXPECT_FLOAT_EQ(settings.Grid[0], 7.0f);
    EXPECT_FLOAT_EQ(settings.Grid[1], 2.0f);
}

TEST(FixedArrays, RecordElementsAreWrittenAsObjectsAndReadInPlace)
{
    SerializationTest::Track track;
    EXPECT_EQ(Text(ToObject(RefVariant(track))),
              R"({"Points":[{"x":1.0,"y":2.0,"z":3.0},{"x":4.0,"y":5.0,"z":6.0}]})");
    // Each record is merged into the existing slot, so {"x":9} over (1,2,3) gives (9,2,3). The
    // third record has no slot and is ignored.
    EXPECT_TRUE(FromObject(Parse(R"({"Points":[{"x":9},{"x":7,"y":8,"z":0},{"x":1}]})"), RefVariant(track)));
    EXPECT_EQ(Text(ToObject(RefVariant(track))),
              R"({"Points":[{"x":9.0,"y":2.0,"z":3.0},{"x":7.0,"y":8.0,"z":0.0}]})");
    EXPECT_EQ(track.After, -1);
}

TEST(ElementSerializer, WrapsEachElementAndReadsItBack)
{
    Shelf shelf;
    shelf.Items = {Item{"apple", 2.0f}, Item{"pear", 3.0f}};
    Object object = ToObject(RefVariant(shelf));
    EXPECT_EQ(Text(object), R"({"Items":[{"__serialized":"apple","__object":{"Weight":2.0}},)"
                            R"({"__serialized":"pear","__object":{"Weight":3.0}}]})");
    Shelf copy;
    // DeserializeItem only appends, so ending with exactly two items shows that the reader emptied
    // the vector first.
    copy.Items = {Item{"old", 1.0f}};
    EXPECT_TRUE(FromObject(object, RefVariant(copy)));
    ASSERT_EQ(copy.Items.size(), 2u);
    EXPECT_EQ(copy.Items[1].Key, "pear");
    EXPECT_FLOAT_EQ(copy.Items[1].Weight, 3.0f);
    // The plain form (no wrapper) is the serialized part alone.
    EXPECT_TRUE(FromObject(Parse(R"({"Items":["fig"]})"), RefVariant(copy)));
    ASSERT_EQ(copy.Items.size(), 1u);
    EXPECT_EQ(copy.Items[0].Key, "fig");
}

TEST(PropertySerializer, WritesAndReadsThroughTheOwnersFunctions)
{
    Textured textured;
    Object object = ToObject(RefVariant(textured));
    EXPECT_EQ(Text(object), R"({"Texture":{"ResourceName":"stone"}})");
    Textured read;
    // Cleared because the default "stone" would satisfy the final check even if nothing were read.
    read.Texture = "";
    EXPECT_TRUE(FromObject(object, RefVariant(read)));
    EXPECT_EQ(read.Texture, "stone");
}

TEST(TypeSerializer, ReplacesTheFieldForm)
{
    Packed packed{4, 5};
    Object object = ToObject(RefVariant(packed));
    EXPECT_EQ(Text(object), R"("4,5")");
    Packed read;
    // read starts with B at 0, and B is no registered field, so getting 5 proves that Deserialize
    // ran.
    EXPECT_TRUE(FromObject(object, RefVariant(read)));
    EXPECT_EQ(read.B, 5);
}

TEST(BoundFields, ReadOneMemberOfTheBoundObject)
{
    Settings settings;
    Handle<Class> type = KindOf<Settings>();
    Handle<MemberProperty> scale = type->GetMemberProperty("Scale");
    Handle<MemberCollection> values = type->GetMemberCollection("Values");
    // FromObject and ToObject on a field take no target object, so Bind has to come first.
    scale->Bind(RefVariant(settings));
    values->Bind(RefVariant(settings));
    // The source is the member's bare value, not an object with the member's name in it. An
    // integer is accepted for a float.
    EXPECT_TRUE(scale->FromObject(Parse("4")));
    EXPECT_TRUE(values->FromObject(Parse("[3,4,5]")));
    EXPECT_FLOAT_EQ(settings.Scale, 4.0f);
    EXPECT_EQ(settings.Values, (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(Text(values->ToObject()), "[3,4,5]");
}

namespace SerializationTest
{
// Upper inherits "Value" until it registers a "Value" of its own, which hides Lower's.
struct Lower
{
    virtual ~Lower() = default;
    virtual Handle<Class> GetType() const { return GetStaticType<Lower>(); }
    int Value = 0;
};
struct Upper : Lower
{
    Handle<Class> GetType() const override { return GetStaticType<Upper>(); }
    // Gets registered under the name "Value" during a test, so that one JSON name can point at
    // either class's field.
    int Own = 0;
};
} // namespace SerializationTest

VIREO_REGISTER_TYPE(SerializationTest::Lower, "SerializationLower")
{
    AddValueLifetime();
    AddProperty("Value", &SerializationTest::Lower::Value);
}
VIREO_REGISTER_TYPE(SerializationTest::Upper, "SerializationUpper")
{
    AddValueLifetime();
    AddBase<SerializationTest::Lower>();
}

// Members are looked up once per class and name; a field the class gains later
// must still take over the name.
TEST(FromObject, AFieldAddedAfterReadingHidesTheBaseFieldItNames)
{
    Upper before;
    // Must run before the field is added: this read resolves "Value" to Lower's field, and that
    // earlier answer must not outlive the change below.
    EXPECT_TRUE(FromObject(Parse(R"({"Value":3})"), RefVariant(before)));
    EXPECT_EQ(before.Value, 3);

    TypeModifier<Upper> modifier(KindOf<Upper>());
    ASSERT_TRUE(modifier.AddProperty("Value", &Upper::Own));
    Upper after;
    EXPECT_TRUE(FromObject(Parse(R"({"Value":4})"), RefVariant(after)));
    EXPECT_EQ(after.Own, 4);
    // Only the hiding field receives the number; the inherited one stays at its default.
    EXPECT_EQ(after.Value, 0);

    // The new field belongs to Upper alone, so a plain Lower still reads into its own Value.
    Lower lower;
    EXPECT_TRUE(FromObject(Parse(R"({"Value":5})"), RefVariant(lower)));
    EXPECT_EQ(lower.Value, 5);
}

namespace
{
class JsonFiles : public testing::Test
{
protected:
    std::string Path(const char* name) { return testing::TempDir() + "reflection_" + name + ".json"; }

    template <class T>
    void RoundTrip(const char* name, const T& value, T read, const char* expectedJson)
    {
        const std::string path = Path(name);
        ASSERT_TRUE(JSONSerializer::SerializeVariant(RefVariant(value), path.c_str(), true)) << name;
        Object written;
        ASSERT_TRUE(JSONSerializer::DeserializeObject(written, path.c_str()));
        // In a file the value sits under its registered type name, for example
        // {"Vector2":{"x":1.0,"y":-2.0}}, a level that ToObject itself does not add.
        EXPECT_EQ(Text(written), expectedJson) << name;
        ASSERT_TRUE(JSONSerializer::DeserializeVariant(RefVariant(read), path.c_str())) << name;
        EXPECT_EQ(Text(ToObject(RefVariant(read))), Text(ToObject(RefVariant(value)))) << name;
        std::remove(path.c_str());
    }
};
} // namespace

TEST_F(JsonFiles, EveryValueTypeRoundTrips)
{
    RoundTrip("aabb", ZRV_Math::AABB(Vector3(1, 2, 3), Vector3(4, 5, 6)), ZRV_Math::AABB(),
              R"({"AABB":{"Origin":{"x":1.0,"y":2.0,"z":3.0},"HalfExtents":{"x":4.0,"y":5.0,"z":6.0}}})");
    ZRV_Math::Matrix4 matrix;
    // Changes one element of the identity so the expected text also reveals the order in which
    // elements are written.
    matrix.Elements[3] = 8.0f;
    RoundTrip("matrix", matrix, ZRV_Math::Matrix4(),
              R"({"Matrix4":{"Elements":[1.0,0.0,0.0,8.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0]}})");
    RoundTrip("quaternion", ZRV_Math::Quaternion(0.5f, 0.5f, -0.5f, 0.5f), ZRV_Math::Quaternion(),
              R"({"Quaternion":{"w":0.5,"x":0.5,"y":-0.5,"z":0.5}})");
    RoundTrip("vector2", ZRV_Math::Vector2(1, -2), ZRV_Math::Vector2(), R"({"Vector2":{"x":1.0,"y":-2.0}})");
    RoundTrip("vector3", Vector3(0.25f, 2, 3), Vector3(), R"({"Vector3":{"x":0.25,"y":2.0,"z":3.0}})");
    RoundTrip("vector4", ZRV_Math::Vector4(1, 2, 3, 4), ZRV_Math::Vector4(),
              R"({"Vector4":{"x":1.0,"y":2.0,"z":3.0,"w":4.0}})");
    UniqueId id = UniqueId::Generate();
    // The id is generated per run, so the expected text is assembled from it. The temporary string
    // behind c_str() lives until the call ends.
    RoundTrip("id", id, UniqueId(), (R"({"UniqueId":{"UUID":")" + id.AsString() + R"("}})").c_str());
    RoundTrip("options", wco_FullscreenDesktop, wco_None, R"({"WindowCreationOptions":"FullscreenDesktop"})");
    RoundTrip("button", btn_DPadUp, btn_A, R"({"Button":"DPad Up"})");
}

TEST_F(JsonFiles, AClassWithANonSerializableMemberRoundTrips)
{
    Settings settings;
    settings.Count = 4;
    settings.Tags = {2, 9};
    settings.Secret = 99;
    const std::string path = Path("settings");
    ASSERT_TRUE(JSONSerializer::SerializeVariant(RefVariant(settings), path, false));
    Settings read;
    // settings.Values still has its default {1,2}, so read is emptied to make the later comparison
    // depend on the file.
    read.Values.clear();
    ASSERT_TRUE(JSONSerializer::DeserializeVariant(RefVariant(read), path));
    EXPECT_EQ(read.Count, 4);
    EXPECT_EQ(read.Tags, settings.Tags);
    EXPECT_EQ(read.Values, settings.Values);
    // 99 was never written, so the fresh object keeps its own 7.
    EXPECT_EQ(read.Secret, 7);
    std::remove(path.c_str());
}

TEST_F(JsonFiles, FilesOfAnotherTypeOrMissingAreRefused)
{
    const std::string path = Path("vector");
    const Vector3 vector(1, 1, 1);
    ASSERT_TRUE(JSONSerializer::SerializeVariant(RefVariant(vector), path.c_str(), false));
    Settings settings;
    // The file's root name is "Vector3", which does not match Settings, so the read fails and the
    // object is left as it was.
    EXPECT_FALSE(JSONSerializer::DeserializeVariant(RefVariant(settings), path.c_str()));
    EXPECT_EQ(settings.Count, 1);
    std::remove(path.c_str());
    EXPECT_FALSE(JSONSerializer::DeserializeVariant(RefVariant(settings), Path("missing").c_str()));
    // An empty variant has no value or type to write, so saving it must report failure.
    EXPECT_FALSE(JSONSerializer::SerializeVariant(ValVariant(), path.c_str(), false));
}
