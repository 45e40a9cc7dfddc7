/*
 * Loads the game module as a shared library and drives it through the calls a host makes, checking
 * after each step what it exports, loads, registers, allocates and gives up. The main test hands
 * one counting allocator to reflection, core and the module, then runs load, initialize, update,
 * uninitialize and unload around the engine's own start and stop. Other tests read the module's
 * ELF symbol table and compare type objects seen from inside a module with the host's. Sound
 * checks read a shared list that a message hook fills.
 */
#include "resources/RecordingProvider.h"

#include "Audio/Audio.h"
#include "Audio/AudioSettings.h"
#include "Audio/ManualAudioClock.h"
#include "Core/Core_Core.h"
#include "Core/Core_CTransform.h"
#include "Core/Core_Entity.h"
#include "Core/Core_Space.h"
#include "Core/Resources/Core_Archetype.h"
#include "Core/Resources/Core_CoreResourceProvider.h"
#include "Core/Resources/Core_Resources.h"
#include "Editor/Editor.h"
#include "Reflection/Reflection.h"
#include "Util/Input.h"
#include "Windows/Library.h"

#include <gtest/gtest.h>

#include <elf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

using namespace Vireo;

namespace
{
// Counts and remembers every block it hands out.
class CountingAllocator final : public New::IAllocator
{
public:
    void* Allocate(unsigned size) override
    {
        void* block = std::malloc(size);
        Blocks[block] = size;
        ++Allocations;
        return block;
    }
    // Erasing first tells whether the block came from here, so Frees leaves out null and unknown
    // blocks.
    void Free(void* block) override
    {
        if (Blocks.erase(block))
            ++Frees;
        std::free(block);
    }
    // Looks up the block that starts at or before the address and tests whether the address lies
    // within its size. With blocks at 100 (16 bytes) and 200, address 110 finds 200 as the next
    // one, steps back to 100 and is inside since 110 < 116; address 120 is not.
    bool Owns(const void* address) const
    {
        auto after = Blocks.upper_bound(const_cast<void*>(address));
        if (after == Blocks.begin())
            return false;
        --after;
        const auto* start = static_cast<const char*>(after->first);
        return static_cast<const char*>(address) < start + after->second;
    }

    // Kept ordered by address, which the search in Owns relies on.
    std::map<void*, unsigned> Blocks;
    unsigned Allocations = 0;
    unsigned Frees = 0;
};

// Never destroyed: libraries free their last blocks at exit.
CountingAllocator& TheAllocator()
{
    static CountingAllocator* allocator = new CountingAllocator();
    return *allocator;
}

// The names of the defined, globally visible functions and objects of a shared object.
std::set<std::string> DynamicExports(const std::string& path)
{
    std::set<std::string> names;
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // A file that cannot be opened yields an empty set, which fails a comparison with the expected
    // names.
    if (file < 0)
        return names;
    struct stat info{};
    fstat(file, &info);
    void* mapped = mmap(nullptr, size_t(info.st_size), PROT_READ, MAP_PRIVATE, file, 0);
    close(file);
    const auto* base = static_cast<const unsigned char*>(mapped);
    const auto* header = reinterpret_cast<const Elf64_Ehdr*>(base);
    const auto* sections = reinterpret_cast<const Elf64_Shdr*>(base + header->e_shoff);
    for (int i = 0; i < header->e_shnum; ++i)
    {
        if (sections[i].sh_type != SHT_DYNSYM)
            continue;
        const auto* symbols = reinterpret_cast<const Elf64_Sym*>(base + sections[i].sh_offset);
        // For a symbol table section, sh_link is the index of the section with its names.
        const char* strings = reinterpret_cast<const char*>(base + sections[sections[i].sh_link].sh_offset);
        const size_t count = sections[i].sh_size / sizeof(Elf64_Sym);
        // Entry 0 of an ELF symbol table is a reserved null symbol.
        for (size_t s = 1; s < count; ++s)
        {
            const int binding = ELF64_ST_BIND(symbols[s].st_info);
            const int type = ELF64_ST_TYPE(symbols[s].st_info);
            // SHN_UNDEF marks symbols the module imports, and local ones are not visible to other
            // modules.
            if (symbols[s].st_shndx != SHN_UNDEF && (binding == STB_GLOBAL || binding == STB_WEAK) &&
                (type == STT_FUNC || type == STT_OBJECT || type == STT_GNU_IFUNC))
                names.insert(strings + symbols[s].st_name);
        }
    }
    munmap(mapped, size_t(info.st_size));
    return names;
}

struct GameEntries
{
    New::IAllocator* (*GameSetAllocator)(New::IAllocator*);
    void (*GameLoad)();
    void (*GameInitialize)();
    void (*GameUpdate)();
    void (*GameUninitialize)();
    void (*GameUnload)();
};

// The returned list fills GameEntries by position, so its order must match the fields. EXPECT is
// used since ASSERT needs a function that returns void.
GameEntries LoadGame()
{
    HMODULE module = LoadLibraryA("Game.dll");
    EXPECT_NE(module, nullptr) << Windows::GetLastLoadError();
    auto find = [module](const char* name) { return GetProcAddress(module, name); };
    return {reinterpret_cast<New::IAllocator* (*)(New::IAllocator*)>(find("GameSetAllocator")),
            reinterpret_cast<void (*)()>(find("GameLoad")),
            reinterpret_cast<void (*)()>(find("GameInitialize")),
            reinterpret_cast<void (*)()>(find("GameUpdate")),
            reinterpret_cast<void (*)()>(find("GameUninitialize")),
            reinterpret_cast<void (*)()>(find("GameUnload"))};
}

std::vector<std::string> g_AudioMessages;

void RecordAudioMessage(const char* message)
{
    g_AudioMessages.emplace_back(message);
}

// Whether the sound engine complains that the object is not registered when
// something is posted on it.
bool PostFindsObjectRegistered(ManualAudioClock& clock, std::uint32_t gameObject)
{
    // Messages left from earlier calls would otherwise decide the answer.
    g_AudioMessages.clear();
    Audio::PostEvent(0x5EED, gameObject);
    Audio::Update();
    clock.Advance(0.01);
    for (const std::string& message : g_AudioMessages)
        if (message.find("not registered") != std::string::npos)
            return false;
    return true;
}

// Both lists run in the order the main test uses: textures take held[0] to held[3], archetypes
// held[4] and held[5].
const char* const k_TextureNames[] = {"PauseMenu_ButtonPane", "PauseMenu_Controller", "PauseMenu_Keyboard", "Black"};
const char* const k_ArchetypeNames[] = {"PauseMenu_Button", "PauseMenu_Text"};

TEST(GameModule, ExportsExactlyTheSixEntryPoints)
{
    // Comparing whole sets catches an extra export as well as a missing one.
    EXPECT_EQ(DynamicExports(Windows::MapModuleName("Game.dll")),
              (std::set<std::string>{"GameSetAllocator", "GameLoad", "GameInitialize", "GameUpdate",
                                     "GameUninitialize", "GameUnload"}));
}

// The module's whole life in the host's order, checked step by step.
TEST(GameModule, LifecycleLoadsRegistersAndReleasesWhatItOwns)
{
    setenv("VIREO_HEADLESS", "1", 1);
    CountingAllocator& allocator = TheAllocator();
    const GameEntries game = LoadGame();
    ASSERT_NE(game.GameUnload, nullptr);

    Reflection::SetAllocator(&allocator);
    Core::SetAllocator(&allocator);
    EXPECT_EQ(game.GameSetAllocator(&allocator), &allocator);
    Reflection::Initialize();
    Resources::Initialize("resources\\");
    CoreResourceProvider coreProvider;
    coreProvider.Initialize();
    Vireo::Test::RecordingProvider textures;
    textures.InstallFor({ResourceType::Texture});
    Resources::SetDirectory(ResourceType::Texture, "textures\\");

    game.GameLoad();
    // The order counts, since whole lists are compared. The first texture's file name differs from
    // its resource name, PauseMenu_ButtonPane.
    const std::vector<std::string> expectedPaths = {
        "resources\\textures\\menu_button_pane.dds", "resources\\textures\\PauseMenu_Controller.dds",
        "resources\\textures\\PauseMenu_Keyboard.dds", "resources\\textures\\Black.dds"};
    EXPECT_EQ(textures.PathsOf("load"), expectedPaths);
    // These handles outlive the unload, so the test can still ask the removed resources about
    // their state.
    std::vector<Handle<Resource>> held;
    for (int i = 0; i < 4; ++i)
    {
        Handle<Resource> texture = Resources::Get(ResourceType::Texture, k_TextureNames[i]);
        ASSERT_TRUE(texture.IsValid()) << k_TextureNames[i];
        EXPECT_EQ(texture->GetResourceFile(), expectedPaths[size_t(i)]);
        held.push_back(texture);
    }
    for (const char* name : k_ArchetypeNames)
    {
        Handle<Archetype> archetype = Resources::Get<Archetype>(name);
        ASSERT_TRUE(archetype.IsValid()) << name;
        EXPECT_TRUE(archetype->GetComponent<CTransform>().IsValid()) << name;
        held.push_back(archetype);
    }
    // The two archetypes are held by the registry, this test and the module.
    for (size_t i = 4; i < 6; ++i)
        EXPECT_EQ(held[i].GetUseCount(), 3) << k_ArchetypeNames[i - 4];

    // A second load must change nothing: still four texture loads, the same use count and the same
    // archetype object.
    game.GameLoad();
    EXPECT_EQ(textures.PathsOf("load").size(), 4u);
    EXPECT_EQ(held[4].GetUseCount(), 3);
    EXPECT_EQ(Resources::Get(ResourceType::Archetype, "PauseMenu_Button"), held[4]);

    Core::Initialize();
    ManualAudioClock clock;
    AudioSettings audioSettings;
    // The sound engine runs on this clock until Audio::Uninitialize, so the clock has to outlive
    // that call.
    audioSettings.Clock = &clock;
    Audio::SetMessageHook(&RecordAudioMessage);
    ASSERT_TRUE(Audio::Initialize(audioSettings));
    Editor::Initialize(1920, 1080);
    // Shown first, so that a hidden cursor afterwards is the work of GameInitialize.
    Input::MouseSetCursorVisibility(true);
    const unsigned allocationsBefore = allocator.Allocations;
    game.GameInitialize();
    EXPECT_FALSE(Input::MouseGetCursorVisibility());
    EXPECT_STREQ(Core::GetCurrentScene(), ".//resources//scenes//WaveCompositionTest.scene");
    EXPECT_TRUE(PostFindsObjectRegistered(clock, 0xBACDBACD));
    // The neighbouring id is not registered; this proves that the hook does deliver the complaint
    // the other checks look for.
    EXPECT_FALSE(PostFindsObjectRegistered(clock, 0xBACDBACE));
    EXPECT_GT(allocator.Allocations, allocationsBefore);

    // The scene's entities and their components came from the handed-over allocator.
    Core::Update();
    Handle<Space> opening = Core::GetSpace("TitleSequence");
    ASSERT_TRUE(opening.IsValid());
    const Handle<Entity> sequence = opening->GetEntity("Sequence");
    ASSERT_TRUE(sequence.IsValid());
    EXPECT_TRUE(allocator.Owns(sequence.Get()));
    const Handle<CTransform> transform = sequence->GetComponent<CTransform>();
    ASSERT_TRUE(transform.IsValid());
    EXPECT_TRUE(allocator.Owns(transform.Get()));

    game.GameUpdate();
    game.GameUninitialize();
    EXPECT_FALSE(PostFindsObjectRegistered(clock, 0xBACDBACD));
    // Editor, audio and core stop in the reverse of their start order, and GameUnload follows core
    // just as GameLoad came before it.
    Editor::Uninitialize();
    Audio::Uninitialize();
    Core::Uninitialize();

    game.GameUnload();
    for (const char* name : k_TextureNames)
        EXPECT_FALSE(Resources::Get(ResourceType::Texture, name).IsValid()) << name;
    for (const char* name : k_ArchetypeNames)
        EXPECT_FALSE(Resources::Get(ResourceType::Archetype, name).IsValid()) << name;
    for (const Handle<Resource>& resource : held)
        EXPECT_TRUE(resource.IsRemoved());
    // The module's statics still hold the removed archetypes.
    EXPECT_EQ(held[4].GetReferenceCount(), 2);
    // Down from three: the registry has let go, while this test and the module each keep a handle.
    EXPECT_EQ(held[5].GetReferenceCount(), 2);
    held.clear();
    Resources::Uninitialize();
    Vireo::Test::RecordingProvider::RemoveAll();
}

TEST(GameModule, TypeOfInAModuleYieldsTheCoresTypeObjects)
{
    HMODULE probe = LoadLibraryA(VIREO_TYPE_PROBE_MODULE_PATH);
    ASSERT_NE(probe, nullptr) << Windows::GetLastLoadError();
    auto typeOf = reinterpret_cast<const void* (*)(const char*)>(GetProcAddress(probe, "ProbeTypeOf"));
    ASSERT_NE(typeOf, nullptr);
    // Addresses are compared: module and host must share one type object for each type, not hold
    // equal copies.
    EXPECT_EQ(typeOf("CTransform"), Reflection::GetType("CTransform").Get());
    EXPECT_EQ(typeOf("Component"), Reflection::GetType("Component").Get());
    EXPECT_EQ(typeOf("float"), TypeOf<float>().Get());
    EXPECT_EQ(typeOf("string"), TypeOf<std::string>().Get());
    // Two null results would also compare equal above, so one is checked to be a real object.
    EXPECT_NE(typeOf("CTransform"), nullptr);
}
}
