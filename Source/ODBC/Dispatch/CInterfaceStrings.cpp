/*
 * Moves text across the driver's C entry points. ANSI inputs are validated in the application's
 * encoding and then re-encoded into a caller's buffer by the platform's encoding converter. Text
 * in the driver manager's units is written back out in the application's encoding. Raw text is
 * copied into an owned, terminated SizedBuffer, or re-cut into a target buffer. Every write into
 * an application buffer goes through a converter's ToBuffer: buffer lengths are first kept within
 * 0..INT32_MAX, and any cut is reported through out_truncated.
 */
#include "ODBC/Dispatch/CInterface.h"

#include "ODBC/Strings/RunningPlatform.h"
#include "Support/DriverManagerStringConverter.h"
#include "Support/EncodingInfo.h"
#include "Support/InvalidArgumentException.h"
#include "Support/MalformedTextException.h"
#include "Support/Platform.h"
#include "Support/SizedBuffer.h"
#include "Support/TextValidator.h"
#include "Support/orvik_wstring.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace Orvik {
namespace ODBC {

using namespace Support;

namespace {

IDriverManagerStringConverter& GetConverter()
{
    return RunningPlatform::Get().GetEncodingConverter();
}

int32_t ClampToInt32(int64_t in_value)
{
    // Negative lengths become 0, and anything above INT32_MAX is cut to it: -5 gives 0, and
    // 5000000000 gives 2147483647.
    return static_cast<int32_t>(
        std::clamp<int64_t>(in_value, 0, std::numeric_limits<int32_t>::max()));
}

// The bytes of a wide text up to its first zero code unit.
int64_t MeasureTerminated(const uint8_t* in_text, uint8_t in_unitSize)
{
    int64_t bytes = 0;
    // A unit ends the text only when all of its bytes are zero, so with 2-byte units the unit 0x41
    // 0x00 does not end it. "ab" followed by a zero unit measures 4 bytes. The text must end in
    // such a unit.
    while (!std::all_of(in_text + bytes, in_text + bytes + in_unitSize, [](uint8_t in_byte) { return in_byte == 0; }))
    {
        bytes += in_unitSize;
    }
    return bytes;
}

} // namespace

void CInterface::CheckInputString(const SQLCHAR* in_text, SQLINTEGER in_length)
{
    // A null text has nothing to check. ConvertInputString returns 0 for it before it reaches this
    // check.
    if (in_text == nullptr)
    {
        return;
    }
    const EncodingType encoding = orvik_wstring::GetAnsiEncoding();
    // SQL_NTS measures up to the first zero byte. Any other negative length is validated as empty
    // text.
    const uint64_t length = in_length == SQL_NTS ? std::strlen(reinterpret_cast<const char*>(in_text))
                                                 : static_cast<uint64_t>(std::max<SQLINTEGER>(in_length, 0));
    const uint64_t malformed = TextValidator::FindMalformed(in_text, length, encoding);
    // Any result other than VALID is a position. It is turned into text for the HY000 record,
    // together with the encoding's name.
    if (malformed != TextValidator::VALID)
    {
        throw ErrorException(DIAG_GENERAL_ERROR, ODBC_COMPONENT_ID, u"InputStringMalformed",
                             {MalformedTextException::PositionText(malformed), MalformedTextException::EncodingText(encoding)},
                             -1, -1);
    }
}

int32_t CInterface::ConvertInputString(const SQLCHAR* in_text,
                                       SQLINTEGER in_length,
                                       void* out_buffer,
                                       int64_t in_bufferLength,
                                       bool in_lengthInBytes,
                                       bool& out_truncated)
{
    // Null input writes nothing, returns 0 and leaves out_truncated untouched.
    if (in_text == nullptr)
    {
        return 0;
    }
    // Validation comes first, so malformed text throws before the converter decodes it and before
    // anything reaches out_buffer.
    CheckInputString(in_text, in_length);
    IDriverManagerStringConverter& converter = GetConverter();
    orvik_wstring text;
    // in_length is passed on as given, SQL_NTS included, for FromBytes to interpret.
    converter.FromBytes(reinterpret_cast<const char*>(in_text), in_length, text);
    // No text of a 32-bit length needs more; a larger buffer is only partly offered.
    return converter.ToBuffer(text, out_buffer, ClampToInt32(in_bufferLength), in_lengthInBytes, out_truncated);
}

int32_t CInterface::ConvertOutputString(const void* in_text,
                                        SQLINTEGER in_length,
                                        SQLCHAR* out_buffer,
                                        int32_t in_bufferLength,
                                        int32_t* out_length,
                                        bool in_lengthInBytes,
                                        bool& out_truncated)
{
    // Without an output buffer nothing is decoded, and out_length is not set.
    if (out_buffer == nullptr)
    {
        return 0;
    }
    Platform& platform = RunningPlatform::Get();
    orvik_wstring text;
    // in_lengthInBytes tells FromUChars whether in_length counts bytes or code units.
    platform.GetEncodingConverter().FromUChars(in_text, in_length, in_lengthInBytes, text);
    // The same whole-character writing as for the driver manager, in the application's encoding:
    // a multi-byte character is never split.
    DriverManagerStringConverter ansi(orvik_wstring::GetAnsiEncoding(), platform.GetStringConverter());
    // On the application's side lengths are always in bytes. A negative buffer length counts as an
    // empty buffer.
    const int32_t written = ansi.ToBuffer(text, out_buffer, std::max(in_bufferLength, 0), true, out_truncated);
    if (out_length != nullptr)
    {
        *out_length = ansi.GetRequiredLength(text, true);
    }
    return written;
}

void CInterface::CopyToOwnedBuffer(const void* in_text,
                                   int32_t in_length,
                                   EncodingType in_encoding,
                                   SizedBuffer& io_buffer)
{
    const uint8_t unitSize = EncodingInfo::GetCodeUnitSize(in_encoding);
    // Checked before any read. SQL_NTS is the only negative length allowed.
    if (in_text == nullptr || (in_length < 0 && in_length != SQL_NTS))
    {
        ORVIK_THROW_INVALID_ARGUMENT();
    }
    const uint8_t* const text = static_cast<const uint8_t*>(in_text);
    // A given length counts code units, so with 2-byte units a length of 3 is 6 bytes.
    const int64_t bytes = in_length == SQL_NTS ? MeasureTerminated(text, unitSize) : int64_t{in_length} * unitSize;
    // One extra unit holds the zero terminator: 6 bytes of text make an 8-byte buffer.
    io_buffer.Resize(static_cast<uint64_t>(bytes + unitSize));
    std::memcpy(io_buffer.GetBuffer(), text, static_cast<size_t>(bytes));
    std::memset(io_buffer.GetBuffer() + bytes, 0, unitSize);
}

void CInterface::CopyTruncated(const SizedBuffer& in_source,
                               int64_t in_textLength,
                               EncodingType in_encoding,
                               void* out_target,
                               int64_t in_targetLength,
                               bool in_lengthsInBytes,
                               bool& out_truncated)
{
    const uint8_t unitSize = EncodingInfo::GetCodeUnitSize(in_encoding);
    const int64_t sourceSize = static_cast<int64_t>(in_source.GetSize());
    // The text the call reported, but never more than its buffer holds before the terminator:
    // a text the call already cut is copied as it was cut.
    const int64_t reported = in_lengthsInBytes ? in_textLength : in_textLength * unitSize;
    // Example with 2-byte units and a 10-byte source: 7 reported units are 14 bytes, clamped to 8,
    // which is the space before the terminator. A source no larger than one unit gives 0.
    int64_t textBytes = std::clamp<int64_t>(reported, 0, std::max<int64_t>(sourceSize - unitSize, 0));
    // A byte count that ends inside a unit is cut back to the unit before it: 5 bytes become 4.
    textBytes -= textBytes % unitSize;
    DriverManagerStringConverter converter(in_encoding, RunningPlatform::Get().GetStringConverter());
    orvik_wstring text;
    // textBytes is already in bytes whatever in_lengthsInBytes says, hence true here.
    converter.FromUChars(in_source.GetBuffer(), static_cast<int32_t>(textBytes), true, text);
    // Written again rather than copied, so that a cut falls between whole characters.
    converter.ToBuffer(text, out_target, ClampToInt32(in_targetLength), in_lengthsInBytes, out_truncated);
}

} // namespace ODBC
} // namespace Orvik
