#pragma once

#include "platform/kernel/Export.h"

#include <stdexcept>

namespace Kernel {

/// The base of everything that the platform throws.
class CORVANE_API Exception : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// The user cancelled a long operation.
class CORVANE_API AbortException : public Exception
{
public:
    AbortException() : Exception("The operation was cancelled") {}
};

/// A stream is truncated or malformed.
class CORVANE_API LoadException : public Exception
{
public:
    using Exception::Exception;
};

/// A stream holds a class or a version that this build cannot read.
class CORVANE_API FutureVersionException : public LoadException
{
public:
    using LoadException::LoadException;
};

} // namespace Kernel
