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

std::optional<std::uintmax_t> File::GetSize(String const& path)
{
    std::error_code error;
    if (!IsUsablePath(path) || !std::filesystem::is_regular_file(path, error))
        return std::nullopt;
    auto const size = std::filesystem::file_size(path, error);
    return error ? std::nullopt : std::optional(size);
}

std::optional<Bytes> File::ReadAll(String const& path, std::uintmax_t maxBytes)
{
    auto const size = GetSize(path);
    if (!size || *size > maxBytes || *size > Bytes().max_size())
        return std::nullopt;
    std::unique_ptr<std::FILE, Closer> const file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return std::nullopt;
    Bytes bytes(*size);
    if (*size != 0 && std::fread(bytes.data(), 1, *size, file.get()) != *size)
        return std::nullopt;
    return bytes;
}

} // namespace Kernel
