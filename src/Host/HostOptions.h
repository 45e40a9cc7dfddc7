#pragma once

#include <csignal>
#include <string>

namespace Vireo
{
// What the command line asks of a run.
struct HostOptions
{
    // Ends the loop after this many passes; 0 runs until the window goes.
    unsigned Frames = 0;
    // Where the last presented frame is written as PNG; "" writes none.
    std::string ScreenshotPath;
    // Where everything the sound engine plays is written as a WAVE file; "" writes none.
    std::string AudioOutPath;
    bool Headless = false;
    // Set (from a signal handler) to end the loop after the current pass.
    const volatile std::sig_atomic_t* StopRequested = nullptr;
};

// Reads "--frames N", "--screenshot PATH", "--audio-out PATH" and "--headless". False, with the
// reason in error, for anything else.
bool ParseHostArguments(int argc, const char* const* argv, HostOptions& options, std::string& error);
// Whether the files the run writes at its end can be written: each a regular
// file or a free name in a folder that takes new files. False, with the reason
// in error, naming the option.
bool CheckHostOutputs(const HostOptions& options, std::string& error);
// The usage text printed for a bad command line.
const char* GetHostUsage();
}
