/*
 * Gathers facts about the shipped resource files and the game's source text, so that tests can
 * compare the two. JSON files become Object trees, which are walked recursively while a readable
 * path grows alongside; that path tells where in the file a component, a resource entry or a lost
 * key was found. Source text is searched with regular expressions instead, and its matches are
 * placed by file and line. The checks append plain sentences to a list of findings, and an empty
 * list means that nothing was found. Collected components point into the tree they came from, so
 * the tree has to outlive them.
 */
#include "ContentChecks.h"

#include "Reflection/Class.h"
#include "Reflection/MemberProperty.h"
#include "Reflection/Reflection.h"
#include "Util/JSONSerializer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace Vireo::Test
{
namespace
{
// Takes null as well as non-string values and gives an empty string for both, so the result of
// MemberOf can be passed in without a test.
std::string TextOf(const Object* value)
{
    return value != nullptr && value->IsString() ? value->GetString() : std::string();
}

// The id an element of a serialized collection carries.
std::string ElementId(const Object& element)
{
    // An empty string stands for "no id" throughout, and MatchingElement then falls back to the
    // position.
    if (!element.IsComposition())
        return std::string();
    const auto found = element.FindChild(CStrRef("__serialized"));
    if (found == element.ChildrenEnd())
        return std::string();
    // Entities are written by their id alone.
    const Object& serialized = found->GetValue();
    if (serialized.IsString())
        return serialized.GetString();
    // The first non-empty key wins, so a component that also names its entity is identified by its
    // own id.
    for (const char* key : {"ComponentId", "EntityId", "SpaceId"})
    {
        const std::string id = TextOf(MemberOf(serialized, key));
        if (!id.empty())
            return id;
    }
    return std::string();
}

// A short label for an element in a finding's path.
std::string ElementLabel(const Object& element, unsigned index)
{
    // When "__serialized" is a bare id string, MemberOf finds nothing in it and the label falls
    // through to "Name" or the index.
    if (const Object* serialized = MemberOf(element, "__serialized"))
    {
        for (const char* key : {"ComponentType", "EntityName", "SpaceName"})
        {
            const std::string text = TextOf(MemberOf(*serialized, key));
            if (!text.empty())
                return text;
        }
    }
    if (const Object* name = MemberOf(element, "Name"); name != nullptr && name->IsString())
        return name->GetString();
    return std::to_string(index);
}

// Finds the counterpart of a file's element in the saved list. An element with an id is looked up
// by that id wherever it now stands, so a changed order is no difference. If the id is gone the
// answer is null, with no fallback to the index, which would pair it with a stranger. Elements
// without an id are paired by position. The result points into the saved tree.
const Object* MatchingElement(const Object& element, unsigned index, const Object& saved)
{
    const std::string id = ElementId(element);
    if (!id.empty())
    {
        for (auto candidate = saved.ArrayBegin(); candidate != saved.ArrayEnd(); ++candidate)
        {
            if (ElementId(*candidate) == id)
                return &*candidate;
        }
        return nullptr;
    }
    return index < saved.GetArraySize() ? &saved[index] : nullptr;
}

std::string ReadText(const fs::path& path)
{
    // Binary mode keeps the bytes as they are on disk. A file that cannot be opened yields an
    // empty string, not an error.
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

unsigned LineOf(const std::string& text, std::size_t offset)
{
    return 1u + static_cast<unsigned>(std::count(text.begin(), text.begin() + static_cast<long>(offset), '\n'));
}

// "S_Health" for "S_Health.cpp" and "S_Health.h": a class's two files share their constants.
std::string Stem(const std::string& file)
{
    return fs::path(file).stem().string();
}
}

// Gives null both for a missing member and for a value that is no composition, so lookups can be
// chained on trees of unknown shape. The pointer refers into the composition passed in.
const Object* MemberOf(const Object& composition, const char* name)
{
    if (!composition.IsComposition())
        return nullptr;
    const auto found = composition.FindChild(CStrRef(name));
    return found != composition.ChildrenEnd() ? &found->GetValue() : nullptr;
}

std::string ShippedRoot()
{
    return std::string(VIREO_SOURCE_DIR) + "/resources";
}

std::string GameSourceRoot()
{
    return std::string(VIREO_SOURCE_DIR) + "/src/Game";
}

// Collects files recursively and returns them as "resources/..." paths with forward slashes,
// whatever the source directory is. The extension includes its dot and is compared with case. A
// folder that does not exist gives an empty list.
std::vector<std::string> ShippedFiles(const std::string& folder, const std::string& extension)
{
    std::vector<std::string> files;
    const fs::path root = fs::path(ShippedRoot()) / folder;
    std::error_code error;
    if (!fs::is_directory(root, error))
        return files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root, error))
    {
        if (entry.is_regular_file() && entry.path().extension() == extension)
            files.push_back("resources/" + fs::relative(entry.path(), ShippedRoot()).generic_string());
    }
    // Directory iteration has no specified order; sorting keeps the results the same from run to
    // run.
    std::sort(files.begin(), files.end());
    return files;
}

// Picks out the scenes with a player by looking at component paths: one must contain both
// "Gameplay" and "[Player]", the label ElementLabel builds from a name. A Player entity without
// any component is therefore not noticed.
std::vector<std::string> LevelScenes()
{
    std::vector<std::string> levels;
    for (const std::string& file : ShippedFiles("scenes", ".scene"))
    {
        Object tree;
        std::string error;
        // Drops the 9 characters of "resources" but keeps the slash: "resources/scenes/A.scene"
        // becomes "/scenes/A.scene" behind the root. An unreadable scene is left out here without
        // a message.
        if (!ReadTree(ShippedRoot() + file.substr(9), tree, error))
            continue;
        std::vector<ComponentElement> components;
        FindComponents(tree, "", components);
        const bool player = std::any_of(components.begin(), components.end(), [](const ComponentElement& c) {
            return c.Path.find("Gameplay") != std::string::npos && c.Path.find("[Player]") != std::string::npos;
        });
        if (player)
            levels.push_back(file);
    }
    return levels;
}

// GoogleTest accepts just letters, digits and underscores in the name of a parameterized test, so
// "Main-Menu.scene" becomes "Main_Menu_scene". The folder is not part of the result, so equal file
// names in different folders give equal test names.
std::string TestNameOf(const std::string& file)
{
    std::string name = fs::path(file).filename().string();
    for (char& c : name)
    {
        // The cast matters for bytes above 127: passing a negative char to isalnum is undefined.
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return name;
}

// Fills the error text on failure alone; on success it keeps whatever it held before.
bool ReadTree(const std::string& path, Object& tree, std::string& error)
{
    if (!JSONSerializer::DeserializeObject(tree, path.c_str()))
    {
        error = "'" + path + "' cannot be read as JSON";
        return false;
    }
    return true;
}

// Walks a file's tree beside the tree saved after reading it, and reports what the file has and
// the saved one lacks. The comparison runs one way, so members that exist only in the saved tree
// go unmentioned. Plain values are not compared either: a number that changed is no finding, a key
// that vanished is.
void DroppedKeys(const Object& file, const Object& saved, const std::string& path,
                 std::vector<std::string>& findings)
{
    if (file.IsComposition())
    {
        if (!saved.IsComposition())
        {
            // An empty composition loses nothing when the reader keeps another shape, so it
            // passes; the empty list below is treated alike.
            if (file.GetNumChildren() > 0)
                findings.push_back(path + ": members where the reader keeps none");
            return;
        }
        for (auto child = file.ChildrenBegin(); child != file.ChildrenEnd(); ++child)
        {
            // The owner's own reader takes an element's "__serialized" part, in a shape of its own.
            if (child->GetName() == "__serialized")
                continue;
            const std::string where = path + "/" + child->GetName();
            const auto match = saved.FindChild(CStrRef(child->GetName()));
            if (match == saved.ChildrenEnd())
                findings.push_back(where + ": no such member, ignored");
            else
                DroppedKeys(child->GetValue(), match->GetValue(), where, findings);
        }
        return;
    }
    if (!file.IsArray())
        return;
    if (!saved.IsArray())
    {
        if (file.GetArraySize() > 0)
            findings.push_back(path + ": a list where the reader keeps none");
        return;
    }
    // The index counts positions in the file. It serves as a label for nameless elements and as
    // the pairing for those without an id.
    unsigned index = 0;
    for (auto element = file.ArrayBegin(); element != file.ArrayEnd(); ++element, ++index)
    {
        const std::string where = path + "[" + ElementLabel(*element, index) + "]";
        const Object* match = MatchingElement(*element, index, saved);
        if (match == nullptr)
            findings.push_back(where + ": not kept by the reader");
        else
            DroppedKeys(*element, *match, where, findings);
    }
}

// Collects components in two spellings: full elements whose "__serialized" part has a
// "ComponentType", and bare type names in a "Components" list. Each result carries its path and,
// for the full spelling, a pointer to its "__object" values, null if there are none.
void FindComponents(const Object& tree, const std::string& path, std::vector<ComponentElement>& out)
{
    if (tree.IsComposition())
    {
        const Object* serialized = MemberOf(tree, "__serialized");
        const std::string type = serialized != nullptr ? TextOf(MemberOf(*serialized, "ComponentType")) : "";
        if (!type.empty())
        {
            // The array walk has put the type into the path already.
            out.push_back({type, path, MemberOf(tree, "__object")});
            // The walk does not descend into a component, so objects nested in its values are not
            // listed as components of their own.
            return;
        }
        for (auto child = tree.ChildrenBegin(); child != tree.ChildrenEnd(); ++child)
        {
            const Object& value = child->GetValue();
            // "Components": ["CTransform"] names components by type alone.
            if (child->GetName() == "Components" && value.IsArray())
            {
                // The strings are taken here because the recursive call that follows ignores plain
                // strings. It still has to visit the same list for its full elements, and so
                // nothing is added twice.
                for (auto element = value.ArrayBegin(); element != value.ArrayEnd(); ++element)
                {
                    if (element->IsString())
                        out.push_back({element->GetString(), path + "[" + element->GetString() + "]", nullptr});
                }
            }
            FindComponents(value, path + "/" + child->GetName(), out);
        }
        return;
    }
    if (tree.IsArray())
    {
        unsigned index = 0;
        for (auto element = tree.ArrayBegin(); element != tree.ArrayEnd(); ++element, ++index)
            FindComponents(*element, path + "[" + ElementLabel(*element, index) + "]", out);
    }
}

// Reports component types that reflection does not know, and values written for read-only
// properties. A key without a matching property is passed over here; DroppedKeys is the check that
// notices such keys.
void UnreadComponentKeys(const std::vector<ComponentElement>& components, std::vector<std::string>& findings)
{
    for (const ComponentElement& component : components)
    {
        const Handle<Class> type = Reflection::GetType(component.Type).DynamicCast<Class>();
        if (!type.IsValid())
        {
            findings.push_back(component.Path + ": \"" + component.Type + "\" is no registered type");
            continue;
        }
        // Components named by type alone have no values to look at, though their type has been
        // checked by now.
        if (component.Values == nullptr || !component.Values->IsComposition())
            continue;
        for (auto child = component.Values->ChildrenBegin(); child != component.Values->ChildrenEnd(); ++child)
        {
            const Handle<MemberProperty> property = type->GetMemberProperty(child->GetName(), true);
            if (property.IsValid() && property->IsReadOnly())
                findings.push_back(component.Path + "/" + child->GetName() + ": read-only, never read");
        }
    }
}

// Treats a composition as a resource entry when it has both "ResourceFile" and "ResourceName" as
// strings, and stops descending there. If either is missing or no string, the walk goes on into
// its members.
void FindResourceEntries(const Object& tree, const std::string& path, std::vector<ResourceEntryRef>& out)
{
    if (tree.IsComposition())
    {
        const Object* file = MemberOf(tree, "ResourceFile");
        const Object* name = MemberOf(tree, "ResourceName");
        if (file != nullptr && name != nullptr && file->IsString() && name->IsString())
        {
            out.push_back({file->GetString(), name->GetString(), path});
            return;
        }
        for (auto child = tree.ChildrenBegin(); child != tree.ChildrenEnd(); ++child)
            FindResourceEntries(child->GetValue(), path + "/" + child->GetName(), out);
        return;
    }
    if (tree.IsArray())
    {
        unsigned index = 0;
        for (auto element = tree.ArrayBegin(); element != tree.ArrayEnd(); ++element, ++index)
            FindResourceEntries(*element, path + "[" + ElementLabel(*element, index) + "]", out);
    }
}

// Brings spellings of a path to one form by turning backslashes into slashes and dropping empty
// and "." parts: "a\\b//./c" splits into a, b, "", "." and c, and is joined as "a/b/c". A ".."
// part is kept, since nothing here resolves it.
std::string NormalPath(const std::string& path)
{
    std::string slashed = path;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= slashed.size())
    {
        // Without another slash, find gives npos and min cuts it to the length. The last part is
        // then taken, and start moves past the end, which finishes the loop.
        const std::size_t end = std::min(slashed.find('/', start), slashed.size());
        const std::string part = slashed.substr(start, end - start);
        if (!part.empty() && part != ".")
            parts.push_back(part);
        start = end + 1;
    }
    // An absolute path keeps its root.
    std::string joined = !slashed.empty() && slashed.front() == '/' ? "/" : "";
    for (const std::string& part : parts)
        joined += (joined.empty() || joined == "/" ? "" : "/") + part;
    return joined;
}

bool ExistsExactly(const std::string& path)
{
    // Linux file names keep their case: a name that differs only in case is another file.
    std::error_code error;
    // A relative path is resolved against the working directory. The error code turns a failed
    // lookup into false instead of an exception.
    return fs::is_regular_file(fs::path(NormalPath(path)), error);
}

// Derives the resource type from the first folder below "resources/":
// "../resources/textures/ui/a.png" leaves "textures/ui/a.png" after the 10 characters of the
// prefix, and "textures" gives "Texture". Paths without that prefix and folders not in the table
// give an empty string.
std::string KindOfFile(const std::string& path)
{
    static const std::map<std::string, std::string> kinds{
        {"animations", "Animation"}, {"textures", "Texture"},         {"materials", "Material"},
        {"models", "Model"},         {"emitters", "ParticleEmitter"}, {"skeletons", "Skeleton"},
        {"archetypes", "Archetype"},
    };
    const std::string normal = NormalPath(path);
    const std::size_t at = normal.find("resources/");
    if (at == std::string::npos)
        return std::string();
    const std::string rest = normal.substr(at + 10);
    const auto found = kinds.find(rest.substr(0, rest.find('/')));
    return found != kinds.end() ? found->second : std::string();
}

// Looks up the file behind each entry. Entries with an empty file are skipped. When a folder is
// given, names that do not contain "resources" are taken as relative to it, so "a.png" beside
// "models" is sought as "models/a.png"; the others are looked up unchanged.
void MissingEntryFiles(const std::vector<ResourceEntryRef>& entries, const std::string& besideFolder,
                       std::vector<std::string>& findings)
{
    for (const ResourceEntryRef& entry : entries)
    {
        if (entry.File.empty())
            continue;
        std::string file = entry.File;
        if (!besideFolder.empty() && file.find("resources") == std::string::npos)
            file = besideFolder + "/" + file;
        if (!ExistsExactly(file))
            findings.push_back(entry.Path + ": \"" + entry.File + "\" does not exist as spelt");
    }
}

// Finds names that stand for more than one file of the same kind. The kind is part of the key, so
// a texture and a material may share a name without a clash.
std::vector<std::string> NameClashes(const std::vector<ResourceEntryRef>& entries)
{
    std::map<std::string, std::map<std::string, std::string>> files; // kind:name -> file -> first place
    for (const ResourceEntryRef& entry : entries)
    {
        const std::string kind = KindOfFile(entry.File);
        if (kind.empty() || entry.File.empty())
            continue;
        std::string file = NormalPath(entry.File);
        // Paths are compared in lower case, so two spellings of one file that differ just in case
        // are not counted as two files.
        std::transform(file.begin(), file.end(), file.begin(), [](unsigned char c) { return std::tolower(c); });
        // emplace keeps an existing value, so the place reported for a file is the first entry
        // that named it.
        files[kind + " \"" + entry.Name + "\""].emplace(file, entry.Path);
    }
    std::vector<std::string> findings;
    for (const auto& [name, places] : files)
    {
        if (places.size() < 2)
            continue;
        std::string text = name + " names " + std::to_string(places.size()) + " files:";
        for (const auto& [file, place] : places)
            text += " " + file + " (" + place + ")";
        findings.push_back(text);
    }
    return findings;
}

// Searches source text for the resources it refers to by name or by file. The constants of all
// files are gathered in a first pass: "S_Health.cpp" sorts before "S_Health.h", so a single pass
// would meet uses before the header's constants. The patterns overlap, and a file name passed to
// Resources::Load that ends in ".material" is listed by two of them.
std::vector<CodeName> ScanCodeNames(const std::map<std::string, std::string>& sources)
{
    // Constants of each class's pair of files: k_Name = "text".
    std::map<std::string, std::map<std::string, std::string>> constants;
    // The patterns use the raw-string delimiter "re" because they contain a closing parenthesis
    // followed by a quote, which would end an undelimited raw string.
    const std::regex constant(R"re((k_\w+)\s*(?:\[\s*\])?\s*=\s*"([^"]*)")re");
    for (const auto& [file, text] : sources)
    {
        // Should a constant be defined twice within a pair of files, the later one in file order
        // replaces the earlier.
        for (auto it = std::sregex_iterator(text.begin(), text.end(), constant); it != std::sregex_iterator(); ++it)
            constants[Stem(file)][(*it)[1].str()] = (*it)[2].str();
    }
    // An argument is either a quoted literal or a k_ constant. It forms one capture group, quotes
    // included, which shifts the group numbers wherever it is inserted: the argument is group 2
    // after a template type, but group 1 in byName.
    const std::string argument = R"re(("[^"]*"|k_\w+))re";
    const std::regex get(R"re(Resources::Get<(\w+)>\(\s*)re" + argument + R"re(\s*\))re");
    const std::regex byName(R"re(GetArchetypeByName\(\s*)re" + argument + R"re(\s*\))re");
    const std::regex load(R"re(Resources::Load<(\w+)>\(\s*)re" + argument + R"re(\s*,\s*)re" + argument);
    const std::regex table(R"re(\{\s*ResourceType::(\w+)\s*,\s*"([^"]+)"\s*,\s*"([^"]+)"\s*\})re");
    const std::regex kindTable(R"re(\{\s*aot_\w+\s*,\s*"([^"]+)"\s*\})re");
    // Clips the animation systems play by name.
    const std::regex clipText(R"re("(Anim_\w+)")re");
    const std::regex fileText(R"re("([^"\n]*\.(scene|archetype|material|emitter))")re");

    std::vector<CodeName> names;
    for (const auto& source : sources)
    {
        // Named, not bound: the lambdas below take them.
        const std::string& file = source.first;
        const std::string& text = source.second;
        // operator[] adds an empty map for a file pair without constants. References into a
        // std::map survive later insertions, so this one stays valid.
        const std::map<std::string, std::string>& own = constants[Stem(file)];
        // Turns a captured argument into its text: a literal loses its quotes, a constant is
        // looked up in the file's own pair. An unknown constant gives false, and the callers then
        // leave that use out of the result.
        const auto resolve = [&](const std::string& argumentText, std::string& out) {
            if (argumentText.front() == '"')
            {
                out = argumentText.substr(1, argumentText.size() - 2);
                return true;
            }
            const auto found = own.find(argumentText);
            if (found == own.end())
                return false;
            out = found->second;
            return true;
        };
        const auto where = [&](const std::smatch& match) {
            return file + ":" + std::to_string(LineOf(text, static_cast<std::size_t>(match.position(0))));
        };
        for (auto it = std::sregex_iterator(text.begin(), text.end(), get); it != std::sregex_iterator(); ++it)
        {
            std::string name;
            if (resolve((*it)[2].str(), name))
                names.push_back({(*it)[1].str(), name, false, where(*it)});
        }
        for (auto it = std::sregex_iterator(text.begin(), text.end(), byName); it != std::sregex_iterator(); ++it)
        {
            std::string name;
            if (resolve((*it)[1].str(), name))
                names.push_back({"Archetype", name, false, where(*it)});
        }
        for (auto it = std::sregex_iterator(text.begin(), text.end(), load); it != std::sregex_iterator(); ++it)
        {
            std::string fileName;
            // Group 2 is the file to load; the second argument has to match but is not recorded.
            // The true marks the text as a file name, where Get and GetArchetypeByName record a
            // resource name with false.
            if (resolve((*it)[2].str(), fileName))
                names.push_back({(*it)[1].str(), fileName, true, where(*it)});
        }
        // In these table rows the file is the second string, hence group 3.
        for (auto it = std::sregex_iterator(text.begin(), text.end(), table); it != std::sregex_iterator(); ++it)
            names.push_back({(*it)[1].str(), (*it)[3].str(), true, where(*it)});
        for (auto it = std::sregex_iterator(text.begin(), text.end(), kindTable); it != std::sregex_iterator(); ++it)
            names.push_back({"Archetype", (*it)[1].str(), false, where(*it)});
        for (auto it = std::sregex_iterator(text.begin(), text.end(), clipText); it != std::sregex_iterator(); ++it)
            names.push_back({"Animation", (*it)[1].str(), false, where(*it)});
        for (auto it = std::sregex_iterator(text.begin(), text.end(), fileText); it != std::sregex_iterator(); ++it)
        {
            const std::string extension = (*it)[2].str();
            const std::string kind = extension == "scene"       ? "Scene"
                                     : extension == "archetype" ? "Archetype"
                                     : extension == "material"  ? "Material"
                                                                : "ParticleEmitter";
            names.push_back({kind, (*it)[1].str(), true, where(*it)});
        }
    }
    return names;
}

// Maps 32-bit constants to the place where they first appear, taking them just from lines that
// also contain a sound-related word. Exactly eight hex digits are required: "0x0000000Au" matches
// with its suffix, while a ninth digit rules the number out.
std::map<std::uint32_t, std::string> ScanHexConstants(const std::map<std::string, std::string>& sources)
{
    std::map<std::uint32_t, std::string> found;
    const std::regex hex(R"re(\b0[xX]([0-9A-Fa-f]{8})(?![0-9A-Fa-f]))re");
    const std::regex soundWords("sound|music|theme|event|post|push|state|pse_|sse_", std::regex::icase);
    for (const auto& [file, text] : sources)
    {
        std::istringstream lines(text);
        unsigned number = 0;
        for (std::string line; std::getline(lines, line);)
        {
            // Counted before the word test, so that skipped lines still move the line number on.
            ++number;
            if (!std::regex_search(line, soundWords))
                continue;
            for (auto it = std::sregex_iterator(line.begin(), line.end(), hex); it != std::sregex_iterator(); ++it)
            {
                const auto value = static_cast<std::uint32_t>(std::stoul((*it)[1].str(), nullptr, 16));
                // emplace leaves an earlier place untouched when the same value turns up again.
                found.emplace(value, file + ":" + std::to_string(number));
            }
        }
    }
    return found;
}

// Reads the .cpp and .h files directly inside the folder, without its subfolders, keyed by file
// name alone. A folder that cannot be opened gives an empty map.
std::map<std::string, std::string> ReadSources(const std::string& folder)
{
    std::map<std::string, std::string> sources;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
    {
        const std::string extension = entry.path().extension().string();
        if (entry.is_regular_file() && (extension == ".cpp" || extension == ".h"))
            sources[entry.path().filename().string()] = ReadText(entry.path());
    }
    return sources;
}

// Starts capturing stdout and stderr through GoogleTest, which permits one capture per stream at a
// time, so two active objects must not overlap.
OutputCapture::OutputCapture()
{
    // Flushes the C streams first; text still buffered from before would otherwise end up in the
    // capture.
    std::fflush(nullptr);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
}

OutputCapture::~OutputCapture()
{
    // Ends a capture nobody has taken, so the streams are restored even when a test returns early.
    Take();
}

// Ends the capture and returns its text, stdout first and then stderr, so the order in which the
// two were interleaved is lost. Further calls return an empty string, which is what lets the
// destructor call it unconditionally.
std::string OutputCapture::Take()
{
    if (!m_Active)
        return std::string();
    m_Active = false;
    // Buffered output has to reach the capture before it is read back.
    std::fflush(nullptr);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    return out + err;
}

// Splits text into lines and leaves out blank ones, including those holding just a carriage
// return. The kept lines are not trimmed.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
    {
        if (line.find_first_not_of(" \t\r") != std::string::npos)
            lines.push_back(line);
    }
    return lines;
}

// Puts each finding on an indented line of its own, ready for an assertion message; no findings
// give an empty string.
std::string Listed(const std::vector<std::string>& findings)
{
    std::string text;
    for (const std::string& finding : findings)
        text += "  " + finding + "\n";
    return text;
}
}
