// Writes that replace a file whole or leave it as it was, and never touch what
// is not a regular file.
#include "TempFolder.h"

#include "Util/FileSystem.h"
#include "Util/ReplacementFile.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

using namespace Vireo;

namespace
{
// Copies the file's bytes through its stream buffer. A file that cannot be opened gives an empty
// string, just like an empty file.
std::string Contents(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Counts the direct entries, hidden ones included, so a temporary file left beside the target
// shows up; a subfolder counts as one and is not entered.
std::size_t Entries(const std::string& folder)
{
    return std::size_t(std::distance(std::filesystem::directory_iterator(folder), {}));
}

// Files of this process may grow to `bytes` only; a longer write fails with EFBIG.
class FileSizeLimit
{
public:
    // Lowers the limit of the whole process for the object's lifetime, so it belongs in a block as
    // small as the write under test.
    explicit FileSizeLimit(rlim_t bytes)
    {
        // The default action of SIGXFSZ ends the process; ignored, it lets the write return an
        // error instead. This must be in place before the limit drops.
        m_OldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_Old);
        rlimit limited = m_Old;
        // Only the soft limit changes. The hard one stays, so the destructor may raise the soft
        // limit again without privileges.
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        // The limit goes up first, while the signal is still ignored.
        setrlimit(RLIMIT_FSIZE, &m_Old);
        std::signal(SIGXFSZ, m_OldHandler);
    }

private:
    rlimit m_Old{};
    void (*m_OldHandler)(int) = nullptr;
};
}

TEST(ReplacementFile, AFailedWriteLeavesTheOldFileAndNoTemporaryFile)
{
    TempFolder folder;
    const std::string path = folder.File("scene.json");
    std::ofstream(path) << "old";
    std::string error;
    {
        // 100000 bytes against a limit of 1000 cannot be written whole; the block lifts the limit
        // before the checks below.
        FileSizeLimit limit(1000);
        EXPECT_FALSE(FileSystem::WriteFile(path.c_str(), std::string(100000, 'x'), &error));
    }
    EXPECT_EQ(Contents(path), "old");
    EXPECT_EQ(Entries(folder.Path()), 1u);
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find(std::strerror(EFBIG)), std::string::npos) << error;
}

TEST(ReplacementFile, OnlyRegularFilesAndFreeNamesAreReplaced)
{
    TempFolder folder;
    const std::string fifo = folder.File("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(folder.File("sub"));
    // A device node of the test's own (as root), so a fault here never replaces the system's.
    const std::string device = folder.File("null");
    // Making a device node takes privileges, so an ordinary user's run goes on without that case.
    const bool madeDevice = mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    struct Case
    {
        const char* name;
        std::string path;
        const char* reason;
    };
    std::vector<Case> refused = {
        {"a FIFO", fifo, "not a regular file"},
        {"a folder", folder.File("sub"), "folder"},
        {"a folder with its separator", folder.File("sub") + "/", "folder"},
        {"a missing folder", folder.File("missing/out.wav"), std::strerror(ENOENT)},
    };
    if (madeDevice)
        refused.push_back({"a device", device, "not a regular file"});
    for (const Case& c : refused)
    {
        std::string error;
        EXPECT_FALSE(ReplacementFile::CheckTarget(c.path, error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        // Cleared so that the next search cannot find the reason in CheckTarget's message.
        error.clear();
        ReplacementFile file;
        EXPECT_FALSE(file.Open(c.path, error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        EXPECT_FALSE(FileSystem::WriteFile(c.path.c_str(), "x")) << c.name;
    }
    struct stat info;
    // lstat looks at the entry itself: the FIFO must still be there, not a regular file put in its
    // place.
    ASSERT_EQ(lstat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    if (madeDevice)
    {
        ASSERT_EQ(lstat(device.c_str(), &info), 0);
        EXPECT_TRUE(S_ISCHR(info.st_mode));
    }
    // pipe and sub, plus null where it was made; one more would be a leftover of a refused write.
    const std::size_t entries = madeDevice ? 3u : 2u;
    EXPECT_EQ(Entries(folder.Path()), entries);

    std::string error;
    EXPECT_TRUE(ReplacementFile::CheckTarget(folder.File("new.png"), error)) << error;
    EXPECT_FALSE(std::filesystem::exists(folder.File("new.png")));
    EXPECT_EQ(Entries(folder.Path()), entries);
}

TEST(ReplacementFile, TheTargetChangesOnlyOnCommit)
{
    TempFolder folder;
    const std::string path = folder.File("out.wav");
    std::ofstream(path) << "old";
    std::string error;
    {
        ReplacementFile file;
        ASSERT_TRUE(file.Open(path, error)) << error;
        std::fputs("new", file.GetFile());
        EXPECT_EQ(Contents(path), "old");
    }
    // Dropped without a commit: the old file stays, the temporary one is gone.
    EXPECT_EQ(Contents(path), "old");
    EXPECT_EQ(Entries(folder.Path()), 1u);

    ReplacementFile file;
    ASSERT_TRUE(file.Open(path, error)) << error;
    std::fputs("new", file.GetFile());
    // No fflush comes before this, so Commit has to get the buffered text into the file that
    // becomes the target.
    ASSERT_TRUE(file.Commit(error)) << error;
    EXPECT_EQ(Contents(path), "new");
    EXPECT_EQ(Entries(folder.Path()), 1u);
}

// A link stays a link; the file it names is replaced.
TEST(ReplacementFile, ALinkToARegularFileIsFollowed)
{
    TempFolder folder;
    const std::string real = folder.File("real.txt");
    const std::string link = folder.File("link.txt");
    std::ofstream(real) << "old";
    std::filesystem::create_symlink(real, link);
    std::string error;
    ASSERT_TRUE(FileSystem::WriteFile(link.c_str(), "new", &error)) << error;
    // Renaming over the link itself would turn it into a regular file and leave real.txt at "old".
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(Contents(real), "new");
}
