// What the game's code names, against what the game ships: every file it
// names exists as spelt, and every resource a system looks up by name is
// registered once the level is loaded. The names are read from the sources,
// so a new lookup is checked as it arrives.

#include "ContentChecks.h"
#include "ContentFindings.h"
#include "GameHarness.h"

#include "Core/Resources/Core_Resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace Vireo;
using namespace Vireo::Test;
namespace fs = std::filesystem;

namespace
{
// Paths the code spells in another case than the file: they go through the
// readers' case-insensitive match and must find exactly one file.
const std::set<std::string> k_LooselySpelt{
    "resources/scenes/Titlescreen.scene", // the master turret's finale
};

// Names the level's systems look up that no line of code spells as a lookup
// (built from data or tables), each with what asks for it.
struct LookedUp
{
    // Has to be a kind that KindNamed accepts; a misspelt one is reported as no such resource
    // kind.
    const char* Kind;
    const char* Name;
    // Used only in the finding's text.
    const char* AskedBy;
};
const std::vector<LookedUp> k_LookedUp{
    {"Archetype", "Player", "checkpoints respawn the player"},
    {"Archetype", "OrbitOrb", "the orbiting orb"},
    {"Archetype", "FX_Explosion_Small", "a unit's death"},
    {"Archetype", "SpiderBot", "waves and arenas"},
    {"Archetype", "Sentry", "waves and arenas"},
    {"Archetype", "Turret", "waves and arenas"},
    {"Archetype", "Pillar", "an arena's pillar wave"},
    {"Archetype", "TransitionOrb", "the arena transition"},
    {"Archetype", "Arena", "the arena transition's next arena"},
    {"Archetype", "VisualizerPointLight", "the visualizer's lights"},
    {"Archetype", "VisualizerPointLightMain", "the visualizer's lights"},
    {"Archetype", "VisualizerEdgeLight", "the visualizer's lights"},
    {"Model", "Mesh_PowerNode", "generated targets"},
    {"Model", "Mesh_Door_Left", "the prototype doors"},
    {"Model", "Mesh_Door_Right", "the prototype doors"},
    {"Model", "Mesh_ShieldAttackDebris", "a sentry's shield attack"},
    {"Texture", "Texture_LightHorizontalSmear_Red", "the master turret's flare"},
};

// Lookups whose resource arrives with other work of this round; each is taken
// off once the level registers it (a listed name that is registered fails).
const std::set<std::string> k_Pending{};

// Where PlaceOf looks for a file named without its folder. A kind left out of this map gives an
// empty place, which CodeFileFindings passes over, so a new kind needs its row here to be checked.
const std::map<std::string, std::string> k_Folders{
    {"Archetype", "archetypes"}, {"Material", "materials"}, {"ParticleEmitter", "emitters"},
    {"Texture", "textures"},     {"Scene", "scenes"},       {"Model", "models"},
};

std::string Lower(std::string text)
{
    // The lambda takes unsigned char because tolower is undefined for negative values, which a
    // plain char above 0x7F may hold.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The files of the path's folder whose names match its file name ignoring case.
unsigned LooseMatches(const std::string& path)
{
    unsigned matches = 0;
    const fs::path normal(NormalPath(path));
    std::error_code error;
    // With an error code the iterator does not throw for a missing folder; it starts at its end,
    // so the count stays 0 and the caller reports that.
    for (const fs::directory_entry& entry : fs::directory_iterator(normal.parent_path(), error))
    {
        if (Lower(entry.path().filename().string()) == Lower(normal.filename().string()))
            ++matches;
    }
    return matches;
}

// Where a file the code names lies: as written when it names the folder, else in its kind's folder.
std::string PlaceOf(const CodeName& name)
{
    // A name that holds its folder is only normalised: resources//scenes//Titlescreen.scene
    // becomes resources/scenes/Titlescreen.scene. A bare Orb.archetype of the kind Archetype
    // becomes resources/archetypes/Orb.archetype.
    if (name.Name.find("resources") != std::string::npos)
        return NormalPath(name.Name);
    const auto folder = k_Folders.find(name.Kind);
    return folder != k_Folders.end() ? "resources/" + folder->second + "/" + NormalPath(name.Name) : std::string();
}

// Archetype names a scene's components hold as data (the wave composition's spawns).
void ArchetypesNamedBy(const Object& tree, std::set<std::string>& names)
{
    // Walks the tree depth first through compositions and arrays; other values end the descent.
    if (tree.IsComposition())
    {
        for (auto child = tree.ChildrenBegin(); child != tree.ChildrenEnd(); ++child)
        {
            // Only a text value counts as a name. An Archetype key that holds a composition or an
            // array is searched like the others, so names nested in it are still found.
            if (child->GetName() == "Archetype" && child->GetValue().IsString())
                names.insert(child->GetValue().GetString());
            else
                ArchetypesNamedBy(child->GetValue(), names);
        }
    }
    else if (tree.IsArray())
    {
        for (auto element = tree.ArrayBegin(); element != tree.ArrayEnd(); ++element)
            ArchetypesNamedBy(*element, names);
    }
}

TEST(ShippedNames, EachResourceNameNamesOneFile)
{
    // Entries of the four folders are gathered before the comparison, because a clash may lie
    // between a scene and an archetype that are each consistent on their own.
    std::vector<ResourceEntryRef> entries;
    const std::vector<std::pair<const char*, const char*>> folders{
        {"scenes", ".scene"}, {"archetypes", ".archetype"}, {"materials", ".material"}, {"emitters", ".emitter"}};
    for (const auto& [folder, extension] : folders)
    {
        for (const std::string& file : ShippedFiles(folder, extension))
        {
            Object tree;
            std::string error;
            ASSERT_TRUE(ReadTree(file, tree, error)) << error;
            FindResourceEntries(tree, file, entries);
        }
    }
    EXPECT_FALSE(entries.empty());
    const std::vector<std::string> findings = NameClashes(entries);
    EXPECT_TRUE(findings.empty()) << Listed(findings);
}

// The two spellings of Rock's path differ in slashes and case and count as one file, credited to
// a.scene, which comes first. The material shares the name but not the kind. Only Boulder.zrv, a
// second model file under the name Rock, makes the clash.
TEST(ShippedNames, ANameBoundToTwoFilesIsFound)
{
    const std::vector<ResourceEntryRef> entries{
        {"resources\\models\\Rock.zrv", "Rock", "a.scene"},
        {"resources/models/rock.zrv", "Rock", "b.archetype"},          // the same file in another spelling
        {"resources\\materials\\Rock.material", "Rock", "c.scene"}, // another kind
        {"resources\\models\\Boulder.zrv", "Rock", "d.archetype"},
    };
    EXPECT_EQ(NameClashes(entries),
              std::vector<std::string>{
                  "Model \"Rock\" names 2 files: resources/models/boulder.zrv (d.archetype) resources/models/rock.zrv (a.scene)"});
}

TEST(ShippedNames, TheScanFindsTheGamesLookups)
{
    // A scan that finds nothing would pass the checks below: these stand in the code.
    const std::vector<CodeName> names = ScanCodeNames(ReadSources(GameSourceRoot()));
    // The three fields have to match in one entry, so a name found as a file does not pass for a
    // name looked up in the registry.
    const auto found = [&](const std::string& kind, const std::string& name, bool file) {
        return std::any_of(names.begin(), names.end(), [&](const CodeName& n) {
            return n.Kind == kind && n.Name == name && n.IsFile == file;
        });
    };
    EXPECT_TRUE(found("Archetype", "FX_Explosion_Small", false));
    EXPECT_TRUE(found("Archetype", "Player", false));
    EXPECT_TRUE(found("Archetype", "Orb.archetype", true));
    EXPECT_TRUE(found("Model", "Mesh_ShieldAttackDebris", false));
    EXPECT_TRUE(found("Scene", ".//resources//scenes//WaveCompositionTest.scene", true));
}

// Files the code names that do not exist as spelt (or, loosely spelt, not exactly once).
std::vector<std::string> CodeFileFindings(const std::vector<CodeName>& names)
{
    std::vector<std::string> findings;
    for (const CodeName& name : names)
    {
        // Plain names have no path to check; the level test looks them up among the registered
        // resources.
        if (!name.IsFile)
            continue;
        const std::string place = PlaceOf(name);
        if (place.empty())
            continue;
        // The place is already normalised, so the set holds paths in that form. Listed paths skip
        // the exact check below, which their case would fail.
        if (k_LooselySpelt.count(place) != 0)
        {
            // None means that the file is gone, and two or more that the loose match is ambiguous;
            // both are findings.
            if (LooseMatches(place) != 1)
                findings.push_back(name.Source + ": \"" + name.Name + "\" matches " +
                                   std::to_string(LooseMatches(place)) + " files ignoring case, not one");
            continue;
        }
        if (!ExistsExactly(place))
            findings.push_back(name.Source + ": \"" + name.Name + "\" (" + place + ") does not exist as spelt");
    }
    return findings;
}

TEST(ShippedNames, EveryFileTheCodeNamesExistsAsSpelt)
{
    const std::vector<std::string> findings = CodeFileFindings(ScanCodeNames(ReadSources(GameSourceRoot())));
    EXPECT_TRUE(findings.empty()) << Listed(findings);
}

// Rows 2, 4 and 5 are the faults. Row 3 passes through k_LooselySpelt and so depends on its entry
// there; row 4 spells the same file in small letters, which the set does not hold, and falls to
// the exact check. Row 6 is no file and is passed over.
TEST(ShippedNames, FilesTheCodeMisspellsAreFound)
{
    const std::vector<CodeName> names{
        {"Archetype", "Orb.archetype", true, "a.cpp:1"},
        {"Archetype", "orb.archetype", true, "a.cpp:2"},
        {"Scene", "resources//scenes//Titlescreen.scene", true, "a.cpp:3"},
        {"Scene", "resources//scenes//titlescreen.scene", true, "a.cpp:4"},
        {"Material", "NoSuch.material", true, "a.cpp:5"},
        {"Archetype", "Orb", false, "a.cpp:6"},
    };
    EXPECT_EQ(CodeFileFindings(names),
              (std::vector<std::string>{
                  "a.cpp:2: \"orb.archetype\" (resources/archetypes/orb.archetype) does not exist as spelt",
                  "a.cpp:4: \"resources//scenes//titlescreen.scene\" (resources/scenes/titlescreen.scene) does not "
                  "exist as spelt",
                  "a.cpp:5: \"NoSuch.material\" (resources/materials/NoSuch.material) does not exist as spelt"}));
}

TEST(ShippedNames, TheScanReadsLookupsThroughTheirClasssConstants)
{
    const std::map<std::string, std::string> sources{
        {"S_Foo.h", "static constexpr const char* k_ModelName = \"Mesh_Foo\";\n"},
        {"S_Foo.cpp", "model->SetModel(Resources::Get<Model>(k_ModelName));\n"
                      "Resources::GetArchetypeByName(\"Bar\");\n"
                      "constexpr const char* k_File = \"Baz.archetype\";\n"
                      "constexpr char k_Name[] = \"Baz\";\n"
                      "Resources::Load<Archetype>(k_File, k_Name, false, id);\n"
                      "{aot_Turret, \"Turret\"}, {ResourceType::Texture, \"Black\", \"Black.dds\"},\n"
                      "controller.Play(\"Anim_Foo_Run\");\n"},
        // Another class's constant is not resolved.
        {"S_Other.cpp", "Resources::Get<Model>(k_ModelName);\n"},
    };
    std::set<std::string> found;
    // Each hit becomes one text in a set, so the comparison does not depend on the scan's order.
    for (const CodeName& name : ScanCodeNames(sources))
        found.insert(name.Kind + (name.IsFile ? " file " : " ") + name.Name + " @" + name.Source);
    EXPECT_EQ(found, (std::set<std::string>{
                         "Model Mesh_Foo @S_Foo.cpp:1",
                         "Archetype Bar @S_Foo.cpp:2",
                         "Archetype file Baz.archetype @S_Foo.cpp:3",
                         "Archetype file Baz.archetype @S_Foo.cpp:5",
                         "Archetype Turret @S_Foo.cpp:6",
                         "Texture file Black.dds @S_Foo.cpp:6",
                         "Animation Anim_Foo_Run @S_Foo.cpp:7",
                     }));
}

// 0xFF is too short and 0x123456789 too long. 0xFF8080FF has eight digits but stands on a line
// about a colour, so it is left out as well. Prefix and digits are read in either case, and one
// line may give several numbers, as B.cpp:3 does.
TEST(ShippedNames, TheScanFindsTheEightDigitNumbersOfSoundLines)
{
    const std::map<std::string, std::string> sources{
        {"A.h", "constexpr std::uint32_t k_Sound = 0x923BCB33u;\nint mask = 0xFF; long big = 0x123456789;\n"
                "constexpr std::uint32_t k_Colour = 0xFF8080FFu;\n"},
        {"B.cpp", "\n\nPostEvent(0XABCDEF01, k_StopSounds = 0x22045a6b);\n"}};
    EXPECT_EQ(ScanHexConstants(sources),
              (std::map<std::uint32_t, std::string>{
                  {0x923BCB33u, "A.h:1"}, {0xABCDEF01u, "B.cpp:3"}, {0x22045A6Bu, "B.cpp:3"}}));
}

TEST(ShippedNames, EveryNameTheLevelsSystemsLookUpIsRegistered)
{
    const std::vector<std::string> levels = LevelScenes();
    // An empty list would skip the loop over the levels and pass.
    ASSERT_FALSE(levels.empty());
    GameHarness game;
    ASSERT_TRUE(game.IsStarted());

    std::map<std::string, std::string> asked; // "Kind:Name" -> who asks
    for (const CodeName& name : ScanCodeNames(ReadSources(GameSourceRoot())))
    {
        if (!name.IsFile)
            asked.emplace(name.Kind + ":" + name.Name, name.Source);
    }
    // emplace leaves a key that the scan has already entered, so a name that the code spells is
    // reported with its source line even when the table lists it too.
    for (const LookedUp& name : k_LookedUp)
        asked.emplace(std::string(name.Kind) + ":" + name.Name, name.AskedBy);

    for (const std::string& level : levels)
    {
        SCOPED_TRACE(level);
        ASSERT_TRUE(game.LoadScene(level));
        Object tree;
        std::string error;
        ASSERT_TRUE(ReadTree(level, tree, error)) << error;
        std::set<std::string> spawned;
        ArchetypesNamedBy(tree, spawned);
        // A fresh copy for each level, so that what one level spawns is not asked of the next.
        std::map<std::string, std::string> all = asked;
        for (const std::string& name : spawned)
            all.emplace("Archetype:" + name, level + " spawns it");

        std::vector<std::string> findings;
        for (const auto& [key, who] : all)
        {
            // The key is split at its first colon, so a name may hold colons itself but a kind may
            // not.
            const std::string kind = key.substr(0, key.find(':'));
            const std::string name = key.substr(key.find(':') + 1);
            ResourceType type{};
            if (!KindNamed(kind, type))
            {
                findings.push_back(key + " (" + who + "): no such resource kind");
                continue;
            }
            // Two of the four cases are findings: missing and not pending, or registered and still
            // pending. A pending name that is missing stays silent until the level registers it.
            const bool registered = Resources::Get(type, name).IsValid();
            const bool pending = k_Pending.count(key) != 0;
            if (!registered && !pending)
                findings.push_back(key + " (" + who + ") is not registered");
            if (registered && pending)
                findings.push_back(key + " (" + who + ") is registered now: take it off the pending list");
        }
        EXPECT_TRUE(findings.empty()) << Listed(findings);
    }
}
}
