/*
 * Tests how a C++ type gets its identity and its reflected type object. A hash of the demangled
 * name keys an entry in the type spooler; the first TypeOf runs that entry's callback, which
 * defines the type, and the entry then goes. Later lookups by static type, name or hash have to
 * agree on that one object until Uninitialize or the removal of a module takes it away. The
 * registration bodies below leave traces in two globals that the tests read. All tests share one
 * process-wide reflection state, so a type may already be defined when a test starts.
 */
#include "Core/Core_Registration.h"
#include "Reflection/Reflection.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

using namespace Vireo;

namespace IdentityTest
{
struct Queued
{
    int Value = 0;
};
struct SelfReferring
{
    int Value = 0;
    SelfReferring Doubled() const { return SelfReferring{Value * 2}; }
};
struct NeverQueued
{
};
// Counts runs of the Queued registration body. The body runs again after Reflection::Uninitialize,
// so tests compare with an earlier reading unless they know the type is still undefined.
int g_QueuedBodies = 0;
// What TypeOf returned while the SelfReferring body was still running.
Handle<Type> g_SeenInsideBody;
} // namespace IdentityTest

VIREO_REGISTER_TYPE(IdentityTest::Queued, "IdentityQueued")
{
    ++IdentityTest::g_QueuedBodies;
    AddValueLifetime();
    AddProperty("Value", &IdentityTest::Queued::Value);
}

VIREO_REGISTER_TYPE(IdentityTest::SelfReferring, "IdentitySelfReferring")
{
    // Asks for the type in the middle of its own definition. The lookup has to find the type
    // already in place; starting the definition again from here would never end.
    IdentityTest::g_SeenInsideBody = TypeOf<IdentityTest::SelfReferring>();
    AddValueLifetime();
    // Doubled returns SelfReferring by value, so describing its return type also needs the type
    // that is being defined.
    AddMemberFunction("Doubled", &IdentityTest::SelfReferring::Doubled);
}

TEST(TypeNameHash, IsThe32BitFnv1a)
{
    struct Case
    {
        const char* Name;
        std::uint32_t Expected;
    };
    // The empty name leaves the FNV offset basis 2166136261 untouched. One byte is XORed in first
    // and the result multiplied by 16777619, wrapping at 32 bits; the other order would be FNV-1
    // and give other values. The 0xff row catches a hash that widens a signed char, which would
    // XOR in 0xffffffff instead of 0xff.
    const Case cases[] = {
        {"", 2166136261u},
        {"a", (2166136261u ^ 'a') * 16777619u},
        {"\xff", (2166136261u ^ 0xffu) * 16777619u},
        {"abc", 440920331u},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(TypeNameHash(c.Name), c.Expected) << '"' << c.Name << '"';
        EXPECT_EQ(TypeInfoHash(c.Name), c.Expected) << '"' << c.Name << '"';
    }
}

TEST(TypeInfoHash, HashesTheDemangledName)
{
    // The typeid name of int is mangled to "i" on Itanium ABI platforms, so equality with the hash
    // of "int" shows that demangling comes first. Names keep their namespace, and the template and
    // typeid forms have to agree or one type would have two keys.
    EXPECT_EQ(TypeInfoHash<int>(), TypeNameHash("int"));
    EXPECT_EQ(TypeInfoHash<IdentityTest::Queued>(), TypeNameHash("IdentityTest::Queued"));
    EXPECT_EQ(TypeInfoHash<IdentityTest::Queued>(), TypeInfoHash(typeid(IdentityTest::Queued)));
    EXPECT_NE(TypeInfoHash<int>(), TypeInfoHash<unsigned int>());
}

TEST(Spooling, AQueuedTypeIsDefinedOnceOnFirstUse)
{
    const std::uint32_t id = TypeInfoHash<IdentityTest::Queued>();
    // An earlier test may have defined the type already. Only while its static handle is still
    // empty must the entry be queued and the body not yet run.
    if (!StaticType<IdentityTest::Queued>().IsValid())
    {
        EXPECT_EQ(Reflection::i_GetTypeSpooler().count(id), 1u);
        EXPECT_EQ(IdentityTest::g_QueuedBodies, 0);
    }
    // This call may be the one that defines the type. Afterwards the object carries the registered
    // name and the hash as its key, and the spooler entry is gone.
    Handle<Type> type = TypeOf<IdentityTest::Queued>();
    ASSERT_TRUE(type.IsValid());
    EXPECT_EQ(type->GetName(), "IdentityQueued");
    EXPECT_EQ(type->GetTypeHash(), id);
    EXPECT_EQ(Reflection::i_GetTypeSpooler().count(id), 0u);
    // The count is read after the first use, so the later lookups and the repeated DefineType must
    // leave it exactly here.
    const int bodies = IdentityTest::g_QueuedBodies;
    EXPECT_EQ(TypeOf<IdentityTest::Queued>(), type);
    EXPECT_EQ(IdentityTest::g_QueuedBodies, bodies);
    EXPECT_EQ(Reflection::GetType("IdentityQueued"), type);
    // Defining it again changes nothing.
    EXPECT_FALSE(DefineType<IdentityTest::Queued>("Other").GetControlBlock());
    EXPECT_EQ(IdentityTest::g_QueuedBodies, bodies);
}

TEST(Spooling, ABodyFindsItsOwnType)
{
    Handle<Type> type = TypeOf<IdentityTest::SelfReferring>();
    // The handle taken inside the body has to be the finished type itself, not a placeholder that
    // was replaced later.
    EXPECT_EQ(IdentityTest::g_SeenInsideBody, type);
    Handle<Class> cls = type.DynamicCast<Class>();
    ASSERT_TRUE(cls.IsValid());
    EXPECT_EQ(cls->GetMemberFunction("Doubled")->GetReturnType(), type);
    // Empties the global, whose handle would otherwise last until static destruction.
    IdentityTest::g_SeenInsideBody.Reset();
}

TEST(Spooling, AnEntryPutStraightIntoTheSpoolerIsDefinedOnFirstUse)
{
    struct Direct
    {
    };
    const std::uint32_t id = TypeInfoHash<Direct>();
    // The lambda captures nothing, so it converts to the plain function pointer that the spooler
    // stores and that can be compared below.
    SpoolCallback callback = [](const std::string& name) { i_CreateType<Direct>(name); };
    // emplace reports true only if the id had no entry before, which shows that nothing else had
    // queued this local type.
    EXPECT_TRUE(Reflection::i_GetTypeSpooler().emplace(id, std::make_pair("Direct", callback)).second);
    EXPECT_EQ(Reflection::i_GetTypeSpooler().at(id).second, callback);
    EXPECT_EQ(TypeOf<Direct>()->GetName(), "Direct");
    EXPECT_EQ(Reflection::i_GetTypeSpooler().count(id), 0u);
    EXPECT_EQ(Reflection::GetType("Direct"), TypeOf<Direct>());
}

TEST(Spooling, ASecondEntryForOneIdKeepsTheFirst)
{
    struct Late
    {
    };
    const std::uint32_t id = TypeInfoHash<Late>();
    // Static because the callbacks cannot capture: a lambda with captures would not convert to a
    // spool callback.
    static bool s_SecondRan = false;
    Reflection::i_SpoolType(
        id, "LateFirst", [](const std::string& name) { i_CreateType<Late>(name); }, nullptr);
    Reflection::i_SpoolType(
        id, "LateSecond", [](const std::string&) { s_SecondRan = true; }, nullptr);
    // The entry is the plain pair {name, spool callback}.
    static_assert(std::is_same_v<TypeSpooler::mapped_type, std::pair<const char*, SpoolCallback>>);
    // These names refer into the map entry itself. They must be read before the TypeOf below,
    // which erases the entry and leaves them dangling.
    const auto& [name, callback] = Reflection::i_GetTypeSpooler().at(id);
    EXPECT_STREQ(name, "LateFirst");
    EXPECT_NE(callback, nullptr);
    EXPECT_EQ(TypeOf<Late>()->GetName(), "LateFirst");
    EXPECT_FALSE(s_SecondRan);
}

// The entry is erased only after its callback returns.
TEST(Spooling, TheEntryStaysQueuedWhileItsCallbackRuns)
{
    struct Watched
    {
    };
    static bool s_QueuedDuringCallback = false;
    const std::uint32_t id = TypeInfoHash<Watched>();
    Reflection::i_SpoolType(
        id, "Watched",
        [](const std::string& name)
        {
            // A count of 1 here shows the entry outlives the call. The id is computed again
            // because the lambda cannot capture the local one.
            s_QueuedDuringCallback = Reflection::i_GetTypeSpooler().count(TypeInfoHash<Watched>()) == 1;
            i_CreateType<Watched>(name);
        },
        nullptr);
    EXPECT_EQ(TypeOf<Watched>()->GetName(), "Watched");
    EXPECT_TRUE(s_QueuedDuringCallback);
    EXPECT_EQ(Reflection::i_GetTypeSpooler().count(id), 0u);
}

TEST(Spooling, StaticTypeNeverDefinesAndStaysEmptyForUnknownTypes)
{
    // A type that was neither defined nor queued gives a handle without a control block. Unlike
    // TypeOf, these two calls do not end the program for such a type.
    EXPECT_FALSE(StaticType<IdentityTest::NeverQueued>().GetControlBlock());
    EXPECT_FALSE(GetStaticType<IdentityTest::NeverQueued>().GetControlBlock());
    // Starts with a real type in the handle, so the test can see VariantTypeOf overwrite it with
    // an empty one instead of leaving the old value.
    Handle<Type> written = TypeOf<int>();
    VariantTypeOf<IdentityTest::NeverQueued>(written);
    EXPECT_FALSE(written.GetControlBlock());
    VariantTypeOf<int>(written);
    EXPECT_EQ(written, TypeOf<int>());
}

TEST(Spooling, UninitializeRemovesTypesAndTheyCanBeDefinedAgain)
{
    Handle<Type> before = TypeOf<IdentityTest::Queued>();
    // Handles kept across this call stay usable enough to report that their type was removed,
    // while a lookup by hash finds nothing.
    Reflection::Uninitialize();
    EXPECT_TRUE(before.IsRemoved());
    EXPECT_FALSE(Reflection::GetTypeByHash(TypeInfoHash<IdentityTest::Queued>()).GetControlBlock());
    Reflection::Initialize();
    // The first definition used up the spooler entry, yet the type can be defined once more after
    // Initialize. The static handle must then lead to the new object and not to the removed one.
    Handle<Type> after = TypeOf<IdentityTest::Queued>();
    ASSERT_TRUE(after.IsValid());
    EXPECT_EQ(StaticType<IdentityTest::Queued>(), after);
    EXPECT_TRUE(Reflection::GetType("int").IsValid());
}

TEST(Spooling, GetTypesListsEveryQueuedTypeInNameOrder)
{
    std::string previous;
    bool sawQueued = false;
    for (const Handle<Type>& type : Reflection::GetTypes())
    {
        // The strict comparison rules out duplicates as well as disorder. The first pass compares
        // with an empty string, so an empty type name would fail too.
        EXPECT_LT(previous, type->GetName());
        previous = type->GetName();
        sawQueued = sawQueued || type->GetName() == "IdentityQueued";
    }
    EXPECT_TRUE(sawQueued);
    // Listing the types defines whatever was still queued, so nothing is left waiting.
    EXPECT_TRUE(Reflection::i_GetTypeSpooler().empty());
}

#ifdef VIREO_TEST_MODULE_PATH
TEST(ModuleUnload, RemovingAModuleTakesItsTypesAndAReloadRegistersThemAgain)
{
    for (int round = 0; round < 3; ++round)
    {
        // RTLD_NOW resolves every symbol at load time, so a missing one fails here and not in the
        // middle of the test. Loading also runs the module's static initialisers.
        void* module = dlopen(VIREO_TEST_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(module, nullptr) << dlerror();
        auto probe = reinterpret_cast<int (*)()>(dlsym(module, "TestModuleProbe"));
        ASSERT_NE(probe, nullptr);
        // Found by name straight after the load, before any code of the module has been called
        // explicitly.
        Handle<Type> type = Reflection::GetType("ModuleThing");
        ASSERT_TRUE(type.IsValid()) << "round " << round;
        EXPECT_EQ(probe(), 42);
        // Round 0 removes the types by hand; round 1 leaves it to the unload.
        if (round == 0)
        {
            // An address inside the module is enough to say which module is meant; the probe
            // function serves as one. The result is the number of types removed, here the single
            // ModuleThing.
            EXPECT_EQ(Reflection::RemoveModuleTypes(reinterpret_cast<void*>(probe)), 1u);
            EXPECT_TRUE(type.IsRemoved());
        }
        EXPECT_EQ(dlclose(module), 0);
        // Holds in each round, whether the type was removed by hand or by the unload. Types from
        // outside the module, such as int, must survive.
        EXPECT_TRUE(type.IsRemoved());
        EXPECT_FALSE(Reflection::GetType("ModuleThing").GetControlBlock());
        EXPECT_TRUE(Reflection::GetType("int").IsValid());
        type.Reset();
    }
}

// Lookups by name are remembered; a type that went must not be found again.
TEST(ModuleUnload, ATypeLookedUpByNameBeforeItsModuleWentIsNotFoundAfter)
{
    void* module = dlopen(VIREO_TEST_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    auto probe = reinterpret_cast<int (*)()>(dlsym(module, "TestModuleProbe"));
    ASSERT_NE(probe, nullptr);
    Handle<Type> type = Reflection::GetType("ModuleThing");
    ASSERT_TRUE(type.IsValid());
    // The second lookup can be answered from the remembered result. That memory has to be dropped
    // with the type, or the lookup after the removal would still return it.
    EXPECT_EQ(Reflection::GetType("ModuleThing"), type);
    EXPECT_EQ(Reflection::RemoveModuleTypes(reinterpret_cast<void*>(probe)), 1u);
    EXPECT_FALSE(Reflection::GetType("ModuleThing").GetControlBlock());
    type.Reset();
    EXPECT_EQ(dlclose(module), 0);
}
#endif
