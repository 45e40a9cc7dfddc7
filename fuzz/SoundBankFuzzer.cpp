// Banks read from a folder holding one valid sound, one valid piece of music and
// the header of a SoundFont,
// so bank texts can name files that exist beside names that do not.
#include "Audio/SoundBank.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
std::string g_Folder;

void Write(const std::string& path, const std::string& bytes)
{
    if (FILE* file = std::fopen(path.c_str(), "wb"))
    {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
}

std::string Le(std::uint32_t value, int bytes)
{
    std::string out;
    for (int i = 0; i < bytes; ++i)
        out.push_back(char(value >> (8 * i)));
    return out;
}

void RemoveFolder()
{
    for (const char* name : {"a.wav", "a.mid", "a.sf2"})
        std::remove((g_Folder + name).c_str());
    rmdir(g_Folder.c_str());
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char pattern[] = "/tmp/vireo-fuzz-bank-XXXXXX";
    if (!mkdtemp(pattern))
        std::abort();
    g_Folder = std::string(pattern) + "/";
    std::atexit(RemoveFolder);
    // One second of 8 kHz mono 8-bit PCM, header only plus a data length.
    Write(g_Folder + "a.wav", "RIFF" + Le(36 + 8000, 4) + "WAVEfmt " + Le(16, 4) + Le(1, 2) + Le(1, 2) + Le(8000, 4) +
                                  Le(8000, 4) + Le(1, 2) + Le(8, 2) + "data" + Le(8000, 4) + std::string(8000, '\x80'));
    // Format 0, one track, 96 ticks per quarter: a note on and off, end of track.
    const std::string track = std::string("\x00\x90\x3C\x40\x60\x80\x3C\x00\x00\xFF\x2F\x00", 12);
    Write(g_Folder + "a.mid", std::string("MThd\x00\x00\x00\x06\x00\x00\x00\x01\x00\x60", 14) + "MTrk" +
                                  std::string("\x00\x00\x00", 3) + char(track.size()) + track);
    Write(g_Folder + "a.sf2", "RIFF" + Le(4, 4) + "sfbk");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string error;
    SoundBank::Parse(std::string(reinterpret_cast<const char*>(data), size), g_Folder, error);
    return 0;
}
