/*
 * Runs one command of each class in the catalogue, saves the document with its history, and then
 * rewrites one object field at a time to name a record of another kind. SaveAfter gives the
 * stream, Fuzzing::ParseStream splits it into records, ForEachObjectField finds the fields, and
 * FindImpostors gives the records to name. Each altered stream is joined again and given to
 * Fuzzing::RunStoredDocument, which may refuse it but must not throw. Fields are addressed by the
 * order of their visit, so that order has to be the same for each copy of the records.
 */
#include "fuzz/EditableStream.h"
#include "fuzz/StoredCommands.h"
#include "fuzz/StoredDocuments.h"
#include "platform/document/DocumentCommand.h"
#include "platform/document/DocumentNode.h"
#include "platform/document/GroupNode.h"
#include "platform/document/RasterNode.h"
#include "platform/document/Selection.h"
#include "platform/document/SpreadNode.h"
#include "platform/document/Storage.h"
#include "platform/document/TextNode.h"
#include "platform/kernel/Trace.h"
#include "tests/support/CommandCatalogue.h"

#include <gtest/gtest.h>

namespace {

using Fuzzing::Field;
using Fuzzing::Record;
using Fuzzing::Records;
using Kernel::Bytes;
using Kernel::PropType;

#ifdef __SANITIZE_ADDRESS__
// The forgery count runs on from class to class, so the sample does not start afresh with each.
// With five impostors, the 23rd forgery is the third impostor in the field at index 4.
constexpr std::size_t ForgeryInterval = 23; // each run is many times as slow
#else
constexpr std::size_t ForgeryInterval = 1;
#endif

/// The objects that a forged field names instead: one of each kind that a command is likely not to expect.
std::vector<std::uint32_t> FindImpostors(Records const& records)
{
    std::vector<Kernel::ClassUID> const kinds{
        SpreadNode::GetTypeClassProperties()->GetClassUID(), DocumentNode::GetTypeClassProperties()->GetClassUID(),
        GroupNode::GetTypeClassProperties()->GetClassUID(), FrameTextNode::GetTypeClassProperties()->GetClassUID(),
        RasterNode::GetTypeClassProperties()->GetClassUID()};
    std::vector<std::uint32_t> impostors;
    for (auto const kind : kinds) {
        // Takes the first record of exactly this class; a kind that the stream lacks is left out.
        // The result is a position in the stream, counted from zero.
        if (auto const found = std::ranges::find(records, kind, &Record::type); found != records.end())
            impostors.push_back(static_cast<std::uint32_t>(found - records.begin()));
    }
    return impostors;
}

/// Commands and what they keep their selections in.
bool IsForged(Kernel::ClassUID type)
{
    auto const* const properties = Kernel::ClassProperties::Find(type);
    // An object is made only to ask which interfaces it has, as the class identifier alone does
    // not tell.
    auto const object = properties ? properties->CreateObject() : nullptr;
    return CachedInterfaceCast<DocumentCommand>(object) || CachedInterfaceCast<Selection>(object);
}

/// Every object field of every command in the stream, in every nested class, each named by a visitor.
void ForEachObjectField(Records& records, std::function<void(Record&, Field&)> const& visit)
{
    for (auto& record : records) {
        if (record.existing || !IsForged(record.type))
            continue;
        for (auto* const fields : Fuzzing::FindFieldLists(record.fields)) {
            for (auto& field : *fields) {
                auto const element =
                    static_cast<PropType>(static_cast<int>(field.type) & ~static_cast<int>(PropType::Array));
                // Clearing the Array bit lets lists of objects count as well. The size check is
                // what allows the visitor to write the last four bytes: an empty list has none.
                if ((element == PropType::Object || element == PropType::Reference) && field.content.size() >= 4)
                    visit(record, field);
            }
        }
    }
}

/// The saved document after one command of the class, with the history that holds it.
Bytes SaveAfter(Testing::CommandMaker const& maker, Testing::Random& random)
{
    auto const controller = Fuzzing::OpenMixedDocument();
    auto const command = maker.Make(*controller, random);
    // An empty result stands for a class that has nothing to forge here, because no command was
    // made or the queue did not keep it.
    if (!command || controller->GetQueue().Execute(command) != CommandQueue::Outcome::Stacked)
        return {};
    return SaveDocumentAndHistory(*controller);
}

TEST(HostileDocuments, ForgedObjectFieldsOfEveryClassLeaveTheStructureWhole)
{
    Kernel::TraceSession const quiet([](std::string_view) {});
    Testing::CatalogueBackendSession const backend;
    Testing::Random random;
    std::size_t forgeries = 0;
    std::size_t opened = 0;
    for (auto const& maker : Testing::GetCommandCatalogue()) {
        auto const saved = SaveAfter(maker, random);
        if (saved.empty())
            continue;
        auto const original = Fuzzing::ParseStream(saved);
        auto const impostors = FindImpostors(original);
        std::size_t fieldCount = 0;
        // Counting changes nothing, but the visitor takes records that can be changed, so a copy
        // is walked.
        Records counting = original;
        ForEachObjectField(counting, [&](Record&, Field&) { ++fieldCount; });
        for (std::size_t index = 0; index < fieldCount; ++index) {
            for (auto const impostor : impostors) {
                if (++forgeries % ForgeryInterval != 0)
                    continue;
                // A fresh copy each time, so that every stream holds a single forged field.
                Records records = original;
                std::size_t visited = 0;
                ForEachObjectField(records, [&](Record& record, Field& field) {
                    // The count has to rise for each field, also for those passed over, or the
                    // index would never be reached.
                    if (visited++ != index)
                        return;
                    std::uint32_t value = impostor + 1;
                    if ((static_cast<int>(field.type) & ~static_cast<int>(PropType::Array)) ==
                        static_cast<int>(PropType::Object)) {
                        // An owned object is named by its place in the record's own list, counted
                        // from one, so the impostor is added there first. A reference is the
                        // stream position plus one: record 4 is written as 5.
                        record.owned.push_back(impostor);
                        value = static_cast<std::uint32_t>(record.owned.size());
                    }
                    // Overwrites the last four bytes, which in a list is the last element; the
                    // length stays the same.
                    std::memcpy(field.content.data() + field.content.size() - sizeof value, &value, sizeof value);
                });
                try {
                    opened += Fuzzing::RunStoredDocument(Fuzzing::JoinStream(records));
                } catch (std::exception const& failure) {
                    // Records the failure and goes on, so one run reports every forgery that
                    // throws.
                    ADD_FAILURE() << maker.type->GetName() << ", object field " << index << " forged as record "
                                  << impostor << ": " << failure.what();
                }
            }
        }
    }
    // The division gives the number of streams that were run: 460 forgeries at an interval of 23
    // are 20 runs, of which at least 11 must open.
    EXPECT_GT(opened, forgeries / ForgeryInterval / 2) << "forgeries that are refused whole test nothing";
}

} // namespace
