/*
 * Builds folder-tree watching on inotify, which watches single directories. Watch registers a
 * folder and, if asked, walks its subfolders; m_Folders ties each watch descriptor to a path and
 * its listeners. Poll reads the queue until it is empty, updates that map as directories appear
 * and vanish, and delivers the gathered changes last. Nothing here locks, so calls on one watcher
 * must not overlap.
 */
#include "Util/DirectoryWatcher.h"

#include "Util/DirectoryChangeListener.h"
#include "Util/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Vireo
{
namespace
{
// IN_ONLYDIR makes adding a plain file fail; IN_EXCL_UNLINK silences files that are deleted but
// still held open.
constexpr std::uint32_t k_WatchMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB | IN_MODIFY |
                                      IN_CLOSE_WRITE | IN_ONLYDIR | IN_EXCL_UNLINK;

struct Kinds
{
    std::uint32_t mask;
    DirectoryChangeKind kind;
};

constexpr Kinds k_Kinds[] = {
    {IN_CREATE, dck_Created},     {IN_DELETE, dck_Deleted},          {IN_MOVED_FROM, dck_MovedFrom},
    {IN_ATTRIB, dck_AttributesChanged}, {IN_MODIFY, dck_Modified}, {IN_CLOSE_WRITE, dck_Written},
    {IN_MOVED_TO, dck_MovedTo},
};

// Owns a copy of the path, because the folder's entry may be erased before delivery.
struct PendingChange
{
    DirectoryChangeListener* listener;
    DirectoryChangeKind kind;
    std::string path;
};
}

// Non-blocking, so that Poll's read returns when the queue is empty. If inotify cannot be opened
// the descriptor is negative, and Watch returns false.
DirectoryWatcher::DirectoryWatcher(unsigned maxDirectories)
    : m_Descriptor(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), m_MaxDirectories(maxDirectories)
{
}

DirectoryWatcher::~DirectoryWatcher()
{
    if (m_Descriptor >= 0)
        ::close(m_Descriptor);
}

bool DirectoryWatcher::Watch(const char* path, DirectoryChangeListener* listener, bool recursive)
{
    if (m_Descriptor < 0 || !path || !*path || !listener)
        return false;
    std::string folder = FileSystem::NormalizePath(path);
    // Child paths are built as folder + "/" + name, so "shaders/" becomes "shaders"; a lone "/" is
    // kept.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (!i_AddFolder(folder, listener, recursive))
        return false;
    // The result depends on the top folder alone: a subfolder that cannot be added does not make
    // Watch fail.
    if (recursive)
        i_AddSubfolders(folder, listener);
    return true;
}

bool DirectoryWatcher::i_AddFolder(const std::string& path, DirectoryChangeListener* listener, bool recursive)
{
    // The limit counts folders over all listeners together, subfolders included.
    if (m_Folders.size() >= m_MaxDirectories)
    {
        // Watching the same folder again needs no new slot.
        bool known = std::any_of(m_Folders.begin(), m_Folders.end(), [&](const auto& f) { return f.second.path == path; });
        if (!known)
        {
            if (!m_ReportedLimit)
                std::fprintf(stderr, "DirectoryWatcher: more than %u folders; '%s' and later ones are not watched\n",
                             m_MaxDirectories, path.c_str());
            m_ReportedLimit = true;
            return false;
        }
    }
    // For a directory already watched inotify returns the same descriptor, so the lookup below
    // finds its entry and the listener joins those present. The recursive flag can be turned on
    // this way but not off.
    int wd = inotify_add_watch(m_Descriptor, path.c_str(), k_WatchMask);
    if (wd < 0)
        return false;
    WatchedFolder& folder = m_Folders[wd];
    folder.path = path;
    folder.recursive |= recursive;
    if (std::find(folder.listeners.begin(), folder.listeners.end(), listener) == folder.listeners.end())
        folder.listeners.push_back(listener);
    return true;
}

void DirectoryWatcher::i_AddSubfolders(const std::string& path, DirectoryChangeListener* listener)
{
    DIR* directory = opendir(path.c_str());
    if (!directory)
        return;
    // Names are collected and the directory closed before descending, so a deep tree does not hold
    // one open handle per level.
    std::vector<std::string> subfolders;
    while (dirent* entry = readdir(directory))
    {
        std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        std::string child = path + "/" + name;
        struct stat info;
        // Symbolic links are not followed: a link loop must not recurse forever.
        if (lstat(child.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
            subfolders.push_back(child);
    }
    closedir(directory);
    for (const std::string& child : subfolders)
        if (i_AddFolder(child, listener, true))
            i_AddSubfolders(child, listener);
}

// Takes the listener off every folder, but ends the inotify watch only where no other listener
// remains.
void DirectoryWatcher::Unwatch(DirectoryChangeListener* listener)
{
    for (auto it = m_Folders.begin(); it != m_Folders.end();)
    {
        auto& listeners = it->second.listeners;
        listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
        if (listeners.empty())
        {
            // This queues an IN_IGNORED event; its descriptor has left the map by then, so Poll
            // skips it.
            inotify_rm_watch(m_Descriptor, it->first);
            it = m_Folders.erase(it);
        }
        else
        {
            ++it;
        }
    }
}

bool DirectoryWatcher::i_IsListening(DirectoryChangeListener* listener) const
{
    for (const auto& [wd, folder] : m_Folders)
        if (std::find(folder.listeners.begin(), folder.listeners.end(), listener) != folder.listeners.end())
            return true;
    return false;
}

void DirectoryWatcher::Poll()
{
    if (m_Descriptor < 0)
        return;

    // Gather first, deliver after: a listener may watch or unwatch folders.
    std::vector<PendingChange> pending;
    // Aligned because the events are read in place through a cast pointer.
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;)
    {
        ssize_t length = ::read(m_Descriptor, buffer, sizeof(buffer));
        if (length < 0 && errno == EINTR)
            continue;
        if (length <= 0)
            break;
        for (ssize_t offset = 0; offset < length;)
        {
            const inotify_event* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            // Events vary in length: a 16-byte header with a 16-byte name field moves the offset
            // by 32.
            offset += ssize_t(sizeof(inotify_event) + event->len);

            // Tested before the lookup, since an overflow belongs to no watch and its descriptor
            // is -1. A listener on three folders gets three overflow changes.
            if (event->mask & IN_Q_OVERFLOW)
            {
                for (const auto& [wd, folder] : m_Folders)
                    for (DirectoryChangeListener* listener : folder.listeners)
                        pending.push_back({listener, dck_Overflow, std::string()});
                continue;
            }
            // Events queued before an Unwatch can still arrive for a descriptor no longer in the
            // map.
            auto found = m_Folders.find(event->wd);
            if (found == m_Folders.end())
                continue;
            if (event->mask & IN_IGNORED)
            {
                // The folder itself is gone.
                m_Folders.erase(found);
                continue;
            }
            const WatchedFolder& folder = found->second;
            std::string path = folder.path;
            // The name field is padded with nulls, so the string is built up to the first null,
            // not from len. Without a name the event concerns the folder itself.
            if (event->len > 0)
                path += "/" + std::string(event->name);

            // Directories are reported like files, so a listener also hears dck_Created for a new
            // subfolder.
            for (const Kinds& k : k_Kinds)
                if (event->mask & k.mask)
                    for (DirectoryChangeListener* listener : folder.listeners)
                        pending.push_back({listener, k.kind, path});

            // A tree moved in as a whole raises one event for its top directory, so the levels
            // below are walked here.
            if ((event->mask & IN_ISDIR) && (event->mask & (IN_CREATE | IN_MOVED_TO)) && folder.recursive)
            {
                // Copy: adding folders may rehash the map.
                std::vector<DirectoryChangeListener*> listeners = folder.listeners;
                for (DirectoryChangeListener* listener : listeners)
                    if (i_AddFolder(path, listener, true))
                        i_AddSubfolders(path, listener);
            }
        }
    }

    // Checked before each call, because an earlier callback in this batch may have unwatched and
    // destroyed the listener.
    for (const PendingChange& change : pending)
        if (i_IsListening(change.listener))
            change.listener->OnDirectoryChange({change.kind, change.path.c_str()});
}
}
