#pragma once

#include "fuzz/EditableStream.h"

#include <map>
#include <random>

namespace Fuzzing {

/// What the streams hold. A stored command comes after a preamble and names objects of the mixed document; a saved
/// document stands alone.
enum class StreamKind
{
    Command = 0,
    Document = 1,
};

/// Changes a stored command or document field by field and object by object, so that the result gets past the framing.
class StreamMutator
{
public:
    /// Takes objects to swap in from the mixed document, from the seeds and from every registered class.
    explicit StreamMutator(std::vector<Kernel::Bytes> const& seeds, StreamKind kind = StreamKind::Command);

    /// Makes a few changes, which depend only on the arguments.
    Kernel::Bytes Mutate(Kernel::ByteSpan stream, unsigned seed);

private:
    /// An object of one of m_streams.
    struct Donor
    {
        std::size_t stream;
        std::uint32_t position;
    };

    Records Parse(Kernel::ByteSpan stream) const;
    void AddDonors(Kernel::ByteSpan stream);

    void ChainWithSeed(Records& records);
    void ChangeOnce(Records& records);
    void ChangeFields(Records& records, std::size_t position);
    void ChangeValue(Field& field, Record const& record, std::size_t recordCount);
    void ChangeLength(Field& field);
    void AddField(Records& records, std::size_t position);
    std::uint32_t ChooseObject(Records& records, Kernel::ClassUID similar);
    template <class T>
    void Overwrite(Kernel::Bytes& content, std::vector<T> const& extremes);

    std::uint32_t Below(std::size_t count) { return static_cast<std::uint32_t>(m_random() % count); }
    bool OneIn(std::size_t count) { return Below(count) == 0; }
    auto& OneOf(auto&& items) { return *std::next(items.begin(), Below(items.size())); }

    std::vector<Records> m_streams;
    std::vector<std::size_t> m_commands; ///< The streams that are seeds.
    std::map<Kernel::ClassUID, std::vector<Donor>> m_donors;
    Records m_existing;
    std::minstd_rand m_random;
};

} // namespace Fuzzing
