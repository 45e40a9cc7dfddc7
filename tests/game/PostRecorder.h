#pragma once

#include "Audio/AudioCommand.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace Vireo::Test
{
// Keeps every command the game hands the sound engine (posts, registrations,
// listener and object placements, commits, ...) and every message the sound
// engine reports, each with the frame it came in, in call order. Frame 0 is
// start-up; between frames the last frame run. One recorder is installed
// at a time (the hooks are process-wide).
class PostRecorder
{
public:
    struct Command
    {
        unsigned Frame = 0;
        AudioCommand Call;
    };
    struct Message
    {
        unsigned Frame = 0;
        std::string Text;
    };

    PostRecorder() = default;
    PostRecorder(const PostRecorder&) = delete;
    PostRecorder& operator=(const PostRecorder&) = delete;
    ~PostRecorder();

    // Sets both sound-engine hooks to this recorder.
    void Install();
    // Clears the hooks if they are this recorder's.
    void Remove();

    // Copies: the sound thread may add to the lists meanwhile.
    std::vector<Command> GetCommands() const;
    // The commands of one kind, in call order.
    std::vector<Command> GetCommands(AudioCommand::Kind kind) const;
    std::vector<Command> GetPosts() const { return GetCommands(AudioCommand::ack_Post); }
    std::vector<Message> GetMessages() const;
    // Whether some message contains the text.
    bool HasMessage(const std::string& text) const;
    void Clear();

    void SetFrame(unsigned frame) { m_Frame = frame; }

private:
    static void i_OnCommand(const AudioCommand& command);
    static void i_OnMessage(const char* message);

    mutable std::mutex m_Mutex;
    std::atomic<unsigned> m_Frame = 0;
    std::vector<Command> m_Commands;
    std::vector<Message> m_Messages;
};
}
