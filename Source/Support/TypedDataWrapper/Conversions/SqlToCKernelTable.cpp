/*
 * Finds the kernel that converts a value of one SQL source type into one C target type. On the
 * first call to Find, the per-family cell lists are joined into one square array held in a process
 * static, indexed by source times the table size plus target. A pair that two families both list
 * throws while the array is built. Text read into C CHAR or WCHAR whose two encodings match and
 * are set skips the table and gets a plain copy kernel chosen by code unit size.
 */
#include "Support/TypedDataWrapper/SqlToCKernelTable.h"

#include "SqlToCKernelCells.h"

#include "Support/EncodingInfo.h"
#include "Support/InvalidOperationException.h"
#include "Support/ProcessStatic.h"

#include <array>

namespace Orvik {
namespace Support {

namespace {

using KernelCells = std::array<SqlToCKernel, TDW_TYPE_TABLE_SIZE * TDW_TYPE_TABLE_SIZE>;

// Both types index the square array, so each must lie in [0, TDW_TYPE_TABLE_SIZE) before it is
// used.
bool IsInTable(TDWType in_type)
{
    return in_type >= 0 && in_type < TDW_TYPE_TABLE_SIZE;
}

/// Every family's cells in one square array; a pair listed twice is a mistake in the lists.
KernelCells JoinFamilies()
{
    const SqlToCKernelCells families[] = {
        GetFloatingSourceCells(),
        GetIntegerSourceCells(),
        GetNumberTextAndImageCells(),
        GetCharacterCopyCells(),
        GetCharacterParseCells(),
        GetCharacterIntervalCells(),
        GetDatetimeSourceCells(),
        GetBinaryAndBitSourceCells(),
        GetIntervalSourceCells(),
        GetIntervalPairCells(),
        GetExactNumericSourceCells(),
    };
    KernelCells table{};
    for (const SqlToCKernelCells& family : families)
    {
        for (size_t i = 0; i < family.m_count; ++i)
        {
            const SqlToCKernelCell& cell = family.m_cells[i];
            // Row-major: with a table size of 10, source 3 and target 4 land in slot 34. The array
            // is value-initialized to all null, so a slot that is already set means the pair was
            // listed twice.
            SqlToCKernel& slot = table[cell.m_source * TDW_TYPE_TABLE_SIZE + cell.m_target];
            if (slot != nullptr)
            {
                ORVIK_THROW_INVALID_OPERATION();
            }
            slot = cell.m_kernel;
        }
    }
    return table;
}

/// The copy kernel for text whose two encodings are the same.
SqlToCKernel FindCopyKernel(EncodingType in_encoding)
{
    // Any code unit size other than 2 or 4 falls back to the one-byte copy.
    switch (EncodingInfo::GetCodeUnitSize(in_encoding))
    {
    case 2:
        return &SqlToCCharCopyCvt<2>::Convert;
    case 4:
        return &SqlToCCharCopyCvt<4>::Convert;
    default:
        return &SqlToCCharCopyCvt<1>::Convert;
    }
}

} // namespace

SqlToCKernel SqlToCKernelTable::Find(TDWType in_source,
                                     TDWType in_target,
                                     EncodingType in_sourceEncoding,
                                     EncodingType in_targetEncoding)
{
    // An out-of-range type gets null, the same answer as a pair that no family lists.
    if (!IsInTable(in_source) || !IsInTable(in_target))
    {
        return nullptr;
    }
    static const ProcessStatic<KernelCells> s_table(JoinFamilies());
    const SqlToCKernel kernel = (*s_table)[in_source * TDW_TYPE_TABLE_SIZE + in_target];
    // Any SQL character type from CHAR to WLONGVARCHAR read into C CHAR or WCHAR. ENC_NONE is
    // excluded, so unset encodings still use the table's kernel.
    const bool isTextToText = in_source >= TDW_SQL_CHAR && in_source <= TDW_SQL_WLONGVARCHAR
        && (in_target == TDW_C_CHAR || in_target == TDW_C_WCHAR);
    if (isTextToText && in_sourceEncoding == in_targetEncoding && in_sourceEncoding != ENC_NONE)
    {
        return FindCopyKernel(in_sourceEncoding);
    }
    return kernel;
}

} // namespace Support
} // namespace Orvik
