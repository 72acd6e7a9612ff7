/*
 * Opens sessions on one property collection, a static made on the first call and shared by all
 * callers; any other tag yields null.
 */
#include "platform/document/CommonPropertyCollections.h"
#include "platform/kernel/Immortal.h"

namespace CommonPropertyCollections {

std::unique_ptr<Kernel::MutablePropertyCollectionSession> MakeMutableSession(Kernel::IDTag collection)
{
    static Kernel::Immortal<Kernel::PropertyCollection> generations;
    if (collection != tagCollectionGenerationsUID)
        return nullptr;
    return std::make_unique<Kernel::MutablePropertyCollectionSession>(*generations);
}

} // namespace CommonPropertyCollections
