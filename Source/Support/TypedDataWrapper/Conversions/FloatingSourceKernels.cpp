// Kernels of REAL (single precision) and FLOAT and DOUBLE (both double precision) sources. One
// kernel, named by FLOAT, serves FLOAT and DOUBLE alike.

#include "FloatingText.h"
#include "FloatingToInteger.h"
#include "KernelOutput.h"
#include "SqlToCKernelCells.h"

#include "Support/NumberConverter.h"
#include "Support/TypedDataWrapper/ConversionHelpers.h"
#include "Support/TypedDataWrapper/TDWNumeric.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace Orvik {
namespace Support {

namespace {

/// The largest magnitude whose integer part an interval field takes. A float cannot hold
/// 999999999, so a REAL is measured against the next value it can hold.
constexpr float REAL_INTERVAL_LIMIT = 1000000000.0f;
// The test in ToInterval is "greater than", so a value equal to either limit goes on to the
// leading-precision check.
constexpr double DOUBLE_INTERVAL_LIMIT = 999999999.0;

// Indexed by a fractional precision that is first clamped to 0 through 9. Every entry, up to 10^9,
// fits in uint32_t.
constexpr uint32_t POWERS_OF_TEN[] = {
    1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

template <typename F>
F ReadFloating(const void* in_source)
{
    return KernelOutput::Load<F>(in_source);
}

// The length is set before converting, so it is reported even when the conversion posts a warning.
template <typename T, typename F>
void ToInteger(const void* in_source, void* out_target, int64_t& io_targetLength, WarningListener& io_listener)
{
    io_targetLength = sizeof(T);
    ConvertFloatingToInteger<T>(ReadFloating<F>(in_source), out_target, io_listener);
}

// SQL_C_SLONG targets go to their own helpers rather than ConvertFloatingToInteger, and the
// overload follows F.
void ToSLong(float in_value, void* out_target, WarningListener& io_listener)
{
    ConversionHelpers::ConvertFloatToSLong(in_value, out_target, io_listener);
}

void ToSLong(double in_value, void* out_target, WarningListener& io_listener)
{
    ConversionHelpers::ConvertDoubleToSLong(in_value, out_target, io_listener);
}

template <typename F>
void ToBit(const void* in_source, void* out_target, int64_t& io_targetLength, WarningListener& io_listener)
{
    io_targetLength = 1;
    const F value = ReadFloating<F>(in_source);
    // NaN must be caught first: every comparison with NaN is false, so it would otherwise fall
    // through to bit 0 with a fractional-truncation warning.
    if (std::isnan(value))
    {
        KernelOutput::PostOutOfRange(io_listener, KernelOutput::NO_ROOM);
        return;
    }
    // Only [0, 2) converts. For example, 1.5 gives bit 1 with a warning, 2.0 is above the range
    // and -0.5 is below it.
    if (value >= 2)
    {
        KernelOutput::PostOutOfRange(io_listener, KernelOutput::ABOVE);
        return;
    }
    // -0.0 is not below 0, so it gives bit 0 with no warning.
    if (value < 0)
    {
        KernelOutput::PostOutOfRange(io_listener, KernelOutput::BELOW);
        return;
    }
    const uint8_t bit = value >= 1 ? 1 : 0;
    // Comparing the value with the chosen bit catches any fractional part, such as 0.25 becoming
    // 0.
    if (value != bit)
    {
        KernelOutput::PostFractionalTrunc(io_listener, false);
    }
    // The bit is stored even after a truncation warning. Nothing is stored when the value is out
    // of range.
    KernelOutput::Store(out_target, bit);
}

template <typename F>
void ToNumeric(const SqlToCKernelState& in_state,
               const void* in_source,
               void* out_target,
               int64_t& io_targetLength,
               WarningListener& io_listener)
{
    io_targetLength = KernelOutput::NUMERIC_STRUCT_SIZE;
    const F value = ReadFloating<F>(in_source);
    if (!std::isfinite(value))
    {
        // A NaN or an infinity has no exact value to write.
        const int32_t direction = std::isnan(value) ? KernelOutput::NO_ROOM
            : value > 0                             ? KernelOutput::ABOVE
                                                    : KernelOutput::BELOW;
        // For example, +infinity posts ABOVE, -infinity posts BELOW and NaN posts NO_ROOM. Nothing
        // is written to the target.
        KernelOutput::PostOutOfRange(io_listener, direction);
        return;
    }
    TDWNumeric numeric;
    // Chosen at compile time from F, so a REAL goes through the single-precision setter and FLOAT
    // or DOUBLE through the double one.
    if constexpr (std::is_same<F, float>::value)
    {
        numeric.SetSingle(value);
    }
    else
    {
        numeric.SetDouble(value);
    }
    // The numeric's own precision is passed along with the target's precision and scale.
    // WriteSqlNumeric does the writing and posts any range or truncation warning.
    KernelOutput::WriteSqlNumeric(numeric,
                                  numeric.GetPrecision(),
                                  out_target,
                                  in_state.m_targetPrecision,
                                  in_state.m_targetScale,
                                  io_listener);
}

template <typename F>
void ToInterval(KernelOutput::IntervalCode in_code,
                const SqlToCKernelState& in_state,
                const void* in_source,
                void* out_target,
                int64_t& io_targetLength,
                WarningListener& io_listener)
{
    io_targetLength = KernelOutput::INTERVAL_STRUCT_SIZE;
    const F value = ReadFloating<F>(in_source);
    // NaN is rejected before the limit test, since NaN > limit is false and NaN would get past it.
    if (std::isnan(value))
    {
        KernelOutput::PostOutOfRange(io_listener, KernelOutput::NO_ROOM);
        return;
    }
    // sizeof chooses the limit for each instantiation. An infinity exceeds either limit, so it
    // overflows here.
    const F limit = sizeof(F) == sizeof(float) ? F(REAL_INTERVAL_LIMIT) : F(DOUBLE_INTERVAL_LIMIT);
    const F magnitude = std::fabs(value);
    if (magnitude > limit)
    {
        KernelOutput::PostIntervalFieldOverflow(io_listener, KernelOutput::ABOVE);
        return;
    }
    const F whole = std::trunc(magnitude);
    // The magnitude is at most the limit, which lies within uint32_t, so the cast keeps the whole
    // part.
    const uint32_t field = static_cast<uint32_t>(whole);
    // For example, 12345.7 has a whole part of 12345, five digits. A leading precision of 4 makes
    // it overflow.
    if (static_cast<uint64_t>(NumberConverter::GetNumberOfDigits(field)) > in_state.m_targetLeadingPrecision)
    {
        KernelOutput::PostIntervalFieldOverflow(io_listener, KernelOutput::ABOVE);
        return;
    }
    uint32_t fraction = 0;
    bool isCut = false;
    if (in_code == KernelOutput::INTERVAL_SECOND)
    {
        // Clamped so that it indexes POWERS_OF_TEN. For example, 2.25 seconds at precision 1 gives
        // whole 2, scaled 2.5, fraction 2, and a truncation warning.
        const int16_t precision = std::clamp<int16_t>(in_state.m_targetFractionalPrecision, 0, 9);
        const F scaled = (magnitude - whole) * static_cast<F>(POWERS_OF_TEN[precision]);
        const F scaledWhole = std::trunc(scaled);
        fraction = static_cast<uint32_t>(scaledWhole);
        isCut = scaled != scaledWhole;
    }
    else
    {
        // Fields other than seconds keep no fraction, so 3.5 days is written as 3 with a
        // truncation warning.
        isCut = magnitude != whole;
    }
    if (isCut)
    {
        KernelOutput::PostFractionalTrunc(io_listener, false);
    }
    // The sign travels apart from the magnitude, so -0.0 is written as positive. The fraction
    // stays 0 except for seconds.
    KernelOutput::WriteSingleFieldInterval(out_target, in_code, value < 0, field, fraction);
}

template <typename F>
void ToNarrowText(const void* in_source, void* out_target, int64_t& io_targetLength, WarningListener& io_listener)
{
    const F value = ReadFloating<F>(in_source);
    // FloatingText formats the value, and its writer sets the length and posts any truncation.
    const FloatingText text(value);
    text.WriteNarrow(out_target, io_targetLength, io_listener);
}

template <typename F>
void ToWideText(const SqlToCKernelState& in_state,
                const void* in_source,
                void* out_target,
                int64_t& io_targetLength,
                WarningListener& io_listener)
{
    const F value = ReadFloating<F>(in_source);
    const FloatingText text(value);
    // The wide text is written in the encoding that the state gives for the target.
    text.WriteWide(out_target, io_targetLength, in_state.m_targetEncoding, io_listener);
}

} // namespace

} // namespace Support
} // namespace Orvik

using namespace Orvik::Support;

// The kernels of one floating source, F its value's type: integers, BIT, NUMERIC, text and the
// single-field intervals.
#define ORVIK_FLOATING_TO_INTEGER(in_source, F, in_target, T)                                       \
    ORVIK_SQL_TO_C_KERNEL(in_source, in_target)                                                     \
    {                                                                                               \
        ToInteger<T, F>(in_sourceData, out_target, io_targetLength, io_listener);                   \
    }

// in_kind is pasted into both the C type id and the interval code, so every kind used must exist
// under both names.
#define ORVIK_FLOATING_TO_INTERVAL(in_source, F, in_kind)                                           \
    ORVIK_SQL_TO_C_KERNEL(in_source, TDW_C_INTERVAL_##in_kind)                                      \
    {                                                                                               \
        ToInterval<F>(KernelOutput::INTERVAL_##in_kind, io_state, in_sourceData, out_target,        \
                      io_targetLength, io_listener);                                                \
    }

// Each use defines every kernel of one source, with F choosing the float or double instantiations.
// SQL_C_SLONG is written out because it calls the ToSLong overloads.
#define ORVIK_FLOATING_SOURCE_KERNELS(in_source, F)                                                 \
    ORVIK_FLOATING_TO_INTEGER(in_source, F, TDW_C_STINYINT, int8_t)                                 \
    ORVIK_FLOATING_TO_INTEGER(in_source, F, TDW_C_UTINYINT, uint8_t)                                \
    ORVIK_FLOATING_TO_INTEGER(in_source, F, TDW_C_SSHORT, int16_t)                                  \
    ORVIK_FLOATING_TO_INTEGER(in_source, F, TDW_C_USHORT, uint16_t)                                 \
    ORVIK_SQL_TO_C_KERNEL(in_source, TDW_C_SLONG)                                                   \
    {                                                                                               \
        io_targetLength = sizeof(int32_t);                                                          \
        ToSLong(ReadFloating<F>(in_sourceData), out_target, io_listener);                           \
    }                                                                                               \
    ORVIK_FLOATING_TO_INTEGER(in_source, F, TDW_C_ULONG, uint32_t)                                  \
    ORVIK_FLOATING_TO_INTEGER(in_source, F, TDW_C_SBIGINT, int64_t)                                 \
    ORVIK_FLOATING_TO_INTEGER(in_source, F, TDW_C_UBIGINT, uint64_t)                                \
    ORVIK_SQL_TO_C_KERNEL(in_source, TDW_C_BIT)                                                     \
    {                                                                                               \
        ToBit<F>(in_sourceData, out_target, io_targetLength, io_listener);                          \
    }                                                                                               \
    ORVIK_SQL_TO_C_KERNEL(in_source, TDW_C_NUMERIC)                                                 \
    {                                                                                               \
        ToNumeric<F>(io_state, in_sourceData, out_target, io_targetLength, io_listener);            \
    }                                                                                               \
    ORVIK_SQL_TO_C_KERNEL(in_source, TDW_C_CHAR)                                                    \
    {                                                                                               \
        ToNarrowText<F>(in_sourceData, out_target, io_targetLength, io_listener);                   \
    }                                                                                               \
    ORVIK_SQL_TO_C_KERNEL(in_source, TDW_C_WCHAR)                                                   \
    {                                                                                               \
        ToWideText<F>(io_state, in_sourceData, out_target, io_targetLength, io_listener);           \
    }                                                                                               \
    ORVIK_FLOATING_TO_INTERVAL(in_source, F, YEAR)                                                  \
    ORVIK_FLOATING_TO_INTERVAL(in_source, F, MONTH)                                                 \
    ORVIK_FLOATING_TO_INTERVAL(in_source, F, DAY)                                                   \
    ORVIK_FLOATING_TO_INTERVAL(in_source, F, HOUR)                                                  \
    ORVIK_FLOATING_TO_INTERVAL(in_source, F, MINUTE)                                                \
    ORVIK_FLOATING_TO_INTERVAL(in_source, F, SECOND)

// Kernels are defined only for REAL and FLOAT. DOUBLE reuses the FLOAT kernels through the cell
// table below.
ORVIK_FLOATING_SOURCE_KERNELS(TDW_SQL_REAL, float)
ORVIK_FLOATING_SOURCE_KERNELS(TDW_SQL_FLOAT, double)

#undef ORVIK_FLOATING_SOURCE_KERNELS
#undef ORVIK_FLOATING_TO_INTERVAL
#undef ORVIK_FLOATING_TO_INTEGER

ORVIK_SQL_TO_C_KERNEL(TDW_SQL_REAL, TDW_C_DOUBLE)
{
    // Widening a float to a double is exact, so no warning is posted.
    io_targetLength = sizeof(double);
    KernelOutput::Store(out_target, static_cast<double>(ReadFloating<float>(in_sourceData)));
}

ORVIK_SQL_TO_C_KERNEL(TDW_SQL_FLOAT, TDW_C_FLOAT)
{
    // The narrowed value is stored first, so that an overflow leaves the infinity it became.
    io_targetLength = sizeof(float);
    const double value = ReadFloating<double>(in_sourceData);
    const float narrowed = static_cast<float>(value);
    KernelOutput::Store(out_target, narrowed);
    // The infinity test runs after the store. A source that is itself infinite is also reported
    // out of range, while a NaN is stored with no warning.
    if (std::isinf(narrowed))
    {
        KernelOutput::PostOutOfRange(io_listener, narrowed > 0 ? KernelOutput::ABOVE : KernelOutput::BELOW);
    }
}

namespace Orvik {
namespace Support {

namespace {

// FLOAT and DOUBLE share every kernel. The plain copies (REAL to SQL_C_FLOAT, FLOAT and DOUBLE
// to SQL_C_DOUBLE), the binary images and the refusal of multi-field intervals are listed with
// their own families.
#define ORVIK_FLOATING_CELLS(in_source, in_kernelSource)                                       \
    {in_source, TDW_C_STINYINT, KERNEL<in_kernelSource, TDW_C_STINYINT>},                     \
    {in_source, TDW_C_TINYINT, KERNEL<in_kernelSource, TDW_C_STINYINT>},                      \
    {in_source, TDW_C_UTINYINT, KERNEL<in_kernelSource, TDW_C_UTINYINT>},                     \
    {in_source, TDW_C_SSHORT, KERNEL<in_kernelSource, TDW_C_SSHORT>},                         \
    {in_source, TDW_C_SHORT, KERNEL<in_kernelSource, TDW_C_SSHORT>},                          \
    {in_source, TDW_C_USHORT, KERNEL<in_kernelSource, TDW_C_USHORT>},                         \
    {in_source, TDW_C_SLONG, KERNEL<in_kernelSource, TDW_C_SLONG>},                           \
    {in_source, TDW_C_LONG, KERNEL<in_kernelSource, TDW_C_SLONG>},                            \
    {in_source, TDW_C_ULONG, KERNEL<in_kernelSource, TDW_C_ULONG>},                           \
    {in_source, TDW_C_SBIGINT, KERNEL<in_kernelSource, TDW_C_SBIGINT>},                       \
    {in_source, TDW_C_UBIGINT, KERNEL<in_kernelSource, TDW_C_UBIGINT>},                       \
    {in_source, TDW_C_BIT, KERNEL<in_kernelSource, TDW_C_BIT>},                               \
    {in_source, TDW_C_NUMERIC, KERNEL<in_kernelSource, TDW_C_NUMERIC>},                       \
    {in_source, TDW_C_CHAR, KERNEL<in_kernelSource, TDW_C_CHAR>},                             \
    {in_source, TDW_C_WCHAR, KERNEL<in_kernelSource, TDW_C_WCHAR>},                           \
    {in_source, TDW_C_INTERVAL_YEAR, KERNEL<in_kernelSource, TDW_C_INTERVAL_YEAR>},           \
    {in_source, TDW_C_INTERVAL_MONTH, KERNEL<in_kernelSource, TDW_C_INTERVAL_MONTH>},         \
    {in_source, TDW_C_INTERVAL_DAY, KERNEL<in_kernelSource, TDW_C_INTERVAL_DAY>},             \
    {in_source, TDW_C_INTERVAL_HOUR, KERNEL<in_kernelSource, TDW_C_INTERVAL_HOUR>},           \
    {in_source, TDW_C_INTERVAL_MINUTE, KERNEL<in_kernelSource, TDW_C_INTERVAL_MINUTE>},       \
    {in_source, TDW_C_INTERVAL_SECOND, KERNEL<in_kernelSource, TDW_C_INTERVAL_SECOND>}

// The TINYINT, SHORT and LONG targets reuse the signed kernels. The DOUBLE rows point at the FLOAT
// kernels, including the one for the SQL_C_FLOAT target.
const SqlToCKernelCell FLOATING_CELLS[] = {
    ORVIK_FLOATING_CELLS(TDW_SQL_REAL, TDW_SQL_REAL),
    {TDW_SQL_REAL, TDW_C_DOUBLE, KERNEL<TDW_SQL_REAL, TDW_C_DOUBLE>},
    ORVIK_FLOATING_CELLS(TDW_SQL_FLOAT, TDW_SQL_FLOAT),
    {TDW_SQL_FLOAT, TDW_C_FLOAT, KERNEL<TDW_SQL_FLOAT, TDW_C_FLOAT>},
    ORVIK_FLOATING_CELLS(TDW_SQL_DOUBLE, TDW_SQL_FLOAT),
    {TDW_SQL_DOUBLE, TDW_C_FLOAT, KERNEL<TDW_SQL_FLOAT, TDW_C_FLOAT>},
};

#undef ORVIK_FLOATING_CELLS

} // namespace

// FLOATING_CELLS has static storage duration, so the cells outlive any caller of this function.
SqlToCKernelCells GetFloatingSourceCells()
{
    return SqlToCKernelCells::Of(FLOATING_CELLS);
}

} // namespace Support
} // namespace Orvik
