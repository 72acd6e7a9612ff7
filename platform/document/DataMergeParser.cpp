/*
 * Turns CSV text into a data merge table with libcsv, which hands each field and each row end to a
 * callback. The callbacks gather fields into a row and rows into a table. The delimiter is the one
 * setting, and it is saved and loaded with the parser.
 */
#include "platform/document/DataMergeParser.h"

#include "platform/kernel/Properties.h"

#include <csv.h>

CORVANE_REGISTER(DataMergeCsvParser, "@MPc"_tag);

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

/// Builds a table from the parser's callbacks.
struct TableBuilder
{
    static void EndField(void* text, std::size_t size, void* builder)
    {
        // libcsv does not end the text with a null here, so the size alone marks where it stops.
        static_cast<TableBuilder*>(builder)->row.emplace_back(std::string_view(static_cast<char const*>(text), size));
    }

    static void EndRow(int /*terminator*/, void* builder)
    {
        auto& self = *static_cast<TableBuilder*>(builder);
        // The first row to end names the fields: "a,b" and then "1,2" give the fields a and b and
        // one record.
        if (self.table)
            self.table->AddRecord(self.row);
        else
            self.table.emplace(self.row);
        self.row.clear();
    }

    std::vector<Kernel::String> row;
    std::optional<DataMergeTable> table; ///< From the first row on.
};

} // namespace

std::optional<DataMergeTable> DataMergeCsvParser::Parse(std::string_view data) const
{
    if (data.starts_with(ByteOrderMark))
        data.remove_prefix(ByteOrderMark.size());
    // Text that holds nothing but the mark counts as empty data, not as malformed.
    if (data.empty())
        return DataMergeTable();

    csv_parser parser{};
    csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI);
    // csv_free releases the parser's inner buffer but not the struct, which is on the stack. The
    // guard covers both returns below.
    std::unique_ptr<csv_parser, decltype(&csv_free)> const release(&parser, csv_free);
    csv_set_delim(&parser, static_cast<unsigned char>(m_delimiter));

    TableBuilder builder;
    csv_parse(&parser, data.data(), data.size(), TableBuilder::EndField, TableBuilder::EndRow, &builder);
    // csv_fini also ends a last row that has no line break, so it must run before the table is
    // taken. In strict mode a quote left open at the end fails here.
    if (csv_error(&parser) != CSV_SUCCESS ||
        csv_fini(&parser, TableBuilder::EndField, TableBuilder::EndRow, &builder) != CSV_SUCCESS)
        return std::nullopt;
    // Blank lines end no row, so data made only of them gives an empty table.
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
