#pragma once

#include "Audio/IAudioSink.h"

#include <memory>
#include <string>

class ManualAudioClock;
class SdlAudioSink;
class WaveFileSink;

namespace Vireo
{
struct HostOptions;

// The sound engine as the program runs it: what it plays goes to a WAVE file
// (--audio-out), else to the sound device unless the run is headless (by its
// option, VIREO_HEADLESS=1 or for want of a display), else
// nowhere. A headless run that writes a file is rendered offline: frames of
// one fixed step, and the sound clock moved on by each frame's step, so the
// file is as long as the frames run.
class HostAudio
{
public:
    HostAudio();
    ~HostAudio();

    // Starts the sound engine on the banks of bankFolder. False (reported) when
    // the sound file asked for cannot be made; the engine then runs without it.
    bool Start(const HostOptions& options, const std::string& bankFolder = "resources/sounds/");
    // Once a frame, after the frame's sound calls.
    void Update();
    // Stops the sound engine and puts the completed file in place. False
    // (reported) when the file could not be written whole.
    bool Stop();

private:
    std::unique_ptr<WaveFileSink> m_File;
    std::unique_ptr<SdlAudioSink> m_Device;
    std::unique_ptr<ManualAudioClock> m_OfflineClock;
};
}
