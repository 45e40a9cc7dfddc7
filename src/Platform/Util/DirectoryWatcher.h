#pragma once

#include <string>
#include <unordered_map>
#include <vector>

namespace Vireo
{
class DirectoryChangeListener;

// Watches folders for file changes (inotify) and hands each change to the
// folder's listeners when polled, on the polling thread; it never blocks and
// runs no thread of its own.
class DirectoryWatcher
{
public:
    // maxDirectories: how many folders (subfolders included) may be watched
    // at once.
    explicit DirectoryWatcher(unsigned maxDirectories);
    ~DirectoryWatcher();
    DirectoryWatcher(const DirectoryWatcher&) = delete;
    DirectoryWatcher& operator=(const DirectoryWatcher&) = delete;

    // Reports the changes in the folder (and, when recursive, in its
    // subfolders, also ones made later) to the listener. False when the
    // folder cannot be watched or the folder limit is reached (subfolders
    // beyond it go unwatched, with a message on stderr).
    bool Watch(const char* path, DirectoryChangeListener* listener, bool recursive = true);
    // The listener hears nothing more, also not from changes already queued.
    void Unwatch(DirectoryChangeListener* listener);
    // Delivers every change queued since the last poll, in order.
    void Poll();

    unsigned GetNumWatchedDirectories() const { return unsigned(m_Folders.size()); }

private:
    struct WatchedFolder
    {
        std::string path;
        std::vector<DirectoryChangeListener*> listeners;
        bool recursive = false;
    };

    bool i_AddFolder(const std::string& path, DirectoryChangeListener* listener, bool recursive);
    void i_AddSubfolders(const std::string& path, DirectoryChangeListener* listener);
    bool i_IsListening(DirectoryChangeListener* listener) const;

    int m_Descriptor = -1;
    unsigned m_MaxDirectories;
    bool m_ReportedLimit = false;
    std::unordered_map<int, WatchedFolder> m_Folders;
};
}
