#include "platform/MicroblogAccount.h"

#include <fstream>
#include <iterator>

namespace {
MicroblogAccount* g_installed = nullptr;
}

MicroblogAccount* MicroblogAccount::shared()
{
    static LocalMicroblogAccount standIn;
    return g_installed ? g_installed : &standIn;
}

void MicroblogAccount::setShared(MicroblogAccount* account)
{
    g_installed = account;
}

bool MicroblogAccount::readFile(const std::string& path, std::string& contents)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    contents.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}
