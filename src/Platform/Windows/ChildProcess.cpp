/*
 * Spawns a program with posix_spawn and tracks it through a small state machine. Start enters
 * Running and resets the previous result; Poll is what leaves Running and records how the child
 * ended. The exit code, the signal and the destructor's cleanup depend on that state, so a
 * finished child still counts as running until the next Poll.
 */
#include "Windows/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace Vireo::Windows
{
namespace
{
// "PATH=/bin" gives "PATH"; text without '=' comes back whole, because find then yields npos.
std::string NameOf(const std::string& assignment)
{
    return assignment.substr(0, assignment.find('='));
}
}

ChildProcess::~ChildProcess()
{
    if (m_State == State::Running)
    {
        // SIGKILL cannot be caught or ignored, so the blocking wait below ends; it is repeated
        // when a signal handler interrupts it.
        kill(m_Pid, SIGKILL);
        int status = 0;
        while (waitpid(m_Pid, &status, 0) < 0 && errno == EINTR)
        {
        }
    }
}

bool ChildProcess::Start(const std::vector<std::string>& argv, const std::vector<std::string>& environment)
{
    if (m_State == State::Running)
    {
        m_Error = "a process is still running";
        return false;
    }
    if (argv.empty() || argv[0].empty())
    {
        m_Error = "no program to start";
        return false;
    }
    // The array borrows the strings of argv, which outlive the spawn call, and must end with a
    // null pointer.
    std::vector<char*> arguments;
    for (const std::string& argument : argv)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);

    // Overridden names are dropped from the parent's list first, so no name appears with both
    // values: HOME=/h and PATH=/bin with "PATH=/x" give HOME=/h, PATH=/x. Entries without '=' are
    // ignored.
    std::vector<std::string> overridden;
    for (const std::string& assignment : environment)
        if (assignment.find('=') != std::string::npos)
            overridden.push_back(NameOf(assignment));
    std::vector<char*> variables;
    for (char** entry = environ; entry && *entry; ++entry)
    {
        const std::string name = NameOf(*entry);
        bool replaced = false;
        for (const std::string& other : overridden)
            replaced = replaced || other == name;
        if (!replaced)
            variables.push_back(*entry);
    }
    for (const std::string& assignment : environment)
        if (assignment.find('=') != std::string::npos)
            variables.push_back(const_cast<char*>(assignment.c_str()));
    variables.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Nothing of the parent but the standard streams reaches the child.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t pid = -1;
    const int result = argv[0].find('/') == std::string::npos
                           ? posix_spawnp(&pid, arguments[0], &actions, nullptr, arguments.data(), variables.data())
                           : posix_spawn(&pid, arguments[0], &actions, nullptr, arguments.data(), variables.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself, so errno is not consulted. A failed start
    // leaves the state and result of an earlier child as they were.
    if (result != 0)
    {
        m_Error = "cannot start '" + argv[0] + "': " + std::strerror(result);
        return false;
    }
    m_Pid = pid;
    m_State = State::Running;
    m_ExitCode = -1;
    m_Signal = 0;
    m_Error.clear();
    return true;
}

ChildProcess::State ChildProcess::Poll()
{
    if (m_State != State::Running)
        return m_State;
    int status = 0;
    pid_t result;
    do
        result = waitpid(m_Pid, &status, WNOHANG);
    while (result < 0 && errno == EINTR);
    // Zero means that the child exists but has not ended yet.
    if (result == 0)
        return m_State;
    if (result < 0)
    {
        // Someone else reaped it; its status is lost, which counts as a failure.
        m_Error = std::string("cannot wait for the process: ") + std::strerror(errno);
        m_State = State::Signalled;
        m_Signal = 0;
        return m_State;
    }
    if (WIFEXITED(status))
    {
        m_State = State::Exited;
        m_ExitCode = WEXITSTATUS(status);
    }
    else
    {
        m_State = State::Signalled;
        m_Signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }
    return m_State;
}

bool ChildProcess::Kill(int signal)
{
    // A reaped process id may be reused by the system, so the state is checked before signalling.
    // The state changes only when Poll sees the end.
    return m_State == State::Running && kill(m_Pid, signal) == 0;
}

int ChildProcess::GetExitCode() const
{
    if (m_State == State::Running)
        return k_StillActive;
    return m_State == State::Exited ? m_ExitCode : -1;
}
}
