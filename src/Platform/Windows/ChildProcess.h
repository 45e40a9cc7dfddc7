#pragma once

// A child process started from an argument vector (never through a shell),
// polled without blocking and reaped. Descriptors of the parent other than
// standard input, output and error are closed in the child.

#include <sys/types.h>

#include <string>
#include <vector>

namespace Vireo::Windows
{
// What the platform's exit-code query answers while a process runs.
constexpr int k_StillActive = 259;

class ChildProcess
{
public:
    enum class State
    {
        NotStarted,
        Running,
        Exited,     // ExitCode holds the status
        Signalled,  // ended by the signal in Signal
    };

    ChildProcess() = default;
    // A child still running is killed and reaped, so none is left behind.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts argv[0] (searched in PATH when it has no '/') with argv. The
    // environment is the parent's with each "NAME=value" of `environment` set
    // over it. False (reason in GetError) when it cannot be started or one runs.
    bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& environment = {});
    // Looks once (WNOHANG) and reaps the child when it has ended.
    State Poll();
    // Sends a signal to a running child; false when none runs.
    bool Kill(int signal);

    State GetState() const { return m_State; }
    bool IsRunning() const { return m_State == State::Running; }
    // Exit status; k_StillActive while running, -1 after a signal or before a start.
    int GetExitCode() const;
    int GetSignal() const { return m_Signal; }
    // An ended child counts as successful only with exit status 0.
    bool Succeeded() const { return m_State == State::Exited && m_ExitCode == 0; }
    pid_t GetProcessId() const { return m_Pid; }
    const std::string& GetError() const { return m_Error; }

private:
    pid_t m_Pid = -1;
    State m_State = State::NotStarted;
    int m_ExitCode = -1;
    int m_Signal = 0;
    std::string m_Error;
};
}
