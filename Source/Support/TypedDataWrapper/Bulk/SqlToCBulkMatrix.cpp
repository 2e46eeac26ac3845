/*
 * Builds, on the first Find, one table holding at most one bulk entry per pair of type ids. It
 * joins the cell lists of every source family, and each entry pairs a conversion kernel with a
 * state group. Find returns null for an id outside the table or for a pair that no family lists.
 * Otherwise it returns a pointer into the table, which lives as long as its ProcessStatic.
 * Building the table throws if two families list the same pair or if a non-text cell has no
 * kernel.
 */
#include "Support/TypedDataWrapper/Bulk/SqlToCBulkMatrix.h"

#include "Support/ProcessStatic.h"
#include "Support/TypedDataWrapper/Bulk/SqlToCBulkCells.h"

#include "Support/InvalidOperationException.h"
#include "Support/TypedDataWrapper/SqlToCKernelTable.h"

#include <array>
#include <optional>

namespace Orvik {
namespace Support {

namespace {

/// Every type id, the SQL side's last one (no type) included.
constexpr int32_t TYPE_IDS = TDW_SQL_NOTYPE + 1;

using Cells = std::array<std::optional<SqlToCBulkMatrix::Entry>, TYPE_IDS * TYPE_IDS>;

// TDWType ids from 0 up to TDW_SQL_NOTYPE index the table. Negative or larger ids are rejected
// before the multiplication in Find.
bool IsTypeId(TDWType in_type)
{
    return in_type >= 0 && in_type < TYPE_IDS;
}

SqlToCBulkMatrix::Entry MakeEntry(const SqlToCBulkCell& in_cell)
{
    // Character-text cells carry a null kernel and are handled by their group alone.
    if (in_cell.m_group == SqlToCStateGroup::CHARACTER_TEXT)
    {
        return {nullptr, in_cell.m_group};
    }
    const SqlToCKernel kernel = SqlToCKernelTable::Find(in_cell.m_source, in_cell.m_target);
    if (kernel == nullptr)
    {
        ORVIK_THROW_INVALID_OPERATION();
    }
    return {kernel, in_cell.m_group};
}

Cells JoinFamilies()
{
    const SqlToCBulkCells families[] = {
        GetCharacterSourceBulkCells(),
        GetWideCharacterSourceBulkCells(),
        GetBitBinaryAndExactSourceBulkCells(),
        GetDatetimeAndGuidSourceBulkCells(),
        GetSmallIntegerSourceBulkCells(),
        GetLargeIntegerSourceBulkCells(),
        GetFloatingSourceBulkCells(),
        GetYearMonthIntervalSourceBulkCells(),
        GetDayTimeIntervalSourceBulkCells(),
        GetMultiFieldIntervalSourceBulkCells(),
    };
    Cells cells;
    for (const SqlToCBulkCells& family : families)
    {
        for (size_t i = 0; i < family.m_count; ++i)
        {
            const SqlToCBulkCell& cell = family.m_cells[i];
            // The slot of a pair is source * TYPE_IDS + target. For example, source 2 and target 3
            // use slot 2 * TYPE_IDS + 3. at() throws std::out_of_range for an id past the table.
            std::optional<SqlToCBulkMatrix::Entry>& slot = cells.at(cell.m_source * TYPE_IDS + cell.m_target);
            // The same pair listed twice, in one family or across families, aborts the build.
            if (slot.has_value())
            {
                ORVIK_THROW_INVALID_OPERATION();
            }
            slot = MakeEntry(cell);
        }
    }
    return cells;
}

} // namespace

const SqlToCBulkMatrix::Entry* SqlToCBulkMatrix::Find(TDWType in_source, TDWType in_target)
{
    if (!IsTypeId(in_source) || !IsTypeId(in_target))
    {
        return nullptr;
    }
    // The table is built by the first call that passes the id check, and later calls share it.
    static const ProcessStatic<Cells> s_cells(JoinFamilies());
    const std::optional<Entry>& cell = (*s_cells)[in_source * TYPE_IDS + in_target];
    return cell.has_value() ? &*cell : nullptr;
}

} // namespace Support
} // namespace Orvik
