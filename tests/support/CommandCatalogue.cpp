/*
 * Joins the makers of all families into one list, built on the first call and then shared, and
 * runs a maker with a Chooser made for that one command.
 */
#include "tests/support/CommandCatalogueFamilies.h"

namespace Testing {

Kernel::Counted<DocumentCommand> CommandMaker::Make(DocumentController& controller, Random& random) const
{
    try {
        Chooser chooser(controller, random);
        return build(chooser);
    } catch (Chooser::NothingToChoose const&) {
        // Builders draw freely: a missing target surfaces here, from any depth.
        return nullptr;
    }
}

std::vector<CommandMaker> const& GetCommandCatalogue()
{
    static Makers const catalogue = [] {
        Makers all;
        for (auto const& family : {ShapeMakers(), TextMakers(), IndexMakers(), DataMergeMakers(), ExportMakers(),
                                   SettingsMakers(), RasterMakers(), InferenceMakers()})
            all.insert(all.end(), family.begin(), family.end());
        return all;
    }();
    return catalogue;
}

} // namespace Testing
