/*
 * Copies the given error whole; only the exception's type differs.
 */
#include "Pelta/UnknownOutcomeException.h"

namespace Pelta {

UnknownOutcomeException::UnknownOutcomeException(const Orvik::Support::ErrorException& in_error)
    : ErrorException(in_error)
{
}

} // namespace Pelta
