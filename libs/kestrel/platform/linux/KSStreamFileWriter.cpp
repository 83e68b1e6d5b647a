/*
 * Encodes into an open_memstream buffer and then hands the finished bytes to the shared file
 * system's replaceFile, so a failed encode never touches the target file.
 */
#include "platform/linux/KSStreamFileWriter.h"

#include "support/KSFileSystem.h"

#include <cstdlib>

namespace kestrel {

bool KSStreamFileWriter::replace(const std::string& path, const std::function<bool(FILE*)>& encode)
{
    char* bytes = nullptr;
    size_t size = 0;
    FILE* stream = open_memstream(&bytes, &size);
    if (!stream)
        return false;
    bool ok = encode(stream);
    // The stream is closed before bytes and size are used, because open_memstream updates them
    // only on a flush or close.
    ok = std::fclose(stream) == 0 && ok;
    ok = ok && KSFileSystem::shared()->replaceFile(path, bytes, size);
    // The buffer belongs to this function whatever the outcome, so it is freed on every path.
    std::free(bytes);
    return ok;
}

} // namespace kestrel
