/*
 * Builds small value trees by hand and checks how a node takes its kind, converts numbers, grows,
 * and is copied or moved. Reading a node as the wrong kind gives an empty value instead of an
 * error, so callers can query without testing the kind first. Copies are deep and a node that was
 * moved from is null, which makes assigning a node from its own subtree or its own text a case
 * that needs care.
 */
#include "Util/Object.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Vireo;

TEST(Object, KindsAndDefaults)
{
    EXPECT_TRUE(Object().IsNull());
    EXPECT_TRUE(Object(ot_Null).IsNull());
    EXPECT_FALSE(Object(ot_Null).IsComposition());
    EXPECT_TRUE(Object(ot_Composition).IsComposition());
    EXPECT_EQ(Object(ot_Composition).GetNumChildren(), 0u);
    EXPECT_TRUE(Object(ot_Array).IsArray());
    EXPECT_EQ(Object(ot_Array).GetArraySize(), 0u);
    EXPECT_EQ(Object(CStrRef("name")).GetString(), "name");
    // The length cuts the text after four characters.
    EXPECT_EQ(Object("name-and-more", 4).GetString(), "name");

    // Getters of the wrong kind give empty values.
    Object text(CStrRef("7"));
    // Text is not parsed as a number: "7" gives 0, not 7.
    EXPECT_EQ(text.GetInt(), 0);
    EXPECT_FALSE(text.GetBool());
    EXPECT_EQ(text.GetNumChildren(), 0u);
    // Equal begin and end let a loop over a node without children simply run zero times.
    EXPECT_EQ(text.ChildrenBegin(), text.ChildrenEnd());
    EXPECT_TRUE(Object().GetString().empty());
}

TEST(Object, NumbersKeepTheirFormAndConvert)
{
    Object number;
    number.SetInt(-5);
    EXPECT_EQ(number.GetNumberKind(), nk_Int);
    EXPECT_EQ(number.GetInt(), -5);
    EXPECT_EQ(number.GetDouble(), -5.0);

    number.SetUInt(UINT64_MAX);
    EXPECT_EQ(number.GetNumberKind(), nk_UInt);
    EXPECT_EQ(number.GetUInt64(), UINT64_MAX);
    // A value that also fits a signed integer takes the signed form, so 3 becomes nk_Int where
    // UINT64_MAX stayed nk_UInt.
    number.SetUInt(3);
    EXPECT_EQ(number.GetNumberKind(), nk_Int);

    number.SetFloat(0.1f);
    EXPECT_EQ(number.GetNumberKind(), nk_Float);
    EXPECT_EQ(number.GetFloat(), 0.1f);
    number.SetDouble(2.75);
    // Conversion to an integer cuts off the fraction: 2.75 gives 2, not 3.
    EXPECT_EQ(number.GetInt(), 2);
    EXPECT_EQ(number.GetFloat(), 2.75f);
}

TEST(Object, CompositionKeepsOrderAndDuplicateNames)
{
    Object composition(ot_Composition);
    composition.AddChild("b", Object(CStrRef("first")));
    composition.AddChild("a", Object(CStrRef("second")));
    composition.AddChild("b", Object(CStrRef("third")));

    ASSERT_EQ(composition.GetNumChildren(), 3u);
    const char* names[] = {"b", "a", "b"};
    const char* values[] = {"first", "second", "third"};
    unsigned i = 0;
    for (auto it = composition.ChildrenBegin(); it != composition.ChildrenEnd(); ++it, ++i)
    {
        EXPECT_EQ(it->GetName(), names[i]);
        EXPECT_EQ(it->GetValue().GetString(), values[i]);
    }
    EXPECT_EQ(composition.GetChild(1).GetName(), "a");

    // FindChild gives the first match, or the end when absent.
    auto found = composition.FindChild("b");
    ASSERT_NE(found, composition.ChildrenEnd());
    EXPECT_EQ(found->GetValue().GetString(), "first");
    EXPECT_EQ(composition.FindChild("c"), composition.ChildrenEnd());
    EXPECT_EQ(composition.FindChild(""), composition.ChildrenEnd());
}

TEST(Object, GrowingKeepsChildrenAndElements)
{
    Object composition(ot_Composition);
    Object array(ot_Array);
    for (int i = 0; i < 100; ++i)
    {
        // Only makes room and must not change the number of children: 100 calls next to 100 adds
        // still end at 100. The same goes for the array below.
        composition.i_CheckGrowComposition();
        Object value;
        value.SetInt(i);
        composition.AddChild(std::to_string(i), std::move(value));

        array.i_CheckGrowArray();
        array.AddElement(Object(CStrRef(std::to_string(i))));
    }
    ASSERT_EQ(composition.GetNumChildren(), 100u);
    ASSERT_EQ(array.GetArraySize(), 100u);
    int expected = 0;
    for (auto it = array.ArrayBegin(); it != array.ArrayEnd(); ++it, ++expected)
    {
        EXPECT_EQ(it->GetString(), std::to_string(expected));
        EXPECT_EQ(composition.GetChild(unsigned(expected)).GetValue().GetInt(), expected);
    }
    EXPECT_EQ(array[42].GetString(), "42");
    const Object& constArray = array;
    // The const overload answers an index past the end with a null value, whereas the mutable one
    // throws.
    EXPECT_TRUE(constArray[1000].IsNull());
}

TEST(Object, MoveAssigningIntoTheFreePlaceAppends)
{
    // The append of the serializers: make room, then move the value into the
    // place after the last element.
    for (ObjectType start : {ot_Array, ot_Null})
    {
        // Starting from null, the node has to become an array along the way, as the check after
        // the loop confirms.
        Object array(start);
        for (int i = 0; i < 10; ++i)
        {
            array.i_CheckGrowArray();
            Object value;
            value.SetInt(i);
            // The index equals the size, so it names the free place, and moving a value in raises
            // the size by one. Ten rounds give ten elements.
            array[array.GetArraySize()] = std::move(value);
        }
        ASSERT_TRUE(array.IsArray());
        ASSERT_EQ(array.GetArraySize(), 10u);
        for (unsigned i = 0; i < 10; ++i)
            EXPECT_EQ(array[i].GetInt(), int(i));
    }

    Object array(ot_Array);
    array.AddElement(Object());
    // With one element, index 1 is the free place and 2 is the first index beyond it.
    EXPECT_THROW(array[2], std::out_of_range);
    Object text(CStrRef("not an array"));
    // A text has no free place, so even index 0 throws, and the text must stay as it was.
    EXPECT_THROW(text[0], std::out_of_range);
    EXPECT_EQ(text.GetString(), "not an array");
    EXPECT_EQ(array.GetArraySize(), 1u);
}

TEST(Object, NullBecomesAContainerOnFirstAdd)
{
    Object composition;
    composition.AddChild("k", Object());
    EXPECT_TRUE(composition.IsComposition());

    Object array;
    array.AddElement(Object());
    EXPECT_TRUE(array.IsArray());
}

TEST(Object, MoveLeavesTheSourceNullAndCopyIsDeep)
{
    Object tree(ot_Composition);
    tree.AddChild("list", Object(ot_Array)).GetValue().AddElement(Object(CStrRef("x")));

    Object copy = tree;
    // Edits the copy two levels down; if the nodes were shared, the change would show in tree.
    copy.GetChild(0).GetValue()[0].SetString("changed");
    EXPECT_EQ(tree.GetChild(0).GetValue()[0].GetString(), "x");

    Object moved = std::move(tree);
    // Reading the source after the move is intended: null is its defined state.
    EXPECT_TRUE(tree.IsNull());
    EXPECT_EQ(moved.GetChild(0).GetValue()[0].GetString(), "x");

    // Assigning a subtree to its own root keeps the subtree's value.
    moved = std::move(moved.GetChild(0).GetValue());
    ASSERT_TRUE(moved.IsArray());
    EXPECT_EQ(moved[0].GetString(), "x");
    Object again = moved;
    // The source sits inside the array being replaced, so its value must be taken out before the
    // old content is freed. This is the copying form of the move above.
    again = again[0];
    EXPECT_EQ(again.GetString(), "x");
}

TEST(Object, SetStringFromItsOwnText)
{
    Object text(CStrRef("self"));
    // The argument may refer to the very text being replaced, so the old text must not be released
    // before the new one is taken.
    text.SetString(text.GetString());
    EXPECT_EQ(text.GetString(), "self");
}
