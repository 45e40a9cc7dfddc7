/*
 * Tests variants, which carry a value together with its reflected type and qualifier. A RefVariant
 * points at an existing object, while a ValVariant owns a copy. The small class family gives one
 * base a non-zero offset, so a cast that forgets to move the pointer is caught. Further tests
 * cover constness, ownership through copy and move, and argument lists, and the last two run
 * through pairs of value kinds. The registrations near the top supply the types, and the fixture
 * defines Archetype before each of its tests.
 */
#include "Core/Core_Registration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Vireo;

namespace VariantTest
{
struct Named
{
    virtual ~Named() = default;
    std::string Name = "first";
};
struct Resource
{
    virtual ~Resource() = default;
    // Virtual, so a call through a Resource reference reports the most derived class.
    // GetStaticType only reads what is already defined and gives an empty handle before that.
    virtual Handle<Class> GetType() const { return GetStaticType<Resource>(); }
    int Id = 1;
};
// Resource is the second base: its part lies past Named.
struct Archetype : Named, Resource
{
    Handle<Class> GetType() const override { return GetStaticType<Archetype>(); }
    int Extra = 2;
};
// The shape of the engine's archetype: two bases sharing a virtual root.
struct Root
{
    virtual ~Root() = default;
    int RootValue = 0;
};
struct Left : virtual Root
{
    int LeftValue = 1;
};
struct Right : virtual Root
{
    int RightValue = 2;
};
struct Diamond : Left, Right
{
    int Own = 3;
};
// Twelve doubles, 96 bytes. The nine elements without an initialiser are zero.
struct Large
{
    double Values[12] = {1, 2, 3};
};
} // namespace VariantTest

using namespace VariantTest;

VIREO_REGISTER_TYPE(VariantTest::Named, "Named")
{
    AddValueLifetime();
    AddProperty("Name", &Named::Name);
}
VIREO_REGISTER_TYPE(VariantTest::Resource, "Resource")
{
    AddValueLifetime();
    AddProperty("Id", &Resource::Id);
}
VIREO_REGISTER_TYPE(VariantTest::Archetype, "Archetype")
{
    AddValueLifetime();
    // AddBase records where each base lies inside Archetype. Casts and inherited properties are
    // expected to reach the Resource part by that offset.
    AddBase<Named>();
    AddBase<Resource>();
    AddProperty("Extra", &Archetype::Extra);
}
VIREO_REGISTER_TYPE(VariantTest::Left, "Left") { AddProperty("LeftValue", &Left::LeftValue); }
VIREO_REGISTER_TYPE(VariantTest::Right, "Right") { AddProperty("RightValue", &Right::RightValue); }
VIREO_REGISTER_TYPE(VariantTest::Diamond, "Diamond")
{
    AddValueLifetime();
    AddBase<Left>();
    AddBase<Right>();
}
VIREO_REGISTER_TYPE(VariantTest::Large, "Large") { AddValueLifetime(); }

// The virtual root has no fixed offset, so it cannot be registered as a base.
static_assert(!i_RegistrableBase<VariantTest::Left, VariantTest::Root>);
// The rule also covers a virtual base that is reached indirectly, through Left and Right.
static_assert(!i_RegistrableBase<VariantTest::Diamond, VariantTest::Root>);
// Right is an ordinary base of Diamond and so has a fixed place in it, even though Right itself
// has a virtual base.
static_assert(i_RegistrableBase<VariantTest::Diamond, VariantTest::Right>);

namespace
{
class VariantFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        // Forces the definition. The GetType overrides would otherwise return an empty handle, as
        // they do not define anything themselves.
        TypeOf<Archetype>();
        // The cast moves the pointer past the Named part, so m_Resource and &m_Archetype are
        // different addresses of the same object.
        m_Resource = static_cast<Resource*>(&m_Archetype);
    }
    Archetype m_Archetype;
    Resource* m_Resource = nullptr;
};
} // namespace

TEST_F(VariantFixture, BasesRecordTheirOffsets)
{
    Handle<Class> archetype = KindOf<Archetype>();
    int offset = -1;
    ASSERT_TRUE(archetype->GetOffsetTo<Resource>(offset));
    // The recorded offset has to equal the distance in bytes between the whole object and its
    // Resource part, measured on a live object.
    EXPECT_EQ(offset, reinterpret_cast<char*>(m_Resource) - reinterpret_cast<char*>(&m_Archetype));
    EXPECT_NE(offset, 0);
    ASSERT_TRUE(archetype->GetOffsetTo<Named>(offset));
    EXPECT_EQ(offset, 0);
    EXPECT_TRUE(archetype->i_IsDerivedFrom(TypeInfoHash<Resource>()));
    // A class does not count as derived from itself.
    EXPECT_FALSE(archetype->i_IsDerivedFrom(TypeInfoHash<Archetype>()));
    // Assignment works from derived to base only; the reverse on the next line must be refused.
    EXPECT_TRUE(archetype->IsAssignableTo(*TypeOf<Resource>()));
    EXPECT_FALSE(KindOf<Resource>()->IsAssignableTo(*archetype));
    EXPECT_EQ(archetype->GetBaseClasses().size(), 2u);
    // A base that is already recorded is refused and not entered twice.
    EXPECT_FALSE(TypeModifier<Archetype>(archetype).AddBase<Resource>());
}

TEST(BaseOffsets, BasesSharingAVirtualRootRecordTheOffsetsOfALiveObject)
{
    const Handle<Class> diamond = KindOf<Diamond>();
    const Diamond object;
    const char* whole = reinterpret_cast<const char*>(&object);
    int offset = -1;
    ASSERT_TRUE(diamond->GetOffsetTo<Left>(offset));
    // The expected value comes from the compiler's own cast on a real object, so the test assumes
    // no particular layout beyond Right not being at the start.
    EXPECT_EQ(offset, reinterpret_cast<const char*>(static_cast<const Left*>(&object)) - whole);
    ASSERT_TRUE(diamond->GetOffsetTo<Right>(offset));
    EXPECT_EQ(offset, reinterpret_cast<const char*>(static_cast<const Right*>(&object)) - whole);
    EXPECT_NE(offset, 0);
}

TEST_F(VariantFixture, ReferenceThroughASecondBaseLandsOnTheWholeObject)
{
    // Built from a Resource reference, yet the variant has to hold the Archetype type and the
    // start of the whole object. Each VariantCast then applies the offset of the requested base,
    // so the cast to Resource arrives back at m_Resource.
    RefVariant variant(*m_Resource);
    EXPECT_EQ(variant.GetDataType(), TypeOf<Archetype>());
    EXPECT_EQ(variant.GetData(), &m_Archetype);
    EXPECT_EQ(VariantCast<Resource>(variant), m_Resource);
    EXPECT_EQ(VariantCast<Named>(variant), static_cast<Named*>(&m_Archetype));
    EXPECT_EQ(VariantCast<Archetype>(variant), &m_Archetype);
}

TEST_F(VariantFixture, DynamicTypeIsTheMostDerivedClass)
{
    EXPECT_EQ(TypeOf(*m_Resource), KindOf<Archetype>());
    EXPECT_EQ(i_GetDynamicType(*m_Resource), KindOf<Archetype>());
    // An object that really is a plain Resource must not be taken for anything more derived.
    Resource plain;
    EXPECT_EQ(i_GetDynamicType(plain), KindOf<Resource>());
}

TEST_F(VariantFixture, BasePropertiesWorkOnTheDerivedObject)
{
    RefVariant variant(m_Archetype);
    // The second argument decides whether base classes are searched. Id belongs to Resource, so it
    // is found with true and not with false.
    Handle<MemberProperty> id = KindOf<Archetype>()->GetMemberProperty("Id", true);
    ASSERT_TRUE(id.IsValid());
    // The variant points at the start of the Archetype, where Named lies. The setter has to move
    // on to the Resource part first, or it would overwrite the wrong member.
    EXPECT_TRUE(id->Set(variant, ValVariant(77)));
    EXPECT_EQ(m_Archetype.Id, 77);
    EXPECT_FALSE(KindOf<Archetype>()->GetMemberProperty("Id", false).GetControlBlock());
}

TEST_F(VariantFixture, ByValueCopyOfADerivedObjectKeepsItsType)
{
    // Differs from the initial 2, so the check below tells a copied object from a freshly
    // constructed one.
    m_Archetype.Extra = 9;
    // Copying through the base reference has to take the whole Archetype and not slice it down to
    // Resource.
    ValVariant copy(*m_Resource);
    EXPECT_EQ(copy.GetDataType(), TypeOf<Archetype>());
    EXPECT_EQ(copy.GetValue<Archetype>().Extra, 9);
    EXPECT_EQ(VariantCast<Resource>(copy)->Id, 1);
}

TEST(Variants, QualifierFollowsTheValuesConstness)
{
    TypeOf<int>();
    TypeOf<std::string>();
    const std::string text = "text";
    int plain = 3;
    // The second qualifier field is 1 for a const source. This holds for the owned copy as well as
    // for the reference.
    EXPECT_EQ(ValVariant(text).GetQualifier(), (Qualifier{0, 1}));
    EXPECT_EQ(ValVariant(plain).GetQualifier(), (Qualifier{0, 0}));
    EXPECT_EQ(RefVariant(text).GetQualifier(), (Qualifier{0, 1}));
    // When the stored and requested types agree, the address comes back unchanged. The int is
    // never read as a float; only the pointers are compared.
    EXPECT_EQ(VariantCast<float>(reinterpret_cast<void*>(&plain), TypeOf<float>().Get()),
              reinterpret_cast<float*>(&plain));
}

TEST(Variants, ByValueVariantsOwnTheirCopies)
{
    // A hundred characters do not fit a string's internal buffer in the common standard libraries,
    // so the text lives on the heap. A bytewise copy of the variant would share it, and the later
    // change to 'y' would show up in the copy.
    ValVariant original(std::string(100, 'x'));
    ValVariant small(std::string("short"));
    ValVariant copy = original;
    ValVariant moved = std::move(small);
    original.GetValue<std::string>()[0] = 'y';
    EXPECT_EQ(copy.GetValue<std::string>()[0], 'x');
    EXPECT_EQ(moved.GetValue<std::string>(), "short");
    // Moving from a variant leaves it empty, not holding a moved-from string.
    EXPECT_TRUE(small.IsEmpty());

    ValVariant large(Large{});
    ValVariant largeCopy = large;
    EXPECT_DOUBLE_EQ(largeCopy.GetValue<Large>().Values[2], 3.0);
    EXPECT_NE(largeCopy.GetData(), large.GetData());
    // Assigns over a variant that already owns a large value, which must be replaced cleanly by
    // the copy.
    large = largeCopy;
    EXPECT_DOUBLE_EQ(large.GetValue<Large>().Values[1], 2.0);
}

TEST(Variants, ArgumentsKeepReferencesAndCopies)
{
    int referenced = 1;
    // The braces matter: with parentheses around referenced, this line would declare a function
    // instead of a variable.
    Arguments one(RefVariant{referenced});
    ASSERT_EQ(one.Size(), 1u);
    // An argument made from a RefVariant keeps the caller's address, so a callee can write through
    // it. The ValVariant in the mixed list below is copied to storage of its own.
    EXPECT_EQ(one[0].GetVariant().GetData(), &referenced);
    ValVariant value(5);
    Arguments mixed(RefVariant{referenced}, value);
    EXPECT_EQ(mixed[1].GetVariant().GetValue<int>(), 5);
    EXPECT_NE(mixed[1].GetVariant().GetData(), value.GetData());
    EXPECT_TRUE(Arguments().Empty());
}

TEST(Variants, PointerVariantsAreFollowedOnce)
{
    Named named;
    Named* pointer = &named;
    // The variant receives the address of the pointer, not of the object. GetObject follows it a
    // single step to named, and the property setter works on that same object.
    RefVariant byPointer(KindOf<Named>(), &pointer, Qualifier{3, 0});
    EXPECT_EQ(byPointer.GetObject(), &named);
    EXPECT_TRUE(KindOf<Named>()->GetMemberProperty("Name")->Set(byPointer, ValVariant(std::string("second"))));
    EXPECT_EQ(named.Name, "second");
}

namespace
{
// One sort of content for a variant, with a check that recognises it. Holds is a plain function
// pointer, so the checks capture nothing and spell out the expected value again.
struct Kind
{
    const char* Name;
    ValVariant Value;
    // True when the variant holds exactly the value made for this kind.
    bool (*Holds)(const Variant& variant);
};

// Builds a new table on each call. The nested loops below therefore use separate objects even
// where both sides are the same kind.
std::vector<Kind> Kinds()
{
    const std::string longText(100, 'x');
    return {
        {"empty", ValVariant(), [](const Variant& v) { return v.GetData() == nullptr; }},
        {"int", ValVariant(41), [](const Variant& v) { return v.GetDataType() == TypeOf<int>() && v.GetValue<int>() == 41; }},
        {"double", ValVariant(2.5), [](const Variant& v) { return v.GetDataType() == TypeOf<double>() && v.GetValue<double>() == 2.5; }},
        {"short text", ValVariant(std::string("short")),
         [](const Variant& v) { return v.GetDataType() == TypeOf<std::string>() && v.GetValue<std::string>() == "short"; }},
        {"long text", ValVariant(longText),
         [](const Variant& v) {
             return v.GetDataType() == TypeOf<std::string>() && v.GetValue<std::string>() == std::string(100, 'x');
         }},
        {"large value", ValVariant(Large{}),
         [](const Variant& v) { return v.GetDataType() == TypeOf<Large>() && v.GetValue<Large>().Values[2] == 3.0; }},
    };
}
} // namespace

// Every pair of kinds: a variant holding one is assigned, copied over and moved over by the other.
TEST(Variants, AssignmentsBetweenAnyTwoKindsOfValueKeepBoth)
{
    // Six kinds on either side give 36 pairs, including empty over full and full over empty.
    for (const Kind& target : Kinds())
        for (const Kind& source : Kinds())
        {
            SCOPED_TRACE(std::string(source.Name) + " over " + target.Name);
            ValVariant copied = target.Value;
            copied = source.Value;
            EXPECT_TRUE(source.Holds(copied));
            EXPECT_TRUE(source.Holds(source.Value));
            // An empty variant has null data on both sides, so the addresses can differ only when
            // there is a value.
            if (source.Value.GetData() != nullptr)
            {
                EXPECT_NE(copied.GetData(), source.Value.GetData());
            }

            ValVariant moved = target.Value;
            ValVariant from = source.Value;
            moved = std::move(from);
            EXPECT_TRUE(source.Holds(moved));
            EXPECT_TRUE(from.IsEmpty());

            ValVariant self = target.Value;
            const ValVariant& alias = self;
            // Self-assignment through a reference. An assignment that destroyed the old value
            // before copying would lose the source here.
            self = alias;
            EXPECT_TRUE(target.Holds(self));
        }
}

// A list refilled in place for call after call, with values changing type from one call to the next.
TEST(Variants, AReusedArgumentListTakesEachNewValueWhole)
{
    Arguments list;
    for (const Kind& first : Kinds())
        for (const Kind& second : Kinds())
        {
            SCOPED_TRACE(std::string(first.Name) + " then " + second.Name);
            // The first pass creates two values; later passes find the two emptied ones that
            // i_ReleaseValues left and assign over them.
            list.i_ResizeValues(2);
            list.i_ValueAt(0) = first.Value;
            list.i_ValueAt(1) = second.Value;
            EXPECT_TRUE(first.Holds(list[0].GetVariant()));
            EXPECT_TRUE(second.Holds(list[1].GetVariant()));
            // Empties the values but keeps the places, so the size stays 2 while data and type are
            // gone.
            list.i_ReleaseValues();
            EXPECT_EQ(list.Size(), 2u);
            EXPECT_EQ(list[0].GetVariant().GetData(), nullptr);
            EXPECT_FALSE(list[1].GetVariant().GetDataType().IsValid());
        }
    // Shrinks the list from two places to one, and the reported size has to follow.
    list.i_ResizeValues(1);
    EXPECT_EQ(list.Size(), 1u);
}
