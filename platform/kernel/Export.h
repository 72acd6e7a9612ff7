#pragma once

/// Marks a class or function as part of a library's interface; everything else stays hidden. A class that is cast
/// to, thrown or derived from across libraries needs it for its type information too.
#define CORVANE_API __attribute__((visibility("default")))
