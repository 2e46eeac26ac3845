#pragma once

#include "Support/ErrorException.h"

namespace Pelta {

/// An error after which nobody can tell whether the server ran the statement: its request went
/// out and no reply was read, or the reply does not say which parameter sets ran. The error keeps
/// its own message and state (a lost reply, a time limit, a cancel); only its kind tells callers
/// that a retry may run the statement twice.
class UnknownOutcomeException : public Orvik::Support::ErrorException
{
public:
    explicit UnknownOutcomeException(const Orvik::Support::ErrorException& in_error);
};

} // namespace Pelta
