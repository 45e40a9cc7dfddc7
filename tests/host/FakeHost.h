#pragma once

// Recording fakes of every outside call of the host. Windows are real Util
// windows (headless), so handles behave as in the program.

#include "Host/HostCalls.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Vireo
{
class WindowObserver;
}

struct FakeHost
{
    FakeHost();

    Vireo::HostCalls Calls;
    std::vector<std::string> Trace;
    // Keys pressed in a pass (passes count from 1).
    std::map<unsigned, std::set<int>> Keys;
    // Runs inside the test module's GameUpdate in that pass.
    std::map<unsigned, std::function<void()>> DuringGameUpdate;
    // GetProcAddress answers null for this entry.
    std::string MissingEntry;
    // Where LoadLibrary looks for "Game.dll".
    std::string ModulePath;

    unsigned Pass = 0;
    Vireo::WindowObserver* Observer = nullptr;
    bool ActiveWindowMissing = false;
    bool ScreenshotFails = false;
    // The sound file cannot be made at start, or cannot be completed at the end.
    bool SoundFileFails = false;
    bool SoundFileUnfinished = false;
    // Window::IsDisplayLost answers true from this pass on (0: never).
    unsigned DisplayLostInPass = 0;
    int RenderApiToken = 0;

    // The entries of the trace from `first` to the one before `last`.
    std::vector<std::string> Between(const std::string& first, const std::string& last) const;
    // The trace entries of one pass, from Frametime::Measure up to the next one.
    std::vector<std::string> PassTrace(unsigned pass) const;
};
