#include "KsTempDir.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

struct Child {
    pid_t pid = -1;
    int output = -1;  // read end of the child's standard output
};

Child spawnServer(std::vector<std::string> args)
{
    args.insert(args.begin(), GAMESERVER_EXECUTABLE);
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    Child child;
    if (posix_spawn(&child.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        child.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    child.output = pipeEnds[0];
    return child;
}

std::string firstLine(int fd)
{
    std::string line;
    char c;
    while (read(fd, &c, 1) == 1 && c != '\n')
        line.push_back(c);
    return line;
}

int exitCode(pid_t pid)
{
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

TEST(GameServerExecutableTest, ServesOnLoopbackUntilTerminated)
{
    KsTempDir folder;
    const Child child = spawnServer({"--listen", "127.0.0.1:0", "--db", folder.file("game.db"),
                                     "--rit", "30", "--network-api", "http://127.0.0.1:9"});
    ASSERT_GT(child.pid, 0);
    const std::string line = firstLine(child.output);
    const std::string prefix = "listening on 127.0.0.1:";
    ASSERT_EQ(line.compare(0, prefix.size(), prefix), 0) << line;

    httplib::Client client("127.0.0.1", std::stoi(line.substr(prefix.size())));
    const std::string token(32, 'e');
    const auto reply = client.Get("/v1/do.php?ac=getfuidsstatus&token=" + token + "&t=1");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->body, R"({"error_code":2})");
    // One access line per request, without the token.
    const std::string access = firstLine(child.output);
    EXPECT_NE(access.find("127.0.0.1 GET /v1/do.php?ac=getfuidsstatus&token=*&t=1 200 in=0B out=16B "),
              std::string::npos)
        << access;
    EXPECT_EQ(access.find(token), std::string::npos) << access;
    close(child.output);

    kill(child.pid, SIGTERM);
    EXPECT_EQ(exitCode(child.pid), 0);
}

TEST(GameServerExecutableTest, HelpOrBadCommandLineOrDatabase)
{
    KsTempDir folder;
    Child child = spawnServer({"--help"});
    ASSERT_GT(child.pid, 0);
    EXPECT_EQ(firstLine(child.output).rfind("usage: vantorel-gameserver", 0), 0u);
    close(child.output);
    EXPECT_EQ(exitCode(child.pid), 0);

    child = spawnServer({"--listen", "127.0.0.1"});
    ASSERT_GT(child.pid, 0);
    close(child.output);
    EXPECT_EQ(exitCode(child.pid), 2);

    child = spawnServer({"--listen", "127.0.0.1:0", "--db", folder.file("no/such/folder/game.db")});
    ASSERT_GT(child.pid, 0);
    close(child.output);
    EXPECT_EQ(exitCode(child.pid), 1);
}

}  // namespace
