#include "platform/kernel/Archive.h"

#include "platform/kernel/ObjectTable.h"

#include <mutex>

namespace Kernel {
namespace {

/// Gathers chunks and joins them once: a vector that doubles would copy a large document several times.
class MemoryStream : public OutStream
{
public:
    std::size_t Write(ByteSpan written) override
    {
        constexpr std::size_t chunkSize = 1 << 16;
        if (m_chunks.back().size() >= chunkSize)
            m_chunks.emplace_back().reserve(2 * chunkSize);
        m_chunks.back().insert(m_chunks.back().end(), written.begin(), written.end());
        m_size += written.size();
        return written.size();
    }

    Bytes Join() const
    {
        Bytes bytes;
        bytes.reserve(m_size);
        for (auto const& chunk : m_chunks)
            bytes.insert(bytes.end(), chunk.begin(), chunk.end());
        return bytes;
    }

private:
    std::vector<Bytes> m_chunks = std::vector<Bytes>(1);
    std::size_t m_size = 0;
};

/// The shared objects in use, found by their saved form.
class ConsolidationPool
{
public:
    Counted<Serialisable const> Consolidate(Serialisable const& object)
    {
        auto savedForm = SaveArchive(object);
        std::lock_guard const lock(m_mutex);
        DropExpired();
        auto& entry = m_objects[std::move(savedForm)];
        if (auto shared = entry.Lock())
            return shared;
        entry = Counted<Serialisable const>(&object);
        return &object;
    }

private:
    // Only when the pool has doubled, so that the cost per call stays constant.
    void DropExpired()
    {
        if (m_objects.size() <= 2 * m_sizeAfterDrop)
            return;
        std::erase_if(m_objects, [](auto const& entry) { return !entry.second.Lock(); });
        m_sizeAfterDrop = m_objects.size();
    }

    std::mutex m_mutex;
    std::map<Bytes, Weak<Serialisable const>> m_objects;
    std::size_t m_sizeAfterDrop = 0;
};

} // namespace

void SaveArchive(Serialisable const& root, OutStream& stream, SaveOptions const& options)
{
    ObjectTableWriter(options).Write(root, stream);
}

Bytes SaveArchive(Serialisable const& root, SaveOptions const& options)
{
    MemoryStream stream;
    SaveArchive(root, stream, options);
    return stream.Join();
}

ObjectList EnumerateObjects(Serialisable const& root)
{
    DiscardingStream unused;
    ObjectTableWriter table({.mode = SaveMode::Partial});
    table.Write(root, unused);
    return table.GetObjects();
}

ObjectList LoadArchive(Bytes bytes, std::span<Counted<Serialisable> const> existing)
{
    return ObjectTableReader(std::move(bytes), existing).Read();
}

Counted<Serialisable const> FindConsolidatedObject(Serialisable const& object)
{
    static ConsolidationPool pool;
    return pool.Consolidate(object);
}

} // namespace Kernel
