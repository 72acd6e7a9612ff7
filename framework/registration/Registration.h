#pragma once

#include "platform/document/CommandCoverage.h"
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

struct Announcement
{
    Announcement(Coverage coverage, std::type_info const& type, char const* name)
    {
        if (coverage == Announced)
            CommandCoverage::Instance().Register(type, name);
    }
};

} // namespace Registration

/// Inside the class's namespace: COMMAND("RnNs", 1, RenameNodesCommand, SelectionCommandBase, Announced);
#define COMMAND(uid, version, Class, Parent, coverage)                                                                 \
    Kernel::ClassProperties const Class::ms_ClassProperties(#Class, uid##_tag, &Class::CreateObject, version,          \
                                                            Parent::GetTypeClassProperties());                         \
    static ::Registration::Announcement const g_announce##Class(::Registration::coverage, typeid(Class), #Class)
