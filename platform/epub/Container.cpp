/*
 * Packs entries into a ZIP archive in memory with libzip and returns its bytes, or nothing when a
 * step fails. The entries' contents are not copied when added, so they must stay unchanged until
 * the archive is closed. Smart pointers free what a failed step leaves behind, and are released
 * where libzip takes over ownership.
 */
#include "platform/epub/Container.h"

#include <zip.h>

namespace EPub {
namespace {

using Source = std::unique_ptr<zip_source_t, decltype(&zip_source_free)>;

/// The archive reads the content when it is closed.
bool Add(zip_t* archive, char const* path, std::string_view content, zip_int32_t method)
{
    // The final zero tells libzip not to free the buffer, which still belongs to the caller.
    Source source(zip_source_buffer(archive, content.data(), content.size(), 0), zip_source_free);
    auto const index = source ? zip_file_add(archive, path, source.get(), ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0)
        return false;
    source.release(); // the archive's now
    return zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), method, 0) == 0;
}

std::optional<Kernel::Bytes> ReadAll(zip_source_t* source)
{
    zip_stat_t status;
    if (zip_source_stat(source, &status) != 0 || zip_source_open(source) != 0)
        return std::nullopt;
    Kernel::Bytes bytes(status.size);
    auto const count = zip_source_read(source, bytes.data(), bytes.size());
    zip_source_close(source);
    return count == std::ssize(bytes) ? std::optional(std::move(bytes)) : std::nullopt;
}

} // namespace

std::optional<Kernel::Bytes> MakeContainer(std::vector<ContainerEntry> const& entries)
{
    Source const memory(zip_source_buffer_create(nullptr, 0, 0, nullptr), zip_source_free);
    std::unique_ptr<zip_t, decltype(&zip_discard)> archive(
        memory ? zip_open_from_source(memory.get(), ZIP_TRUNCATE, nullptr) : nullptr, zip_discard);
    if (!archive)
        return std::nullopt;
    // Closing the archive drops its reference; without this extra one the source would be gone
    // before ReadAll.
    zip_source_keep(memory.get()); // the archive has taken one reference

    // EPUB requires this entry to be first and uncompressed, so it is added before the others.
    bool added = Add(archive.get(), "mimetype", "application/epub+zip", ZIP_CM_STORE);
    for (auto const& entry : entries)
        added = added && Add(archive.get(), entry.path.c_str(), entry.content, ZIP_CM_DEFLATE);
    // A failed zip_close leaves the archive open, and the deleter then discards it.
    if (!added || zip_close(archive.get()) != 0)
        return std::nullopt;
    archive.release(); // closing has freed it
    return ReadAll(memory.get());
}

} // namespace EPub
