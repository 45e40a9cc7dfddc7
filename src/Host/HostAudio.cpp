/*
 * Chooses where the sound goes and which clock paces it, then hands both to Audio as plain
 * pointers. The sinks and the clock stay owned here, so they must outlive the sound thread: Stop
 * shuts the engine down first and frees them afterwards. Update commits the frame's sound calls
 * and, in an offline run, moves the clock on.
 */
#include "Host/HostAudio.h"

#include "Audio/Audio.h"
#include "Audio/ManualAudioClock.h"
#include "Audio/SdlAudioSink.h"
#include "Audio/WaveFileSink.h"
#include "Host/HostOptions.h"
#include "Util/Frametime.h"
#include "Util/Window.h"

namespace Vireo
{
HostAudio::HostAudio() = default;

// Stop may already have run. A second call finds no engine and no file, and does nothing more.
HostAudio::~HostAudio()
{
    Stop();
}

bool HostAudio::Start(const HostOptions& options, const std::string& bankFolder)
{
    AudioSettings settings;
    settings.BankFolder = bankFolder;
    // Headless by the command line, VIREO_HEADLESS=1 or for want of a display.
    const bool headless = options.Headless || Window::IsHeadless();
    std::string error;
    bool fileOpened = true;
    // If the file cannot be opened, settings.Sink stays unset and Audio falls back to its silent
    // sink. A headless run still gets the offline clock then.
    if (!options.AudioOutPath.empty())
    {
        m_File = std::make_unique<WaveFileSink>();
        if (m_File->Open(options.AudioOutPath, error))
            settings.Sink = m_File.get();
        else
        {
            Audio::Report("Vireo: the sound is not written: " + error);
            m_File.reset();
            fileOpened = false;
        }
        if (headless)
        {
            m_OfflineClock = std::make_unique<ManualAudioClock>();
            settings.Clock = m_OfflineClock.get();
            // The fixed step makes each frame add the same length of sound: at 1/60 s a frame, 120
            // frames give two seconds.
            Frametime::SetManualDeltaTime(Frametime::k_FixedDeltaTime);
        }
    }
    else if (headless)
        Audio::Report("Vireo: a headless run plays no sound (--audio-out FILE.wav writes it to a file)");
    else
    {
        m_Device = std::make_unique<SdlAudioSink>();
        if (m_Device->Open(error))
            settings.Sink = m_Device.get();
        else
        {
            Audio::Report("Vireo: no sound device to play on; the game runs without sound (" + error + ")");
            m_Device.reset();
        }
    }
    if (!Audio::Initialize(settings))
    {
        m_File.reset();
        m_Device.reset();
        m_OfflineClock.reset();
    }
    return fileOpened;
}

void HostAudio::Update()
{
    Audio::Update();
    // Advanced after Audio::Update, so the frame's commands are already committed when the clock
    // moves.
    if (m_OfflineClock)
        m_OfflineClock->Advance(Frametime::GetDeltaTime());
}

bool HostAudio::Stop()
{
    // This joins the sound thread, so nothing can still be writing to the file when it is closed
    // below.
    Audio::Uninitialize();
    const bool written = !m_File || m_File->Close();
    if (!written)
        Audio::Report("Vireo: the sound file was not written: " + m_File->GetCloseError());
    m_File.reset();
    m_Device.reset();
    m_OfflineClock.reset();
    return written;
}
}
