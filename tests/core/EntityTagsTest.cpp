/*
 * Checks that EntityTags behaves as a set of unsigned tags: adding twice stores one entry,
 * removing reports whether the tag was there, and a copy can change without touching its source.
 */
#include <gtest/gtest.h>

#include "Core/Core_EntityTags.h"

namespace Vireo::Test
{
TEST(EntityTagsTest, AddRemoveAndHas)
{
    EntityTags tags;
    for (unsigned tag : {0u, 1u, 100u, 0xFFFFFFFFu})
        EXPECT_FALSE(tags.HasTag(tag));
    tags.ClearTags();
    EXPECT_TRUE(tags.GetTags().empty());

    tags.AddTag(100);
    tags.AddTag(100);
    EXPECT_EQ(1u, tags.GetTags().size());
    EXPECT_TRUE(tags.HasTag(100));
    EXPECT_TRUE(tags.RemoveTag(100));
    EXPECT_FALSE(tags.RemoveTag(100));
    EXPECT_FALSE(tags.HasTag(100));
}

TEST(EntityTagsTest, SetTagsReplacesAndIgnoresItsOwnSet)
{
    EntityTags tags;
    tags.AddTag(1);
    tags.AddTag(2);
    // Handing the object its own set must leave both tags in place; a replacement that cleared its
    // storage before reading an aliased argument would fail here.
    tags.SetTags(tags.GetTags());
    EXPECT_EQ(2u, tags.GetTags().size());
    tags.SetTags({2, 3});
    EXPECT_FALSE(tags.HasTag(1));
    EXPECT_TRUE(tags.HasTag(2));
    EXPECT_TRUE(tags.HasTag(3));
    tags.SetTags({});
    EXPECT_TRUE(tags.GetTags().empty());
}

TEST(EntityTagsTest, CopiesAreIndependent)
{
    EntityTags source;
    source.AddTag(5);
    EntityTags copy(source);
    copy.AddTag(6);
    EXPECT_TRUE(copy.HasTag(5));
    EXPECT_FALSE(source.HasTag(6));
    EXPECT_EQ(1.0f, copy.GetTags().max_load_factor());
}
}
