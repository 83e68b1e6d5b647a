#include "KsChildProcess.h"

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

KsChildProcess::KsChildProcess(const std::string& program, const std::vector<std::string>& args)
{
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : all)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    m_output = pipeEnds[0];
}

KsChildProcess::~KsChildProcess()
{
    if (m_pid > 0 && !m_reaped) {
        kill(m_pid, SIGKILL);
        wait();
    }
    if (m_output >= 0)
        close(m_output);
}

std::string KsChildProcess::readLine()
{
    std::string line;
    char c;
    while (m_output >= 0 && read(m_output, &c, 1) == 1 && c != '\n')
        line.push_back(c);
    return line;
}

std::string KsChildProcess::readRest()
{
    std::string rest;
    char chunk[4096];
    ssize_t got = 0;
    while (m_output >= 0 && (got = read(m_output, chunk, sizeof chunk)) > 0)
        rest.append(chunk, static_cast<size_t>(got));
    return rest;
}

int KsChildProcess::readListeningPort()
{
    const std::string line = readLine();
    const std::string prefix = "listening on ";
    const size_t colon = line.rfind(':');
    if (line.compare(0, prefix.size(), prefix) != 0 || colon == std::string::npos)
        return -1;
    return std::stoi(line.substr(colon + 1));
}

int KsChildProcess::terminate()
{
    if (m_pid > 0 && !m_reaped)
        kill(m_pid, SIGTERM);
    return wait();
}

int KsChildProcess::wait()
{
    if (m_pid <= 0 || m_reaped)
        return -1;
    int status = 0;
    const bool ended = waitpid(m_pid, &status, 0) == m_pid;
    m_reaped = true;
    return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
