#include "platform/kernel/Archive.h"
#include "platform/kernel/Immortal.h"

#include "platform/kernel/ObjectTable.h"

#include <sys/mman.h>

#include <cstring>
#include <map>
#include <mutex>
#include <optional>

namespace Kernel {
namespace {

constexpr std::size_t HugePage = std::size_t{2} << 20;

/// Pages taken from the system for one chunk of a stream, and given back as soon as it has been copied.
class PageChunk
{
public:
    /// While a stream is small the last chunk, mostly empty yet resident, would cost much beside it.
    static constexpr std::size_t SmallSize = std::size_t{256} << 10;
    static constexpr std::size_t LargeSize = HugePage;

    explicit PageChunk(std::size_t size) : m_size(size)
    {
        if (size == SmallSize) {
            // Taken whole at once: a fault for each page would cost more than filling it.
            m_bytes = Map(size, MAP_POPULATE);
            return;
        }
        // A huge page needs an address that is a multiple of its size.
        auto* const mapped = Map(2 * size, 0);
        auto const start = (reinterpret_cast<std::uintptr_t>(mapped) + size - 1) & ~(size - 1);
        m_bytes = reinterpret_cast<std::uint8_t*>(start);
        if (auto const before = m_bytes - mapped)
            munmap(mapped, static_cast<std::size_t>(before));
        if (auto const after = mapped + 2 * size - (m_bytes + size))
            munmap(m_bytes + size, static_cast<std::size_t>(after));
        AdviseHugePages(m_bytes, size);
    }
    PageChunk(PageChunk&& other) noexcept
        : m_bytes(std::exchange(other.m_bytes, nullptr)), m_size(other.m_size), m_used(other.m_used)
    {}
    PageChunk& operator=(PageChunk&&) = delete;
    ~PageChunk()
    {
        if (m_bytes)
            munmap(m_bytes, m_size);
    }

    /// Takes as much as fits, and returns what is left.
    ByteSpan Append(ByteSpan bytes)
    {
        auto const taken = std::min(bytes.size(), m_size - m_used);
        std::memcpy(m_bytes + m_used, bytes.data(), taken);
        m_used += taken;
        return bytes.subspan(taken);
    }
    ByteSpan GetBytes() const { return {m_bytes, m_used}; }
    bool IsFull() const { return m_used == m_size; }

private:
    static std::uint8_t* Map(std::size_t size, int flags)
    {
        auto* const mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | flags, -1, 0);
        if (mapped == MAP_FAILED)
            throw std::bad_alloc();
        return static_cast<std::uint8_t*>(mapped);
    }

    std::uint8_t* m_bytes = nullptr;
    std::size_t m_size;
    std::size_t m_used = 0;
};

/// Gathers a stream and joins it once: a vector that doubles would copy a large document several times, and hold
/// twice its size while it does. A small stream stays in one vector; beyond that the chunks are pages of their own,
/// each given back once Join has copied it, so that the stream is never held twice over.
class MemoryStream : public OutStream
{
public:
    std::size_t Write(ByteSpan written) override
    {
        m_size += written.size();
        if (m_segments.empty() && m_first.size() + written.size() <= FirstSize) {
            m_first.insert(m_first.end(), written.begin(), written.end());
            return written.size();
        }
        for (auto rest = written; !rest.empty();) {
            if (m_segments.empty() || !m_segments.back().chunk || m_segments.back().chunk->IsFull())
                m_segments.push_back({PageChunk(m_size < LargeFrom ? PageChunk::SmallSize : PageChunk::LargeSize)});
            rest = m_segments.back().chunk->Append(rest);
        }
        return written.size();
    }

    /// A large record is joined from where it was made: a copy into chunks would only be copied again.
    bool Adopt(std::unique_ptr<std::uint8_t[]>& bytes, std::size_t size) override
    {
        if (size < LargeFrom)
            return false;
        m_segments.push_back({std::nullopt, std::move(bytes), size});
        m_size += size;
        return true;
    }

    Bytes Join() &&
    {
        if (m_segments.empty())
            return std::move(m_first);
        Bytes bytes;
        bytes.reserve(m_size);
        if (m_size >= LargeFrom)
            AdviseHugePages(bytes.data(), m_size);
        bytes.insert(bytes.end(), m_first.begin(), m_first.end());
        m_first = Bytes();
        for (auto& segment : m_segments) {
            auto const taken = std::move(segment);
            auto const joined = taken.chunk ? taken.chunk->GetBytes() : ByteSpan(taken.adopted.get(), taken.size);
            bytes.insert(bytes.end(), joined.begin(), joined.end());
        }
        return bytes;
    }

private:
    /// Small enough that the memory that it leaves to the allocator matters little.
    static constexpr std::size_t FirstSize = std::size_t{64} << 10;
    /// From here on a chunk that is mostly empty costs little beside the stream.
    static constexpr std::size_t LargeFrom = std::size_t{16} << 20;

    /// A chunk, or a record that the stream took over.
    struct Segment
    {
        std::optional<PageChunk> chunk;
        std::unique_ptr<std::uint8_t[]> adopted;
        std::size_t size = 0;
    };

    Bytes m_first;
    std::vector<Segment> m_segments;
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

void AdviseHugePages(void* start, std::size_t size)
{
    auto const first = (reinterpret_cast<std::uintptr_t>(start) + HugePage - 1) & ~(HugePage - 1);
    auto const end = (reinterpret_cast<std::uintptr_t>(start) + size) & ~(HugePage - 1);
    if (first < end)
        madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

void SaveArchive(Serialisable const& root, OutStream& stream, SaveOptions const& options)
{
    ObjectTableWriter(options).Write(root, stream);
}

Bytes SaveArchive(Serialisable const& root, SaveOptions const& options)
{
    MemoryStream stream;
    SaveArchive(root, stream, options);
    return std::move(stream).Join();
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
    static Immortal<ConsolidationPool> pool;
    return pool->Consolidate(object);
}

} // namespace Kernel
