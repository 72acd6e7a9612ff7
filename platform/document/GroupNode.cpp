/*
 * Registers the three concrete group nodes, each under its own tag.
 */
#include "platform/document/GroupNode.h"

CORVANE_REGISTER(GroupNode, "@Grp"_tag);
CORVANE_REGISTER(ConstraintsGroupNode, "@CGp"_tag);
CORVANE_REGISTER(CloudSyncedNode, "@Cld"_tag);
