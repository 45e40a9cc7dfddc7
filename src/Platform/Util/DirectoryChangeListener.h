#pragma once

namespace Vireo
{
// What happened to a file in a watched folder. Numbers are fixed: listeners
// compare them as plain integers.
enum DirectoryChangeKind : int
{
    dck_Created = 1,
    dck_Deleted = 2,
    dck_MovedFrom = 3,         // renamed or moved away; the old path
    dck_AttributesChanged = 4, // permissions, times, ...
    dck_Modified = 5,          // contents written (repeats while a file is written)
    dck_Written = 6,           // closed after writing: the new contents are complete
    dck_MovedTo = 7,           // renamed or moved in; the new path (how editors save)
    dck_Overflow = 8,          // changes were lost; FilePath is empty
};

// One change: its kind and the changed file's path (valid during the call).
struct DirectoryChange
{
    DirectoryChangeKind Kind;
    const char* FilePath;
};

// Receives the changes of the folders it is watching through a DirectoryWatcher.
class DirectoryChangeListener
{
public:
    virtual ~DirectoryChangeListener() = default;
    // Called from DirectoryWatcher::Poll, on the polling thread.
    virtual void OnDirectoryChange(const DirectoryChange& change) = 0;
};
}
