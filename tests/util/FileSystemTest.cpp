/*
 * Checks the FileSystem helpers against real files in temporary folders: path normalisation,
 * reading, writing, unique names, private folders, extensions and case folding. Engine-style paths
 * with backslashes are passed in, while the standard library, using plain slashes, prepares the
 * files and confirms the results. Two pieces of process-wide state are changed, the TMPDIR
 * variable and the case-fold root, and both must be put back so that other tests are not affected.
 */
#include "Util/FileSystem.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>

using Vireo::FileSystem;

// Backslashes become slashes and any run of separators, mixed or not, shrinks to one, so a leading
// pair as in \\server also becomes a single slash. A trailing separator stays, and .. is kept and
// not resolved. In the source each backslash is written twice.
TEST(FileSystem, NormalizePathTable)
{
    struct Case
    {
        const char* input;
        const char* expected;
    };
    const Case cases[] = {
        {"", ""},
        {"file.json", "file.json"},
        {"resources\\models\\Capsule.zrv", "resources/models/Capsule.zrv"},
        {"resources\\\\models\\\\", "resources/models/"},
        {"resources//models///a.zrv", "resources/models/a.zrv"},
        {"resources\\/\\/a", "resources/a"},
        {"/tmp\\Vireo", "/tmp/Vireo"},
        {"\\\\server\\share", "/server/share"},
        {"default\\Capsule.zrv", "default/Capsule.zrv"},
        {"a b\\c d.txt", "a b/c d.txt"},
        {"..\\builds\\Vireo.sln", "../builds/Vireo.sln"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileSystem::NormalizePath(c.input), c.expected) << '"' << c.input << '"';
}

TEST(FileSystem, OpenAndReadGoThroughNormalisation)
{
    TempFolder folder;
    std::filesystem::create_directory(folder.File("models"));
    std::ofstream(folder.File("models/a.txt")) << "contents";

    const std::string enginePath = folder.Path() + "\\models\\\\a.txt";
    std::FILE* file = FileSystem::Open(enginePath.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    std::fclose(file);

    // The filler text shows what ReadFile does to its output: a success replaces it, a failure
    // leaves it as it was.
    std::string text = "untouched";
    ASSERT_TRUE(FileSystem::ReadFile(enginePath.c_str(), text));
    EXPECT_EQ(text, "contents");
    text = "untouched";
    EXPECT_FALSE(FileSystem::ReadFile(folder.File("missing.txt").c_str(), text));
    EXPECT_EQ(text, "untouched");
    EXPECT_EQ(FileSystem::Open(nullptr, "rb"), nullptr);
}

TEST(FileSystem, WriteFileReplacesWholeFilesOnly)
{
    TempFolder folder;
    const std::string path = folder.File("out.txt");
    ASSERT_TRUE(FileSystem::WriteFile(path.c_str(), "first, longer text"));
    // The second text is shorter than the first, so leftovers of the old contents would show up in
    // the comparison.
    ASSERT_TRUE(FileSystem::WriteFile(path.c_str(), "second"));
    std::string text;
    ASSERT_TRUE(FileSystem::ReadFile(path.c_str(), text));
    EXPECT_EQ(text, "second");
    // Unlike CreateDirectory, WriteFile does not make a missing parent folder; a target that is
    // itself a folder fails too.
    EXPECT_FALSE(FileSystem::WriteFile(folder.File("missing/out.txt").c_str(), "x"));
    EXPECT_FALSE(FileSystem::WriteFile(folder.Path().c_str(), "x"));
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

TEST(FileSystem, TemporaryDirectoryEndsInASeparator)
{
    char buffer[FileSystem::k_MaxPath];
    unsigned length = FileSystem::GetTemporaryDirectory(buffer, sizeof(buffer));
    ASSERT_GT(length, 0u);
    // The returned length leaves out the terminator, which is why the last character is at length
    // - 1.
    EXPECT_EQ(std::strlen(buffer), length);
    EXPECT_EQ(buffer[length - 1], '/');
    EXPECT_TRUE(std::filesystem::is_directory(buffer));

    // Prefilled so that the terminator found below must have been written by the call: a buffer
    // that is too small gives 0 and an empty string.
    char tiny[2] = {'x', 'x'};
    EXPECT_EQ(FileSystem::GetTemporaryDirectory(tiny, sizeof(tiny)), 0u);
    EXPECT_EQ(tiny[0], '\0');
}

TEST(FileSystem, CreateDirectoryMakesMissingParents)
{
    TempFolder folder;
    const std::string nested = folder.Path() + "\\a\\b\\c\\";
    EXPECT_TRUE(FileSystem::CreateDirectory(nested.c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(folder.File("a/b/c")));
    EXPECT_TRUE(FileSystem::CreateDirectory(nested.c_str())); // already there
    std::ofstream(folder.File("file")) << "x";
    // An existing name counts as success only if it is a folder; a plain file is refused, both as
    // the target and as a parent.
    EXPECT_FALSE(FileSystem::CreateDirectory(folder.File("file").c_str()));
    EXPECT_FALSE(FileSystem::CreateDirectory(folder.File("file/sub").c_str()));
}

TEST(FileSystem, UniqueFileNamesAreFreshAndEndInFourCharacters)
{
    TempFolder folder;
    const std::string base = folder.Path() + "\\Game";
    std::set<std::string> names;
    // The same base is used every time, so the names differ only if each call avoids those already
    // handed out. The file it creates on disk holds the name.
    for (int i = 0; i < 50; ++i)
    {
        char name[FileSystem::k_MaxPath];
        ASSERT_TRUE(FileSystem::GetUniqueFileName(base.c_str(), name));
        std::string text = name;
        // A search limited to position 0 returns 0 exactly when text starts with the base, here in
        // its normalised form.
        EXPECT_EQ(text.rfind(folder.File("Game"), 0), 0u) << text;
        EXPECT_EQ(text.substr(text.size() - 4), ".tmp");
        EXPECT_TRUE(names.insert(text).second);
        EXPECT_TRUE(std::filesystem::exists(text)); // reserved
    }
    char name[FileSystem::k_MaxPath];
    // No file can be reserved in a missing folder, and a 400-character name is too long, so both
    // calls fail.
    EXPECT_FALSE(FileSystem::GetUniqueFileName(folder.File("missing/Game").c_str(), name));
    EXPECT_FALSE(FileSystem::GetUniqueFileName(std::string(400, 'x').c_str(), name));
    EXPECT_FALSE(FileSystem::GetUniqueFileName(nullptr, name));
}

TEST(FileSystem, PrivateDirectoriesAreFreshOwnerOnlyFoldersInTheTemporaryFolder)
{
    TempFolder folder;
    const char* old = std::getenv("TMPDIR");
    // Copied at once, because the setenv below may invalidate the pointer from getenv. After that,
    // old is only tested for null.
    const std::string previous = old ? old : "";
    setenv("TMPDIR", folder.Path().c_str(), 1);
    const std::string first = FileSystem::CreatePrivateDirectory("VireoBuild-");
    const std::string second = FileSystem::CreatePrivateDirectory("VireoBuild-");
    // A prefix containing a path would lead out of the temporary folder, so it must be refused.
    const std::string refused = FileSystem::CreatePrivateDirectory("../escape");
    // Restored before the first ASSERT, which returns from the test on failure and would otherwise
    // leave TMPDIR pointing at this test's folder.
    if (old)
        setenv("TMPDIR", previous.c_str(), 1);
    else
        unsetenv("TMPDIR");

    ASSERT_FALSE(first.empty());
    EXPECT_NE(first, second);
    EXPECT_EQ(first.rfind(folder.Path() + "/VireoBuild-", 0), 0u) << first;
    EXPECT_EQ(first.back(), '/');
    struct stat info{};
    ASSERT_EQ(stat(first.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // The mask keeps the permission bits along with setuid, setgid and sticky, and drops the file
    // type, so the mode must be exactly read, write and search for the owner.
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    EXPECT_EQ(info.st_uid, getuid());
    EXPECT_EQ(refused, "");
    EXPECT_EQ(FileSystem::CreatePrivateDirectory(""), "");
    EXPECT_EQ(FileSystem::CreatePrivateDirectory(nullptr), "");
}

// The extension runs from the last dot of the file name, so dots in folder names do not count, and
// having none is still a success. The size includes the terminator: .cpp needs 5, so 4 fails and 5
// works.
TEST(FileSystem, ParseExtensionTable)
{
    struct Case
    {
        const char* path;
        unsigned size;
        bool ok;
        const char* expected;
    };
    const Case cases[] = {
        {"Game\\Source\\Player.cpp", 8, true, ".cpp"},
        {"Player.h", 8, true, ".h"},
        {"Player.hpp", 8, true, ".hpp"},
        {"Player.CPP", 8, true, ".CPP"},
        {"archive.tar.gz", 8, true, ".gz"},
        {"Makefile", 8, true, ""},
        {"folder.d\\Makefile", 8, true, ""},
        {"folder.d/Makefile", 8, true, ""},
        {"Player.", 8, true, "."},
        {"Player.toolongext", 8, false, ""},
        {"Player.cpp", 4, false, ""},
        {"Player.cpp", 5, true, ".cpp"},
    };
    for (const Case& c : cases)
    {
        char out[32];
        // Filled with a letter so that a buffer left unwritten cannot pass for an empty result.
        std::memset(out, 'z', sizeof(out));
        EXPECT_EQ(FileSystem::ParseExtension(c.path, out, c.size), c.ok) << c.path;
        EXPECT_STREQ(out, c.expected) << c.path;
    }
}

// Below the case-fold root a name is found whatever its case; an exact name
// wins, of two that differ only in case the first in byte order does (said
// once), and nothing outside the root or climbing out of it is matched.
class CaseFolding : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The root is shared by the whole process, so the old one is kept for TearDown.
        m_Previous = FileSystem::GetCaseFoldRoot();
        for (const char* name : {"res/Scenes/TitleScreen.scene", "res/dup/name.TXT", "res/dup/NAME.txt",
                                 "res/dup/Name.txt", "outside/File.txt"})
        {
            std::filesystem::create_directories(std::filesystem::path(folder.File(name)).parent_path());
            // Each file contains its own relative name, so the text that Read returns tells which
            // file was opened.
            std::ofstream(folder.File(name)) << name;
        }
        FileSystem::SetCaseFoldRoot(folder.Path() + "\\res");
    }
    void TearDown() override { FileSystem::SetCaseFoldRoot(m_Previous); }

    std::string Read(const std::string& relative)
    {
        // ReadFile leaves its output alone on failure, so none means that no file was found.
        std::string text = "none";
        FileSystem::ReadFile((folder.Path() + "/" + relative).c_str(), text);
        return text;
    }

    TempFolder folder;
    std::string m_Previous;
};

TEST_F(CaseFolding, WrongCaseNamesBelowTheRootFindTheirFile)
{
    // The folder and the file are both in the wrong case, so each part of the path has to be
    // matched in turn.
    EXPECT_EQ(Read("res\\\\scenes\\\\Titlescreen.scene"), "res/Scenes/TitleScreen.scene");
    EXPECT_EQ(Read("RES/Scenes/TitleScreen.scene"), "none") << "the root itself is taken as written";
    std::FILE* file = FileSystem::Open((folder.Path() + "/res/SCENES/titlescreen.SCENE").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    EXPECT_EQ(FileSystem::ResolvePath(folder.Path() + "/res/scenes/"), folder.Path() + "/res/Scenes/");
}

TEST_F(CaseFolding, AnExactNameWinsAndTwinsResolveToTheFirstInByteOrderOnce)
{
    EXPECT_EQ(Read("res/dup/name.TXT"), "res/dup/name.TXT");
    EXPECT_EQ(Read("res/dup/Name.txt"), "res/dup/Name.txt");
    testing::internal::CaptureStderr();
    // No file is called exactly name.txt. Capitals sort before small letters in byte order, so N
    // beats n, and then the A of NAME.txt beats the a of Name.txt.
    EXPECT_EQ(Read("res/dup/name.txt"), "res/dup/NAME.txt");
    EXPECT_EQ(Read("res/dup/name.txt"), "res/dup/NAME.txt");
    const std::string messages = testing::internal::GetCapturedStderr();
    // Two reads but one line of output: the ambiguity is reported the first time only.
    EXPECT_EQ(std::count(messages.begin(), messages.end(), '\n'), 1) << messages;
    EXPECT_NE(messages.find("'NAME.txt'"), std::string::npos) << messages;
}

TEST_F(CaseFolding, NothingOutsideTheRootIsMatchedAndMissingNamesStayAsWritten)
{
    EXPECT_EQ(Read("outside/file.txt"), "none");
    // The path begins below the root but climbs out of it, so wrong case is no longer forgiven.
    EXPECT_EQ(Read("res/../outside/file.txt"), "none");
    EXPECT_EQ(Read("res/../outside/File.txt"), "outside/File.txt") << "an exact path is the file system's";
    const std::string missing = folder.Path() + "/res/scenes/Missing.scene";
    // Matching is all or nothing: scenes could be matched to Scenes, yet since the file is missing
    // the whole path comes back as written.
    EXPECT_EQ(FileSystem::ResolvePath(missing), missing);
    // Separators are still normalised when no match is found; just the case of the names is left
    // alone.
    EXPECT_EQ(FileSystem::ResolvePath(folder.Path() + "\\res\\SCENES\\a\\b"), folder.Path() + "/res/SCENES/a/b");
    FileSystem::SetCaseFoldRoot("");
    // The new root applies at once: a wrong-case scenes folder was matched earlier only while res
    // was the root.
    EXPECT_EQ(Read("res/scenes/TitleScreen.scene"), "none");
}

TEST_F(CaseFolding, WritesMakeTheFileAsNamed)
{
    // Opening for writing takes the name literally. Matching it to TitleScreen.scene would empty
    // that file, and the last check shows its contents are intact.
    std::FILE* file = FileSystem::Open((folder.Path() + "/res/Scenes/titlescreen.scene").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    EXPECT_TRUE(std::filesystem::exists(folder.File("res/Scenes/titlescreen.scene")));
    EXPECT_EQ(Read("res/Scenes/TitleScreen.scene"), "res/Scenes/TitleScreen.scene");
}
