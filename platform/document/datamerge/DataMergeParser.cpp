#include "platform/document/datamerge/DataMergeParser.h"

#include "platform/kernel/Properties.h"

#include <csv.h>

#include <algorithm>

CORVANE_REGISTER(DataMergeCsvParser, "@MPc"_tag);

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

/// Builds a table from the parser's callbacks: the first row names the fields, the others go straight into the table.
struct TableBuilder
{
    static void EndField(void* text, std::size_t size, void* builder)
    {
        auto& self = *static_cast<TableBuilder*>(builder);
        std::string_view const value(static_cast<char const*>(text), size);
        if (self.table)
            self.table->AddValue(value);
        else
            self.fieldIds.emplace_back(value);
    }

    static void EndRow(int /*terminator*/, void* builder)
    {
        auto& self = *static_cast<TableBuilder*>(builder);
        if (self.table) {
            self.table->EndRecord();
            return;
        }
        self.table.emplace(std::move(self.fieldIds));
        self.table->Reserve(self.room.textBytes, self.room.values, self.room.records);
    }

    /// No more than the data can hold: every value but the last ends at a delimiter or a line end, and no value is
    /// longer than its bytes between them.
    struct Room
    {
        std::size_t textBytes = 0;
        std::size_t values = 0;
        std::size_t records = 0;
    };

    static Room Measure(std::string_view data, char delimiter)
    {
        auto const lineEnds = static_cast<std::size_t>(std::ranges::count(data, '\n'));
        auto const separators = lineEnds + static_cast<std::size_t>(std::ranges::count(data, delimiter));
        return {data.size() - std::min(separators, data.size()), separators + 1, lineEnds + 1};
    }

    Room room;
    std::vector<Kernel::String> fieldIds;
    std::optional<DataMergeTable> table; ///< From the first row on.
};

} // namespace

std::optional<DataMergeTable> DataMergeCsvParser::Parse(std::string_view data) const
{
    if (data.starts_with(ByteOrderMark))
        data.remove_prefix(ByteOrderMark.size());
    if (data.empty())
        return DataMergeTable();

    csv_parser parser{};
    csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI);
    std::unique_ptr<csv_parser, decltype(&csv_free)> const release(&parser, csv_free);
    csv_set_delim(&parser, static_cast<unsigned char>(m_delimiter));

    TableBuilder builder{.room = TableBuilder::Measure(data, m_delimiter)};
    csv_parse(&parser, data.data(), data.size(), TableBuilder::EndField, TableBuilder::EndRow, &builder);
    if (csv_error(&parser) != CSV_SUCCESS ||
        csv_fini(&parser, TableBuilder::EndField, TableBuilder::EndRow, &builder) != CSV_SUCCESS)
        return std::nullopt;
    return std::move(builder.table).value_or(DataMergeTable());
}

void DataMergeCsvParser::Save(Kernel::OutSerialiser& out) const
{
    out.SaveType("Dlim"_tag, m_delimiter);
}

bool DataMergeCsvParser::Load(Kernel::InSerialiser const& in, Kernel::FileStore&, unsigned short)
{
    in.LoadType("Dlim"_tag, m_delimiter);
    return true;
}
