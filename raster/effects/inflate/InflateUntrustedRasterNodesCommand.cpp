/*
 * Passes the selected raster layers to a visitor. Do must make the visitor before the base class
 * runs, because ReceiveInterface hands layers to it and ignores them while there is none.
 */
#include "raster/effects/inflate/InflateUntrustedRasterNodesCommand.h"

#include "platform/document/DocumentController.h"

namespace Commands {

Kernel::LocalisedString InflateUntrustedRasterNodesCommand::GetDescription() const
{
    return CommandDescription("Inflate untrusted raster nodes");
}

void InflateUntrustedRasterNodesCommand::Do()
{
    m_visitor = Kernel::MakeCounted<UpdateTransformedRasterNodesVisitor>(*GetDocumentController());
    SelectionCommand::Do();
}

void InflateUntrustedRasterNodesCommand::ReceiveInterface(Kernel::NonCounted<MutableRasterInterface> raster)
{
    if (m_visitor)
        m_visitor->Visit(raster);
}

} // namespace Commands
