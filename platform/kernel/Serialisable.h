#pragma once

#include "platform/kernel/Counted.h"
#include "platform/kernel/Tag.h"

#include <vector>

namespace Kernel {

class ClassProperties;
class FileStore;
class InSerialiser;
class OutSerialiser;

/// An object that is saved as tagged fields and keeps its identity: however often a stream refers to it, it is
/// written once and read back as one object.
class CORVANE_API Serialisable : public virtual Countable
{
public:
    virtual void Save(OutSerialiser& out) const = 0;

    /// Called on a new object, after every object that it owns has been loaded. False refuses the whole stream.
    virtual bool Load(InSerialiser const& in, FileStore& store, unsigned short version) = 0;

    /// True for an object that does its work again for each owner, as a command does. Shared on level after level, a
    /// few of those would stand for years of work, so the reader limits how far they may be shared.
    virtual bool RunsForEachOwner() const { return false; }
    /// Tells such an object, once it is loaded, how many levels of them the stream held in it, itself included.
    virtual void SetLevelsRead(int /*levels*/) {}

    /// Null for a class that cannot be stored.
    virtual ClassProperties const* GetObjectClassProperties() const = 0;
};

/// A class's record in the registry through which streams create objects.
class CORVANE_API ClassProperties
{
public:
    using Factory = Counted<Serialisable> (*)();

    enum class Sharing
    {
        Identity,
        /// For immutable values such as styles: equal objects are interchangeable, so a stream holds them once and
        /// ConsolidateObject finds the one in use.
        ByValue,
    };

    /// Enters the class in the registry until the record is destroyed. An abstract class has no factory. The parent
    /// is only reported: it need not be the real base, so neither casts nor saving follow it.
    ClassProperties(char const* name, ClassUID uid, Factory factory, unsigned short version = 1,
                    ClassProperties const* parent = nullptr, Sharing sharing = Sharing::Identity);
    ~ClassProperties();
    ClassProperties(ClassProperties const&) = delete;
    ClassProperties& operator=(ClassProperties const&) = delete;

    static ClassProperties const* Find(ClassUID uid);
    /// In the order of registration.
    static std::vector<ClassProperties const*> GetAll();

    char const* GetName() const { return m_name; }
    ClassUID GetClassUID() const { return m_uid; }
    unsigned short GetVersion() const { return m_version; }
    ClassProperties const* GetParent() const { return m_parent; }
    bool IsSharedByValue() const { return m_sharing == Sharing::ByValue; }
    Counted<Serialisable> CreateObject() const { return m_factory ? m_factory() : nullptr; }

private:
    char const* m_name;
    ClassUID m_uid;
    Factory m_factory;
    unsigned short m_version;
    ClassProperties const* m_parent;
    Sharing m_sharing;
};

/// What a stream hands to the constructor of a class that it makes with CORVANE_SERIALISABLE_FOR_STREAM.
struct MadeForStream
{};

} // namespace Kernel

/// Opens the body of an abstract class that others name as their registered parent.
#define CORVANE_SERIALISABLE_BASE()                                                                                    \
public:                                                                                                                \
    static ::Kernel::ClassProperties const ms_ClassProperties;                                                         \
    static ::Kernel::ClassProperties const* GetTypeClassProperties()                                                   \
    {                                                                                                                  \
        return &ms_ClassProperties;                                                                                    \
    }

/// Opens the body of a class that streams can create. Its default constructor may be private.
#define CORVANE_SERIALISABLE(Class) CORVANE_SERIALISABLE_MADE_WITH(Class, )
/// The same for a class whose objects a stream makes with a constructor of their own, which takes
/// Kernel::MadeForStream and may be private: it need not make what Load replaces.
#define CORVANE_SERIALISABLE_FOR_STREAM(Class) CORVANE_SERIALISABLE_MADE_WITH(Class, ::Kernel::MadeForStream{})
#define CORVANE_SERIALISABLE_MADE_WITH(Class, ...)                                                                     \
    CORVANE_SERIALISABLE_BASE()                                                                                        \
    static ::Kernel::Counted<::Kernel::Serialisable> CreateObject()                                                    \
    {                                                                                                                  \
        return new Class(__VA_ARGS__);                                                                                 \
    }                                                                                                                  \
    ::Kernel::ClassProperties const* GetObjectClassProperties() const override                                         \
    {                                                                                                                  \
        return &ms_ClassProperties;                                                                                    \
    }

/// These register a platform class, in its source file. The command library has a table of its own.
#define CORVANE_REGISTER(Class, uid)                                                                                   \
    ::Kernel::ClassProperties const Class::ms_ClassProperties(#Class, uid, &Class::CreateObject)
#define CORVANE_REGISTER_BASE(Class, uid)                                                                              \
    ::Kernel::ClassProperties const Class::ms_ClassProperties(#Class, uid, nullptr)
#define CORVANE_REGISTER_VALUE(Class, uid)                                                                             \
    ::Kernel::ClassProperties const Class::ms_ClassProperties(#Class, uid, &Class::CreateObject, 1, nullptr,           \
                                                              ::Kernel::ClassProperties::Sharing::ByValue)
