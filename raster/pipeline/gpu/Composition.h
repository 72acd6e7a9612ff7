#pragma once

#include <initializer_list>
#include <string>
#include <utility>

/// The ways to put one kernel text inside another. What they return begins with a line feed and ends without one.
namespace Raster {

/// The template with %1, %2 and so on replaced by the texts, which are not searched for placeholders themselves.
std::string FormatKernelFragment(std::string_view pattern, std::initializer_list<std::string> texts);

std::string DefineFunction(std::string_view header, std::string const& body);

/// A function whose body reaches two others, of one function each, as members of `Left` and `Right`.
std::string NestInStructs(std::string_view header, std::string const& left, std::string const& right,
                          std::string const& body);

/// The text, with the first name of each pair compiled as the second. Afterwards the names mean what they meant before.
std::string Rename(std::string const& text, std::initializer_list<std::pair<std::string, std::string>> names);

} // namespace Raster
