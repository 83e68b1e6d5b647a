/*
 * Runs the game through the shell in folder with a dummy video driver and this program's own leak
 * suppressions, returning its exit code and combined output. Suppressions and output both pass
 * through files in a temporary folder removed on return.
 */
#include "KsGameRun.h"

#include "KsTempDir.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

extern "C" const char* __lsan_default_suppressions();

KsGameRun ksRunGame(const std::string& program, const std::string& arguments, const std::string& folder)
{
    KsTempDir work;
    const std::string suppressions = work.file("lsan.supp");
    const std::string log = work.file("output.txt");
    std::ofstream(suppressions) << __lsan_default_suppressions();
    // Folder and program are single-quoted; arguments are not, so the shell splits them.
    const std::string command = "cd '" + folder + "' && SDL_VIDEODRIVER=dummy LSAN_OPTIONS=suppressions='" +
                                suppressions + "' '" + program + "' " + arguments + " >'" + log + "' 2>&1";
    KsGameRun run;
    const int status = std::system(command.c_str());
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(log, std::ios::binary);
    run.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return run;
}
