/*
 * Supplies the default collation: one shared instance with a fixed id. On each request it builds a
 * new string comparator or LIKE matcher for the given encoding.
 */
#include "DSI/Client/Collation.h"

#include "DSI/Client/LikeMatcher.h"
#include "DSI/Client/StringComparator.h"
#include "Support/ProcessStatic.h"

namespace Orvik {
namespace DSI {

using Support::EncodingType;
using Support::ProcessStatic;
using Support::SharedPtr;
using Support::TDWGuidValue;

namespace {

const TDWGuidValue& CollationId()
{
    static const TDWGuidValue id("2AD49772-9E07-4671-8B5E-957A00EA36C7", true);
    return id;
}

} // namespace

// Every call returns a copy of the same shared pointer.
SharedPtr<Collation> Collation::GetDefault()
{
    // Made on first use, so that no other static initialisation can find it missing; the holder
    // keeps one reference until the driver's teardown.
    static const ProcessStatic<SharedPtr<Collation>> s_default(new Collation());
    return *s_default;
}

// Compares by id alone, so any two instances whose GetId is this one compare the same.
bool Collation::IsSameCollation(const Collation& in_other) const
{
    return in_other.GetId() == GetId();
}

const TDWGuidValue& Collation::GetId() const
{
    return CollationId();
}

// Each call makes a new comparator owned by the caller.
std::unique_ptr<StringComparator> Collation::CreateComparator(EncodingType in_encoding) const
{
    return std::make_unique<StringComparator>(in_encoding);
}

// The pattern and escape arrive as raw bytes with their lengths and encoding; LikeMatcher does the
// reading.
std::unique_ptr<LikeMatcher> Collation::CreateLikeMatcher(const void* in_pattern,
                                                         int64_t in_patternLength,
                                                         const void* in_escape,
                                                         int64_t in_escapeLength,
                                                         EncodingType in_encoding) const
{
    return std::make_unique<LikeMatcher>(in_pattern, in_patternLength, in_escape, in_escapeLength, in_encoding);
}

} // namespace DSI
} // namespace Orvik
