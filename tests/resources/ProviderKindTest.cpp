/*
 * Checks that the registry refuses a resource whose kind differs from the one asked for, destroys
 * it and registers nothing. One MismatchedProvider serves all resource kinds and makes whatever
 * its makes field says, so a test sets that field before calling Resources::Load. The provider
 * counts what it made, and CountedResource adds to the provider's destroyed count, so the two
 * together show whether a refused resource was freed.
 */
#include <string>

#include <gtest/gtest.h>

#include "Core/Core_Core.h"
#include "Core/Resources/Core_IResourceProvider.h"
#include "Core/Resources/Core_Resources.h"

namespace Vireo::Test
{
namespace
{
// A resource that counts its own destruction.
class CountedResource : public Resource
{
public:
    // Keeps a reference to the provider's counter, so the provider must outlive the resources it
    // makes.
    CountedResource(ResourceType type, int& destroyed) : Resource(type), m_Destroyed(destroyed) {}
    ~CountedResource() override { ++m_Destroyed; }
    bool Save(const char*) const override { return false; }

private:
    int& m_Destroyed;
};

// Answers every request with a resource of the one kind it makes.
class MismatchedProvider : public IResourceProvider
{
public:
    ResourceType makes = ResourceType::Texture;
    int made = 0;
    int destroyed = 0;

private:
    // Static, so that it can serve as a handle's deleter, and it pairs New::Destroy with the
    // New::Construct below.
    static void Destroy(Resource* resource) { New::Destroy(resource); }

    Handle<Resource> LoadResource(ResourceType, const std::string&) override
    {
        // The requested type is ignored on purpose: the mismatch comes from makes alone.
        ++made;
        return Handle<Resource>(New::Construct<CountedResource>(Core::GetAllocator(), makes, destroyed), &Destroy);
    }
    bool UnloadResource(const Handle<Resource>& resource) override
    {
        Handle<Resource> held = resource;
        held.i_Destroy();
        return true;
    }
    bool ReloadResource(const Handle<Resource>&) override { return false; }
};

struct KindCase
{
    // The message is compared with the whole output, so it includes the final line break.
    ResourceType requested;
    ResourceType made;
    const char* file;
    const char* message;
};

class ProviderKindTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Resources::Initialize("resources\\");
        // Covers each kind by number, which relies on the enum values running from 0 without gaps.
        for (int kind = 0; kind < k_ResourceTypeCount; ++kind)
            Resources::SetProvider(static_cast<ResourceType>(kind), &provider);
    }
    void TearDown() override
    {
        // The registry shuts down while the provider is still installed. The pointers are cleared
        // afterwards because the provider dies with the fixture.
        Resources::Uninitialize();
        for (int kind = 0; kind < k_ResourceTypeCount; ++kind)
            Resources::SetProvider(static_cast<ResourceType>(kind), nullptr);
    }

    MismatchedProvider provider;
};

TEST_F(ProviderKindTest, AResourceOfAnotherKindIsRefusedAndRegistersNothing)
{
    const KindCase cases[] = {
        {ResourceType::Model, ResourceType::Texture, "m.zrv",
         "Refusing Model 'resources\\m.zrv': its provider made a Texture.\n"},
        {ResourceType::Texture, ResourceType::Model, "t.dds",
         "Refusing Texture 'resources\\t.dds': its provider made a Model.\n"},
        {ResourceType::Archetype, ResourceType::Material, "a.archetype",
         "Refusing Archetype 'resources\\a.archetype': its provider made a Material.\n"},
        {ResourceType::Skeleton, ResourceType::Animation, "s.zrv",
         "Refusing Skeleton 'resources\\s.zrv': its provider made a Animation.\n"},
        {ResourceType::ParticleEmitter, ResourceType::Skeleton, "p.emitter",
         "Refusing ParticleEmitter 'resources\\p.emitter': its provider made a Skeleton.\n"},
    };
    for (const KindCase& test : cases)
    {
        SCOPED_TRACE(test.message);
        provider.makes = test.made;
        // The counters run on across the cases, so each case compares against its own starting
        // values.
        const int madeBefore = provider.made;
        const int destroyedBefore = provider.destroyed;
        ::testing::internal::CaptureStdout();
        const Handle<Resource> loaded =
            Resources::Load(test.requested, test.file, "wanted", false, UniqueId::Generate());
        const std::string output = ::testing::internal::GetCapturedStdout();
        EXPECT_FALSE(loaded.IsValid());
        EXPECT_EQ(test.message, output);
        EXPECT_EQ(madeBefore + 1, provider.made);
        // The refused resource is not left to leak.
        EXPECT_EQ(destroyedBefore + 1, provider.destroyed);
        // Looks under both kinds, since the resource might have been registered under the one it
        // really is.
        for (const ResourceType kind : {test.requested, test.made})
        {
            EXPECT_TRUE(Resources::GetResources(kind).empty());
            EXPECT_FALSE(Resources::Get(kind, "wanted").IsValid());
        }
    }
}

// The counterpart: when the kinds match, nothing is printed and the loaded resource can be found
// by name.
TEST_F(ProviderKindTest, AResourceOfTheRequestedKindIsTaken)
{
    provider.makes = ResourceType::Model;
    ::testing::internal::CaptureStdout();
    const Handle<Resource> loaded =
        Resources::Load(ResourceType::Model, "m.zrv", "wanted", false, UniqueId::Generate());
    EXPECT_EQ("", ::testing::internal::GetCapturedStdout());
    ASSERT_TRUE(loaded.IsValid());
    EXPECT_EQ(loaded.Get(), Resources::Get(ResourceType::Model, "wanted").Get());
}
}
}
