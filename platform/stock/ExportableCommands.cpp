/*
 * Registers the two concrete export commands, each under its own tag.
 */
#include "platform/stock/ExportableCommands.h"

CORVANE_REGISTER(SetExportableFilenameCommand, "@ExF"_tag);
CORVANE_REGISTER(SetExportableIncludeCommand, "@ExI"_tag);
