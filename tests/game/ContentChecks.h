#pragma once

// Checks of content files against the readers that load them: which files the
// repository ships, which keys of a file its reader dropped, which resources a
// file names, and what the game's sources ask for by name.

#include "Util/Object.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Vireo::Test
{
// The repository's resources/ folder (the shipped content, not the build's copy).
std::string ShippedRoot();
// The repository's src/Game folder.
std::string GameSourceRoot();

// The shipped files of one folder under resources/ (e.g. "scenes") with the
// extension (".scene"), as "resources/<folder>/<file>", sorted; subfolders included.
std::vector<std::string> ShippedFiles(const std::string& folder, const std::string& extension);
// The shipped scenes that hold the level: a "Gameplay" space with the "Player".
std::vector<std::string> LevelScenes();
// A file name made fit for a test name: letters and digits kept, the rest '_'.
std::string TestNameOf(const std::string& file);

// The member of a composition, or null.
const Object* MemberOf(const Object& composition, const char* name);

// The file read as JSON; false (with the reason in error) when it is no JSON.
bool ReadTree(const std::string& path, Object& tree, std::string& error);

// Where a key of file has no counterpart in saved, the tree the reader's own
// writer made of what it read: the key was dropped on reading. Arrays of
// "__serialized" elements are matched by their "EntityId", "ComponentId" or
// "SpaceId", other arrays by position. Each finding is "<path>: <what>".
void DroppedKeys(const Object& file, const Object& saved, const std::string& path,
                 std::vector<std::string>& findings);

// Every component element ({"__serialized": {"ComponentType": ...}, "__object": {...}})
// of a tree: type name, the path to it, its values.
struct ComponentElement
{
    std::string Type;
    std::string Path;
    const Object* Values = nullptr;
};
void FindComponents(const Object& tree, const std::string& path, std::vector<ComponentElement>& out);

// Component types that are not registered classes, and keys of a component that
// name a property without a setter (written, never read).
void UnreadComponentKeys(const std::vector<ComponentElement>& components, std::vector<std::string>& findings);

// A resource entry ({"ResourceFile": ..., "ResourceName": ...}) of a tree.
struct ResourceEntryRef
{
    std::string File;
    std::string Name;
    std::string Path;
};
void FindResourceEntries(const Object& tree, const std::string& path, std::vector<ResourceEntryRef>& out);

// A path as the engine writes it ("resources\\models\\a.zrv", ".//resources//x")
// as a path relative to the working folder: '/' separators, no "." or empty parts.
std::string NormalPath(const std::string& path);
// Whether the file exists with exactly that spelling (the build folder is the working folder).
bool ExistsExactly(const std::string& path);
// The resource kind's name ("Model", "Texture", ...) a file belongs to by its
// folder under resources/; empty when the path is in no kind's folder.
std::string KindOfFile(const std::string& path);
// Files named by entries that do not exist as spelt, relative to the working
// folder; entries whose file holds no "resources" are taken beside besideFolder
// (material maps) when it is not empty. Empty file names are unset entries.
void MissingEntryFiles(const std::vector<ResourceEntryRef>& entries, const std::string& besideFolder,
                       std::vector<std::string>& findings);

// Names of one kind that entries bind to more than one file (compared ignoring
// case, as the readers match names): only the file read first is ever loaded
// under the name, the others are skipped without a word.
std::vector<std::string> NameClashes(const std::vector<ResourceEntryRef>& entries);

// What the game's sources name: resources looked up by name, and files.
struct CodeName
{
    std::string Kind;   // "Archetype", "Model", "Texture", "Material", "ParticleEmitter", "Scene", ...
    std::string Name;   // the lookup name, or the file as written
    bool IsFile = false;
    std::string Source; // "S_Health.cpp:43"
};
// Scans source texts (file name -> text) for lookups by name and resource files.
std::vector<CodeName> ScanCodeNames(const std::map<std::string, std::string>& sources);
// Every 32-bit hexadecimal constant (eight digits) on a line that speaks of sound
// ("sound", "music", "theme", "event", "post", "push", "state", "pse_", "sse_", in
// any case), with where it stands: colours and masks elsewhere are left out.
std::map<std::uint32_t, std::string> ScanHexConstants(const std::map<std::string, std::string>& sources);
// The .cpp and .h texts of a folder, by file name.
std::map<std::string, std::string> ReadSources(const std::string& folder);

// Collects what the process writes on stdout and stderr while it lives.
class OutputCapture
{
public:
    OutputCapture();
    ~OutputCapture();
    OutputCapture(const OutputCapture&) = delete;
    OutputCapture& operator=(const OutputCapture&) = delete;
    // Ends the capture and returns stdout then stderr (once).
    std::string Take();

private:
    bool m_Active = true;
};

// The lines of a text that are not empty.
std::vector<std::string> Lines(const std::string& text);
// Joins findings one per line, for failure messages.
std::string Listed(const std::vector<std::string>& findings);
}
