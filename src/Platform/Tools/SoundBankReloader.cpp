/*
 * Turns file changes in a watched folder into bank loads and unloads. Each poll has two steps: the
 * watcher hands its changes to BankChanges, which only sorts them into two sets and a reload-all
 * flag, and Apply then carries them out and empties them. Polling runs either on the state's own
 * thread or in the caller's Poll, not both, so the sets need no lock. Starting and stopping touch
 * the watcher only while that thread is not running.
 */
#include "Tools/SoundBankReloader.h"

#include "Audio/Audio.h"
#include "Audio/SoundBank.h"
#include "Util/DirectoryChangeListener.h"
#include "Util/DirectoryWatcher.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace
{
  constexpr unsigned k_MaxWatchedFolders = 32;
  constexpr std::chrono::milliseconds k_PollPeriod{250};

  // The path's extension is lowered before comparing, so "Theme.MID" matches ".mid"; the list
  // itself must be given in lower case with the dot.
  bool HasExtension(const std::string& path, std::initializer_list<const char*> extensions)
  {
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::tolower(c); });
    return std::any_of(extensions.begin(), extensions.end(), [&](const char* e) { return extension == e; });
  }

  // Gathers one poll's changes first, so that a file written in several steps is reloaded once.
  class BankChanges : public Vireo::DirectoryChangeListener
  {
  public:
    explicit BankChanges(std::string folder) : i_Folder(std::move(folder)) {}

    void OnDirectoryChange(const Vireo::DirectoryChange& change) override
    {
      // An overflow names no file, so there is no telling which banks changed and all are
      // reloaded.
      if (change.Kind == Vireo::dck_Overflow)
      {
        i_ReloadAll = true;
        return;
      }
      const std::string path = SoundBank::NormalisePath(change.FilePath ? change.FilePath : "");
      const bool arrived = change.Kind == Vireo::dck_Written || change.Kind == Vireo::dck_MovedTo;
      const bool left = change.Kind == Vireo::dck_Deleted || change.Kind == Vireo::dck_MovedFrom;
      if (!arrived && !left)
        return;
      // Banks are the JSON files of the folder itself; what lies below it is only what they name.
      const bool isBank = SoundBank::IsBankFile(path) &&
                          std::filesystem::path(path).parent_path().generic_string() + "/" == i_Folder;
      // The last change wins: a bank deleted and then written within one poll moves from i_Unload
      // to i_Load and is only loaded. With i_Folder "banks/", the file "banks/sub/a.json" fails
      // the parent test, since its parent gives "banks/sub/".
      if (isBank)
      {
        (arrived ? i_Load : i_Unload).insert(path);
        (arrived ? i_Unload : i_Load).erase(path);
      }
      else if (HasExtension(path, {".mid", ".midi", ".wav"}))
        i_ReloadAll = true;
    }

    void Apply()
    {
      if (i_ReloadAll)
      {
        std::string error;
        for (const std::string& path : SoundBank::ListBankFiles(i_Folder, error))
          i_Load.insert(path);
      }
      // Unloads go first. A full listing can add a path that i_Unload also holds, when the file
      // came back after the poll, and that bank must end up loaded.
      for (const std::string& path : i_Unload)
        Audio::UnloadBank(path);
      for (const std::string& path : i_Load)
        Audio::LoadBank(path);
      i_Load.clear();
      i_Unload.clear();
      i_ReloadAll = false;
    }

  private:
    std::string i_Folder;  // normalised, ends in '/'
    std::set<std::string> i_Load;
    std::set<std::string> i_Unload;
    bool i_ReloadAll = false;
  };

  struct ReloaderState
  {
    explicit ReloaderState(const std::string& folder) : Watcher(k_MaxWatchedFolders), Changes(folder) {}
    // Also at exit() without Uninitialize: a joinable thread would end the process in terminate().
    ~ReloaderState() { StopThread(); }

    // Can be called twice, as Uninitialize and then the destructor do: after the join the thread
    // is no longer joinable.
    void StopThread()
    {
      if (!Thread.joinable())
        return;
      {
        // Set under the mutex, or the change could fall between the loop's check and its sleep,
        // and the wake-up would be lost.
        std::lock_guard<std::mutex> lock(Mutex);
        Stopping = true;
      }
      Wake.notify_one();
      Thread.join();
    }

    void PollNow()
    {
      Watcher.Poll();
      Changes.Apply();
    }

    Vireo::DirectoryWatcher Watcher;
    BankChanges Changes;
    // The members below are destroyed before this one while the loop uses them, so the join has to
    // happen in the destructor's body.
    std::thread Thread;
    std::mutex Mutex;
    std::condition_variable Wake;
    bool Stopping = false;
  };

  std::unique_ptr<ReloaderState> g_Reloader;

  void PollLoop(ReloaderState& state)
  {
    // The lock is released only while waiting and is held through PollNow. StopThread therefore
    // waits for a running poll to finish, after which the next wait sees Stopping at once and ends
    // the loop.
    std::unique_lock<std::mutex> lock(state.Mutex);
    while (!state.Wake.wait_for(lock, k_PollPeriod, [&] { return state.Stopping; }))
      state.PollNow();
  }
}

bool SoundBankReloader::Initialize(const char* folder, bool pollOnOwnThread)
{
  if (g_Reloader || !folder || !*folder)
    return false;
  std::string normalised = SoundBank::NormalisePath(folder);
  if (normalised.back() != '/')
    normalised += '/';
  auto state = std::make_unique<ReloaderState>(normalised);
  if (!state->Watcher.Watch(normalised.c_str(), &state->Changes, true))
  {
    Audio::Report("SoundBankReloader: cannot watch the folder '" + normalised + "'");
    return false;
  }
  if (pollOnOwnThread)
  {
    try
    {
      // The thread refers to the heap object itself, so moving the unique_ptr into g_Reloader
      // below leaves its reference valid.
      state->Thread = std::thread(PollLoop, std::ref(*state));
    }
    catch (const std::system_error& error)
    {
      Audio::Report(std::string("SoundBankReloader: cannot start its thread: ") + error.what());
      return false;
    }
  }
  g_Reloader = std::move(state);
  return true;
}

void SoundBankReloader::Uninitialize()
{
  if (!g_Reloader)
    return;
  // The thread must end first: Unwatch changes the folder map that its poll reads.
  g_Reloader->StopThread();
  g_Reloader->Watcher.Unwatch(&g_Reloader->Changes);
  g_Reloader.reset();
}

void SoundBankReloader::Poll()
{
  if (g_Reloader && !g_Reloader->Thread.joinable())
    g_Reloader->PollNow();
}
