/*
 * Records sound commands and messages through two process-wide hooks. The static callbacks find
 * their recorder through an atomic pointer that Install sets, then append under that recorder's
 * mutex, stamped with the frame last given to SetFrame. The getters copy the lists out under the
 * same mutex, so a caller can walk its copy while recording goes on.
 */
#include "PostRecorder.h"

#include "Audio/Audio.h"

namespace Vireo::Test
{
namespace
{
std::atomic<PostRecorder*> g_Installed = nullptr;
}

PostRecorder::~PostRecorder()
{
    Remove();
}

void PostRecorder::Install()
{
    // Set before the hooks, so the first callback already finds its recorder.
    g_Installed = this;
    Audio::SetCommandHook(&PostRecorder::i_OnCommand);
    Audio::SetMessageHook(&PostRecorder::i_OnMessage);
}

void PostRecorder::Remove()
{
    // A later Install by another recorder took the hooks over; they must stay with it.
    if (g_Installed != this)
        return;
    Audio::SetCommandHook(nullptr);
    Audio::SetMessageHook(nullptr);
    g_Installed = nullptr;
}

std::vector<PostRecorder::Command> PostRecorder::GetCommands() const
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Commands;
}

std::vector<PostRecorder::Command> PostRecorder::GetCommands(AudioCommand::Kind kind) const
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    std::vector<Command> found;
    for (const Command& command : m_Commands)
        if (command.Call.Type == kind)
            found.push_back(command);
    return found;
}

std::vector<PostRecorder::Message> PostRecorder::GetMessages() const
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Messages;
}

bool PostRecorder::HasMessage(const std::string& text) const
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    for (const Message& message : m_Messages)
        if (message.Text.find(text) != std::string::npos)
            return true;
    return false;
}

void PostRecorder::Clear()
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    m_Commands.clear();
    m_Messages.clear();
}

void PostRecorder::i_OnCommand(const AudioCommand& command)
{
    // Loaded once, so the null test and the uses below see the same pointer.
    PostRecorder* recorder = g_Installed;
    if (recorder == nullptr)
        return;
    const std::lock_guard<std::mutex> lock(recorder->m_Mutex);
    recorder->m_Commands.push_back({recorder->m_Frame, command});
}

void PostRecorder::i_OnMessage(const char* message)
{
    PostRecorder* recorder = g_Installed;
    // A std::string cannot be built from a null pointer.
    if (recorder == nullptr || message == nullptr)
        return;
    const std::lock_guard<std::mutex> lock(recorder->m_Mutex);
    recorder->m_Messages.push_back({recorder->m_Frame, message});
}
}
