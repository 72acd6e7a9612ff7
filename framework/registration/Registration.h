#pragma once

#include "platform/document/history/CommandCoverage.h"
#include "platform/kernel/Serialisable.h"

#include <typeinfo>

// The row that registers a storable command class. Announced classes are also named to CommandCoverage, under which
// the application counts what its users run; Silent ones are not.

namespace Registration {

enum Coverage
{
    Silent,
    Announced,
};

/// The parent of a class that registers without one.
struct NoParent
{
    static Kernel::ClassProperties const* GetTypeClassProperties() { return nullptr; }
};

/// The rows that have registered their class so far.
inline std::size_t g_registeredRows = 0;

struct Announcement
{
    Announcement(Coverage coverage, std::type_info const& type, char const* name)
    {
        ++g_registeredRows;
        if (coverage == Announced)
            CommandCoverage::Instance().Register(type, name);
    }
};

/// The number of command classes that the library registered as it was loaded. Every program and library that links
/// Corvane::Commands calls it before main (cmake/CommandClasses.cpp): otherwise a program that calls nothing of the
/// command library, as one that only opens documents, would lose it to the linker, and with it the classes that its
/// saved histories name.
CORVANE_API std::size_t CountCommandClasses();

} // namespace Registration

/// Inside the class's namespace: COMMAND("xRnN", 1, RenameNodesExampleCommand, SelectionCommandBase, Announced);
#define COMMAND(uid, version, Class, Parent, coverage)                                                                 \
    Kernel::ClassProperties const Class::ms_ClassProperties(#Class, uid##_tag, &Class::CreateObject, version,          \
                                                            Parent::GetTypeClassProperties());                         \
    static ::Registration::Announcement const g_announce##Class(::Registration::coverage, typeid(Class), #Class)
