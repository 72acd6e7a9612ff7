#include "platform/kernel/Stream.h"

#include <filesystem>

namespace Kernel {
namespace {

// The C library would stop at the NUL and open another file than the one named.
bool IsUsablePath(String const& path)
{
    return path.find('\0') == String::npos;
}

} // namespace

bool File::Open(String const& path)
{
    m_file.reset(IsUsablePath(path) ? std::fopen(path.c_str(), "wb") : nullptr);
    return IsOpen();
}

std::size_t File::Write(ByteSpan bytes)
{
    return m_file && !bytes.empty() ? std::fwrite(bytes.data(), 1, bytes.size(), m_file.get()) : 0;
}

bool File::Close()
{
    if (!m_file)
        return false;
    bool const written = !std::ferror(m_file.get());
    return std::fclose(m_file.release()) == 0 && written;
}

std::optional<Bytes> File::ReadAll(String const& path)
{
    std::error_code error;
    auto const size = std::filesystem::file_size(path, error);
    if (error || !IsUsablePath(path))
        return std::nullopt;
    std::unique_ptr<std::FILE, Closer> const file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return std::nullopt;
    Bytes bytes(size);
    if (size != 0 && std::fread(bytes.data(), 1, size, file.get()) != size)
        return std::nullopt;
    return bytes;
}

} // namespace Kernel
