/*
 * Checks that a DirectoryWatcher turns file system changes into listener calls, and that it makes
 * those calls during Poll. Each test watches a temporary folder, changes files in it, polls, and
 * then searches the Recorder for a kind and a full path. The order of change and poll matters,
 * above all for new subfolders, which are followed only once a poll has seen them. The remaining
 * tests cover flat watches, the folder limit, refused arguments and removing one of two listeners.
 */
#include "Util/DirectoryWatcher.h"

#include "Util/DirectoryChangeListener.h"
#include "Util/FileSystem.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

using namespace Vireo;

namespace
{
struct Recorder : DirectoryChangeListener
{
    struct Entry
    {
        DirectoryChangeKind kind;
        std::string path;
    };
    std::vector<Entry> entries;

    void OnDirectoryChange(const DirectoryChange& change) override
    {
        // The path is stored as a string of its own, so an entry stays usable after the callback
        // returns.
        entries.push_back({change.Kind, change.FilePath});
    }
    // Looks for an exact pair anywhere in the list, so additional events from the system do not
    // disturb a test.
    bool Saw(DirectoryChangeKind kind, const std::string& path) const
    {
        return std::any_of(entries.begin(), entries.end(),
                           [&](const Entry& e) { return e.kind == kind && e.path == path; });
    }
};

// inotify queues events within the writing call itself, so the changes are
// there for the very next poll.
void Write(const std::string& path, const std::string& text)
{
    // The temporary stream is destroyed at the end of this statement, which closes the file, so
    // the events are queued before Write returns.
    std::ofstream(path) << text;
}
}

class DirectoryWatcherTest : public ::testing::Test
{
protected:
    TempFolder m_Folder;
    // The number is the limit on watched folders; FolderLimitAndBadFolders shows it at work with
    // 2.
    DirectoryWatcher m_Watcher{32};
    Recorder m_Recorder;
};

TEST_F(DirectoryWatcherTest, SeesAFileWrittenInTheFolder)
{
    ASSERT_TRUE(m_Watcher.Watch(m_Folder.Path().c_str(), &m_Recorder));
    m_Watcher.Poll();
    EXPECT_TRUE(m_Recorder.entries.empty());

    const std::string path = m_Folder.File("Player.cpp");
    Write(path, "int x;");
    EXPECT_TRUE(m_Recorder.entries.empty()); // nothing arrives before the poll
    m_Watcher.Poll();
    EXPECT_TRUE(m_Recorder.Saw(dck_Created, path));
    EXPECT_TRUE(m_Recorder.Saw(dck_Written, path));

    // Written comes after Created, and a second poll delivers nothing again.
    auto created = std::find_if(m_Recorder.entries.begin(), m_Recorder.entries.end(),
                                [](const auto& e) { return e.kind == dck_Created; });
    auto written = std::find_if(m_Recorder.entries.begin(), m_Recorder.entries.end(),
                                [](const auto& e) { return e.kind == dck_Written; });
    // Compares positions in one vector. A missing Written entry would be end() and still pass, so
    // the Saw checks above are needed as well.
    EXPECT_LT(created, written);
    m_Recorder.entries.clear();
    m_Watcher.Poll();
    EXPECT_TRUE(m_Recorder.entries.empty());
}

TEST_F(DirectoryWatcherTest, SavingThroughARenameIsAMoveIn)
{
    ASSERT_TRUE(m_Watcher.Watch(m_Folder.Path().c_str(), &m_Recorder));
    const std::string path = m_Folder.File("Player.h");
    // WriteFile renames a finished file into place, so the final name is reported as MovedTo.
    ASSERT_TRUE(FileSystem::WriteFile(path.c_str(), "#pragma once"));
    // Removed before the poll: both changes must still be delivered although the file no longer
    // exists.
    std::filesystem::remove(path);
    m_Watcher.Poll();
    EXPECT_TRUE(m_Recorder.Saw(dck_MovedTo, path));
    EXPECT_TRUE(m_Recorder.Saw(dck_Deleted, path));
}

TEST_F(DirectoryWatcherTest, RecursiveWatchFollowsNewSubfolders)
{
    std::filesystem::create_directories(m_Folder.File("existing/deeper"));
    // The trailing backslash must not show up in the reported paths, which are compared with plain
    // ones below.
    ASSERT_TRUE(m_Watcher.Watch((m_Folder.Path() + "\\").c_str(), &m_Recorder));
    // The folder itself, existing and existing/deeper make 3.
    EXPECT_EQ(m_Watcher.GetNumWatchedDirectories(), 3u);

    Write(m_Folder.File("existing/deeper/a.cpp"), "a");
    std::filesystem::create_directory(m_Folder.File("made"));
    m_Watcher.Poll(); // learns of the new folder
    // Written only after the poll, since the watch on made is set up while its creation is being
    // handled.
    Write(m_Folder.File("made/b.cpp"), "b");
    m_Watcher.Poll();
    EXPECT_TRUE(m_Recorder.Saw(dck_Written, m_Folder.File("existing/deeper/a.cpp")));
    EXPECT_TRUE(m_Recorder.Saw(dck_Created, m_Folder.File("made")));
    EXPECT_TRUE(m_Recorder.Saw(dck_Written, m_Folder.File("made/b.cpp")));
}

TEST_F(DirectoryWatcherTest, FlatWatchIgnoresSubfolders)
{
    std::filesystem::create_directory(m_Folder.File("sub"));
    // With false only the folder itself is watched. As sub was made beforehand, its own creation
    // is not reported either.
    ASSERT_TRUE(m_Watcher.Watch(m_Folder.Path().c_str(), &m_Recorder, false));
    Write(m_Folder.File("sub/a.cpp"), "a");
    m_Watcher.Poll();
    EXPECT_TRUE(m_Recorder.entries.empty());
}

TEST_F(DirectoryWatcherTest, FolderLimitAndBadFolders)
{
    DirectoryWatcher small(2);
    std::filesystem::create_directories(m_Folder.File("a/b/c"));
    // The tree has four folders but the limit is 2: the watch succeeds with the first two, and the
    // next Watch finds no room left.
    EXPECT_TRUE(small.Watch(m_Folder.Path().c_str(), &m_Recorder));
    EXPECT_EQ(small.GetNumWatchedDirectories(), 2u);
    EXPECT_FALSE(small.Watch(m_Folder.File("a/b/c").c_str(), &m_Recorder));

    EXPECT_FALSE(m_Watcher.Watch(m_Folder.File("missing").c_str(), &m_Recorder));
    Write(m_Folder.File("file"), "x");
    EXPECT_FALSE(m_Watcher.Watch(m_Folder.File("file").c_str(), &m_Recorder));
    EXPECT_FALSE(m_Watcher.Watch(nullptr, &m_Recorder));
    EXPECT_FALSE(m_Watcher.Watch(m_Folder.Path().c_str(), nullptr));
}

TEST_F(DirectoryWatcherTest, UnwatchedListenerHearsNothingMore)
{
    Recorder other;
    ASSERT_TRUE(m_Watcher.Watch(m_Folder.Path().c_str(), &m_Recorder));
    // Both listeners share one folder, so removing the first must leave the watch alive for the
    // second.
    ASSERT_TRUE(m_Watcher.Watch(m_Folder.Path().c_str(), &other));
    Write(m_Folder.File("a.cpp"), "a");
    m_Watcher.Unwatch(&m_Recorder); // changes already queued are dropped too
    m_Watcher.Poll();
    EXPECT_TRUE(m_Recorder.entries.empty());
    EXPECT_TRUE(other.Saw(dck_Written, m_Folder.File("a.cpp")));
}
