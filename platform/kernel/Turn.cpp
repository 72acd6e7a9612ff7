/*
 * Tracks per thread which owners' work is in progress, as a chain of Turn objects from t_turn
 * through m_outer. Turns must end in the reverse order of their start, on the thread that began
 * them, and Lend swaps in another chain until it ends.
 */
#include "platform/kernel/Turn.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <utility>

namespace Kernel {

namespace {

thread_local Turn const* t_turn = nullptr;

std::string Demangle(char const* name)
{
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> const readable(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                                               &std::free);
    return status == 0 && readable ? readable.get() : name;
}

} // namespace

Turn::Turn(void const* owner) noexcept : m_owner(owner), m_outer(t_turn)
{
    t_turn = this;
}

Turn::~Turn()
{
    t_turn = m_outer;
}

bool Turn::IsWorkingFor(void const* owner) noexcept
{
    for (auto const* turn = t_turn; turn; turn = turn->m_outer) {
        if (turn->m_owner == owner)
            return true;
    }
    return false;
}

Turn const* Turn::Current() noexcept
{
    return t_turn;
}

// The chain is borrowed by pointer, so its turns must outlive the Lend.
Turn::Lend::Lend(Turn const* turn) noexcept : m_saved(std::exchange(t_turn, turn)) {}

Turn::Lend::~Lend()
{
    t_turn = m_saved;
}

std::string DescribeCurrentException()
{
    auto const* const type = abi::__cxa_current_exception_type();
    auto description = type ? Demangle(type->name()) : std::string("an unknown exception");
    try {
        // Rethrown to reach what(); with no exception being handled this would terminate the
        // process, so call the function only from within a handler.
        throw;
    } catch (std::exception const& exception) {
        description += std::string(": ") + exception.what();
    } catch (...) {
    }
    return description;
}

} // namespace Kernel
