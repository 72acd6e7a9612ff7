#pragma once

#include "platform/kernel/Archive.h"
#include "platform/kernel/Cast.h"
#include "platform/kernel/InSerialiser.h"
#include "platform/kernel/OutSerialiser.h"

#include <concepts>
#include <cstdint>
#include <set>
#include <unordered_set>

// Saved fields that hold objects or values with fields of their own. Every Load function returns false and leaves the
// field alone when the tag is absent. An object of the wrong class loads as an empty handle, with the result true.

namespace Kernel::Detail {

/// An interface is saved as the object that it belongs to.
template <class T>
Serialisable const* AsSerialisable(T const* object)
{
    if constexpr (std::is_base_of_v<Serialisable, T>)
        return object;
    else
        return CachedInterfaceCast<Serialisable>(object);
}

} // namespace Kernel::Detail

/// HeldBy::Saver only for a member of the saved object, never for a handle made for the call.
template <class T>
void SaveObjectProperty(Kernel::OutSerialiser& out, Kernel::IDTag tag, Kernel::Counted<T> const& field,
                        Kernel::HeldBy holder = Kernel::HeldBy::Table)
{
    out.SaveObject(tag, Kernel::Detail::AsSerialisable(field.Get()), holder);
}

template <class T>
bool LoadObjectProperty(Kernel::InSerialiser const& in, Kernel::IDTag tag, Kernel::Counted<T>& field)
{
    Kernel::Counted<Kernel::Serialisable> object;
    if (!in.LoadObject(tag, object))
        return false;
    field = CachedInterfaceCast<T>(object);
    return true;
}

/// Also empties the field unless `fits` accepts the object: a stored command may name an object of any kind, and a
/// field is only as good as the use that it is put to.
template <class T, class Fits>
requires std::predicate<Fits const&, T const&>
bool LoadObjectProperty(Kernel::InSerialiser const& in, Kernel::IDTag tag, Kernel::Counted<T>& field, Fits const& fits)
{
    if (!LoadObjectProperty(in, tag, field))
        return false;
    if (field && !fits(*field))
        field = nullptr;
    return true;
}

template <class T>
void SaveObjectArrayProperty(Kernel::OutSerialiser& out, Kernel::IDTag tag,
                             std::vector<Kernel::Counted<T>> const& field)
{
    std::vector<Kernel::Serialisable const*> objects;
    objects.reserve(field.size());
    for (auto const& element : field)
        objects.push_back(Kernel::Detail::AsSerialisable(element.Get()));
    out.SaveObjects(tag, objects);
}

template <class T>
bool LoadObjectArrayProperty(Kernel::InSerialiser const& in, Kernel::IDTag tag, std::vector<Kernel::Counted<T>>& field)
{
    Kernel::ObjectList objects;
    if (!in.LoadObjects(tag, objects))
        return false;
    field.clear();
    for (auto const& object : objects)
        field.push_back(CachedInterfaceCast<T>(object));
    return true;
}

/// An element that `fits` refuses loads as an empty handle, so that arrays which run in parallel stay in step.
template <class T, class Fits>
requires std::predicate<Fits const&, T const&>
bool LoadObjectArrayProperty(Kernel::InSerialiser const& in, Kernel::IDTag tag, std::vector<Kernel::Counted<T>>& field,
                             Fits const& fits)
{
    if (!LoadObjectArrayProperty(in, tag, field))
        return false;
    for (auto& element : field) {
        if (element && !fits(*element))
            element = nullptr;
    }
    return true;
}

/// Whether a loaded array can serve as a list whose elements are found by identity: none is empty or there twice.
template <class T>
bool AreDistinctObjects(std::vector<Kernel::Counted<T>> const& objects)
{
    std::unordered_set<T*> const distinct(objects.begin(), objects.end());
    return distinct.size() == objects.size() && !distinct.contains(nullptr);
}

template <class T>
void SaveWeakProperty(Kernel::OutSerialiser& out, Kernel::IDTag tag, Kernel::Weak<T> const& field)
{
    out.SaveReference(tag, Kernel::Detail::AsSerialisable(field.Lock().Get()));
}

template <class T>
bool LoadWeakProperty(Kernel::InSerialiser const& in, Kernel::IDTag tag, Kernel::Weak<T>& field)
{
    Kernel::Counted<Kernel::Serialisable> object;
    if (!in.LoadReference(tag, object))
        return false;
    field = CachedInterfaceCast<T>(object);
    return true;
}

/// For a value class with `static ClassUID GetClassUID()`, `void Save(out) const` and `bool Load(in)`.
template <class T>
void SaveClassProperty(Kernel::OutSerialiser& out, Kernel::IDTag tag, T const& field)
{
    out.SaveClass(tag, T::GetClassUID(), 1, [&](Kernel::OutSerialiser& nested) { field.Save(nested); });
}

/// A stored class of another identifier counts as absent; one that cannot be read throws.
template <class T>
bool LoadClassProperty(Kernel::InSerialiser const& in, Kernel::IDTag tag, T& field)
{
    auto const nested = in.LoadClass(tag, T::GetClassUID());
    if (nested && !field.Load(*nested))
        throw Kernel::FutureVersionException("The field " + Kernel::ToString(tag) + " cannot be read");
    return nested.has_value();
}

/// For a vector of such value classes.
template <class T>
void SaveClassArrayProperty(Kernel::OutSerialiser& out, Kernel::IDTag tag, std::vector<T> const& field)
{
    out.SaveClassArray(tag, T::GetClassUID(), 1, field,
                       [](Kernel::OutSerialiser& nested, T const& element) { element.Save(nested); });
}

/// More elements than `most` throw LoadException before any is read.
template <class T>
bool LoadClassArrayProperty(Kernel::InSerialiser const& in, Kernel::IDTag tag, std::vector<T>& field,
                            std::size_t most = SIZE_MAX)
{
    auto const elements = in.LoadClasses(tag, T::GetClassUID(), 1, most);
    if (!elements)
        return false;
    field.clear();
    for (auto const& element : *elements) {
        if (!field.emplace_back().Load(element))
            throw Kernel::FutureVersionException("The field " + Kernel::ToString(tag) + " cannot be read");
    }
    return true;
}

/// For a template's field, which may be a value class, an object, a plain value or an enumeration for which
/// GetEnumSerialiser is overloaded.
template <class T>
void SaveProperty(Kernel::OutSerialiser& out, Kernel::IDTag tag, T const& field)
{
    if constexpr (requires { T::GetClassUID(); })
        SaveClassProperty(out, tag, field);
    else if constexpr (requires { field.Get(); })
        SaveObjectProperty(out, tag, field);
    else if constexpr (std::is_enum_v<T>)
        out.SaveEnum(tag, field, GetEnumSerialiser(field));
    else
        out.SaveType(tag, field);
}

/// Also false for an object that loads as an empty handle.
template <class T>
bool LoadProperty(Kernel::InSerialiser const& in, Kernel::IDTag tag, T& field)
{
    if constexpr (requires { T::GetClassUID(); })
        return LoadClassProperty(in, tag, field);
    else if constexpr (requires { field.Get(); })
        return LoadObjectProperty(in, tag, field) && field;
    else if constexpr (std::is_enum_v<T>)
        return in.LoadEnum(tag, field, GetEnumSerialiser(field));
    else
        return in.LoadType(tag, field);
}

/// For a map whose keys and values are plain values, objects or value classes. Where the keys are objects use a vector
/// of pairs, since the order of addresses differs from run to run.
template <class Map>
void SaveMapProperty(Kernel::OutSerialiser& out, Kernel::IDTag tag, Map const& field)
{
    out.SaveClassArray(tag, "MapV"_tag, 1, field, [](Kernel::OutSerialiser& nested, auto const& entry) {
        SaveProperty(nested, "Key_"_tag, entry.first);
        SaveProperty(nested, "Valu"_tag, entry.second);
    });
}

/// Of entries with the same key the first stays. An entry that lacks its key or its value throws.
template <class Map>
bool LoadMapProperty(Kernel::InSerialiser const& in, Kernel::IDTag tag, Map& field)
{
    using Key = std::remove_const_t<typename Map::value_type::first_type>;
    auto const entries = in.LoadClasses(tag, "MapV"_tag);
    if (!entries)
        return false;
    field.clear();
    std::set<Key> keys;
    for (auto const& entry : *entries) {
        Key key{};
        typename Map::value_type::second_type value{};
        if (!LoadProperty(entry, "Key_"_tag, key) || !LoadProperty(entry, "Valu"_tag, value))
            throw Kernel::FutureVersionException("The field " + Kernel::ToString(tag) + " cannot be read");
        if (keys.insert(key).second)
            field.insert(field.end(), typename Map::value_type(std::move(key), std::move(value)));
    }
    return true;
}

/// The one shared object that equals the given one, possibly that one itself. Neither may be changed afterwards.
template <class T>
Kernel::Counted<T const> ConsolidateObject(Kernel::Counted<T> const& object)
{
    return object ? CachedInterfaceCast<T const>(Kernel::FindConsolidatedObject(*object)) : nullptr;
}
