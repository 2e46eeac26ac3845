/*
 * Turns the restriction arguments of a catalog function into the row filters for its result. A
 * constant table lists, for each metadata table, which argument filters which column and how.
 * MakeNewMetadataFilters walks the rows of the requested table in order, and MakeFilter picks the
 * filter class from the row's kind, passing name kinds on to MakeNameFilter. The statement's
 * metadata-ID setting, ODBC version, escape string and quote string travel together in one
 * FilterContext built per call. An argument that was not passed reads as a null Variant through
 * GetArgument.
 */
#include "DSI/Catalog/DSIMetadataFilterFactory.h"

#include "DSI/Catalog/DSIMetadataColumnTag.h"
#include "DSI/Catalog/DSIMetadataTableId.h"
#include "DSI/Catalog/IDMetadataFilter.h"
#include "DSI/Catalog/OAMetadataFilter.h"
#include "DSI/Catalog/PVMetadataFilter.h"
#include "DSI/Catalog/SmallIntMetadataFilter.h"
#include "DSI/Catalog/VLMetadataFilter.h"
#include "DSI/DSIException.h"
#include "Support/NumberConverter.h"
#include "Support/ProcessStatic.h"
#include "Support/Variant.h"

namespace Orvik {
namespace DSI {

using Support::ProcessStatic;
using Support::Variant;
using Support::orvik_wstring;

namespace {

// How one argument is matched; the class each kind produces is noted beside it.
enum class FilterKind
{
    Ordinary,         ///< OAMetadataFilter
    Pattern,          ///< PVMetadataFilter
    CatalogByVersion, ///< PVMetadataFilter for ODBC 3 applications, OAMetadataFilter for ODBC 2
    ValueList,        ///< VLMetadataFilter, even for identifiers
    Scope,            ///< SmallIntMetadataFilter, even for identifiers
    DataType          ///< SmallIntMetadataFilter unless the value is 0 (SQL_ALL_TYPES)
};

// One table entry. m_argument indexes the restriction vector, so an argument with no row filters
// nothing: the special-columns rows start at 1.
struct FilterRow
{
    // One of the DSI_*_METADATA ids, compared with the id passed to MakeNewMetadataFilters.
    uint32_t m_tableId;
    FilterKind m_kind;
    size_t m_argument;
    // The column tag the filter reads from the source for each row.
    int32_t m_tag;
};

// The filters of each catalog function in order: table, kind, argument index, column tag.
constexpr FilterRow FILTER_ROWS[] = {
    {DSI_TABLES_METADATA, FilterKind::CatalogByVersion, 0, DSI_TAG_TABLE_CAT},
    {DSI_TABLES_METADATA, FilterKind::Pattern, 1, DSI_TAG_TABLE_SCHEM},
    {DSI_TABLES_METADATA, FilterKind::Pattern, 2, DSI_TAG_TABLE_NAME},
    {DSI_TABLES_METADATA, FilterKind::ValueList, 3, DSI_TAG_TABLE_TYPE},
    {DSI_CATALOG_ONLY_METADATA, FilterKind::Pattern, 0, DSI_TAG_TABLE_CAT},
    {DSI_TABLE_PRIVILEGES_METADATA, FilterKind::Ordinary, 0, DSI_TAG_TABLE_CAT},
    {DSI_TABLE_PRIVILEGES_METADATA, FilterKind::Pattern, 1, DSI_TAG_TABLE_SCHEM},
    {DSI_TABLE_PRIVILEGES_METADATA, FilterKind::Pattern, 2, DSI_TAG_TABLE_NAME},
    {DSI_COLUMNS_METADATA, FilterKind::Ordinary, 0, DSI_TAG_TABLE_CAT},
    {DSI_COLUMNS_METADATA, FilterKind::Pattern, 1, DSI_TAG_TABLE_SCHEM},
    {DSI_COLUMNS_METADATA, FilterKind::Pattern, 2, DSI_TAG_TABLE_NAME},
    {DSI_COLUMNS_METADATA, FilterKind::Pattern, 3, DSI_TAG_COLUMN_NAME},
    {DSI_COLUMN_PRIVILEGES_METADATA, FilterKind::Ordinary, 0, DSI_TAG_TABLE_CAT},
    {DSI_COLUMN_PRIVILEGES_METADATA, FilterKind::Ordinary, 1, DSI_TAG_TABLE_SCHEM},
    {DSI_COLUMN_PRIVILEGES_METADATA, FilterKind::Ordinary, 2, DSI_TAG_TABLE_NAME},
    {DSI_COLUMN_PRIVILEGES_METADATA, FilterKind::Pattern, 3, DSI_TAG_COLUMN_NAME},
    {DSI_FOREIGN_KEYS_METADATA, FilterKind::Ordinary, 0, DSI_TAG_PKTABLE_CAT},
    {DSI_FOREIGN_KEYS_METADATA, FilterKind::Ordinary, 1, DSI_TAG_PKTABLE_SCHEM},
    {DSI_FOREIGN_KEYS_METADATA, FilterKind::Ordinary, 2, DSI_TAG_PKTABLE_NAME},
    {DSI_FOREIGN_KEYS_METADATA, FilterKind::Ordinary, 3, DSI_TAG_FKTABLE_CAT},
    {DSI_FOREIGN_KEYS_METADATA, FilterKind::Ordinary, 4, DSI_TAG_FKTABLE_SCHEM},
    {DSI_FOREIGN_KEYS_METADATA, FilterKind::Ordinary, 5, DSI_TAG_FKTABLE_NAME},
    {DSI_PRIMARY_KEYS_METADATA, FilterKind::Ordinary, 0, DSI_TAG_PKTABLE_CAT},
    {DSI_PRIMARY_KEYS_METADATA, FilterKind::Ordinary, 1, DSI_TAG_PKTABLE_SCHEM},
    {DSI_PRIMARY_KEYS_METADATA, FilterKind::Ordinary, 2, DSI_TAG_PKTABLE_NAME},
    {DSI_SPECIAL_COLUMNS_METADATA, FilterKind::Ordinary, 1, DSI_TAG_TABLE_CAT},
    {DSI_SPECIAL_COLUMNS_METADATA, FilterKind::Ordinary, 2, DSI_TAG_TABLE_SCHEM},
    {DSI_SPECIAL_COLUMNS_METADATA, FilterKind::Ordinary, 3, DSI_TAG_TABLE_NAME},
    {DSI_SPECIAL_COLUMNS_METADATA, FilterKind::Scope, 4, DSI_TAG_SCOPE},
    {DSI_STATISTICS_METADATA, FilterKind::Ordinary, 0, DSI_TAG_TABLE_CAT},
    {DSI_STATISTICS_METADATA, FilterKind::Ordinary, 1, DSI_TAG_TABLE_SCHEM},
    {DSI_STATISTICS_METADATA, FilterKind::Ordinary, 2, DSI_TAG_TABLE_NAME},
    {DSI_PROCEDURES_METADATA, FilterKind::Ordinary, 0, DSI_TAG_TABLE_CAT},
    {DSI_PROCEDURES_METADATA, FilterKind::Pattern, 1, DSI_TAG_TABLE_SCHEM},
    {DSI_PROCEDURES_METADATA, FilterKind::Pattern, 2, DSI_TAG_PROCEDURE_NAME},
    {DSI_PROCEDURE_COLUMNS_METADATA, FilterKind::Ordinary, 0, DSI_TAG_TABLE_CAT},
    {DSI_PROCEDURE_COLUMNS_METADATA, FilterKind::Pattern, 1, DSI_TAG_TABLE_SCHEM},
    {DSI_PROCEDURE_COLUMNS_METADATA, FilterKind::Pattern, 2, DSI_TAG_PROCEDURE_NAME},
    {DSI_PROCEDURE_COLUMNS_METADATA, FilterKind::Pattern, 3, DSI_TAG_COLUMN_NAME},
    {DSI_TYPE_INFO_METADATA, FilterKind::DataType, 0, DSI_TAG_DATA_TYPE},
    {DSI_CATALOG_SCHEMA_ONLY_METADATA, FilterKind::Pattern, 0, DSI_TAG_TABLE_CAT},
    {DSI_CATALOG_SCHEMA_ONLY_METADATA, FilterKind::Pattern, 1, DSI_TAG_TABLE_SCHEM},
};

// Bundles the per-call inputs so the builders take two parameters. The members are references to
// the caller's objects, so a context is only usable during the call to MakeNewMetadataFilters that
// builds it.
struct FilterContext
{
    const std::vector<Variant>& m_restrictions;
    const orvik_wstring& m_escape;
    const orvik_wstring& m_quote;
    bool m_isMetadataId;
    bool m_isOdbc3;
};

// Name filters compare wide text: their holders are SQL_WVARCHAR.
constexpr bool WIDE = true;

// Makes an identifier, pattern or ordinary filter for a name argument. The metadata-ID setting
// wins over the row's kind, so with it on even a Pattern row gets an IDMetadataFilter using the
// quote string. Otherwise a Pattern row, or a CatalogByVersion row for an ODBC 3 application,
// becomes a pattern with the escape string, and anything else is matched as an ordinary argument.
std::unique_ptr<IMetadataFilter> MakeNameFilter(const FilterRow& in_row, const FilterContext& in_context)
{
    const Variant& argument = DSIMetadataFilterFactory::GetArgument(in_context.m_restrictions, in_row.m_argument);
    const orvik_wstring& text = argument.GetWString();
    if (in_context.m_isMetadataId)
    {
        return std::make_unique<IDMetadataFilter>(text, in_context.m_quote, in_row.m_tag, WIDE);
    }
    // Example: TABLE_CAT of the tables function is a pattern when m_isOdbc3 is true and an
    // ordinary value when it is false.
    const bool isPattern = in_row.m_kind == FilterKind::Pattern ||
                           (in_row.m_kind == FilterKind::CatalogByVersion && in_context.m_isOdbc3);
    if (isPattern)
    {
        return std::make_unique<PVMetadataFilter>(text, in_context.m_escape, in_row.m_tag, WIDE);
    }
    return std::make_unique<OAMetadataFilter>(text, in_row.m_tag, WIDE);
}

// ValueList, Scope and DataType rows are decided here whatever the metadata-ID setting is; every
// other kind goes to MakeNameFilter. A null return means the argument restricts nothing.
std::unique_ptr<IMetadataFilter> MakeFilter(const FilterRow& in_row, const FilterContext& in_context)
{
    const Variant& argument = DSIMetadataFilterFactory::GetArgument(in_context.m_restrictions, in_row.m_argument);
    switch (in_row.m_kind)
    {
        case FilterKind::ValueList:
            return std::make_unique<VLMetadataFilter>(argument.GetWString(), in_context.m_quote, in_row.m_tag, WIDE);
        case FilterKind::Scope:
            return std::make_unique<SmallIntMetadataFilter>(in_row.m_tag, argument.GetInt16());
        case FilterKind::DataType:
        {
            const int16_t dataType = argument.GetInt16();
            // A data type of 0 asks for all types, so no filter is made; any other value, such as
            // 4, restricts DATA_TYPE to that value.
            return dataType == 0 ? nullptr : std::make_unique<SmallIntMetadataFilter>(in_row.m_tag, dataType);
        }
        // Ordinary, Pattern and CatalogByVersion rows.
        default:
            return MakeNameFilter(in_row, in_context);
    }
}

} // namespace

// An index at or past the end of the restrictions gives one shared null Variant, so a caller that
// passes fewer arguments than the table names still gets a value to read. The reference stays
// valid for the process.
const Variant& DSIMetadataFilterFactory::GetArgument(const std::vector<Variant>& in_restrictions, size_t in_index)
{
    static const ProcessStatic<Variant> s_null;
    return in_index < in_restrictions.size() ? in_restrictions[in_index] : *s_null;
}

// Appends to io_filters without clearing it, following the table's order for in_tableId. An id
// above DSI_LAST_METADATA_TABLE_ID throws DSIException "InvalidMetadataTableID" with the number,
// before anything is added. Example: the tables function with metadata ID off and ODBC 3 adds
// pattern filters for TABLE_CAT, TABLE_SCHEM and TABLE_NAME and a value-list filter for
// TABLE_TYPE, four in all.
void DSIMetadataFilterFactory::MakeNewMetadataFilters(const std::vector<Variant>& in_restrictions,
                                                      uint32_t in_tableId,
                                                      const orvik_wstring& in_escape,
                                                      const orvik_wstring& in_quote,
                                                      bool in_isMetadataId,
                                                      bool in_isOdbc3,
                                                      std::vector<std::unique_ptr<IMetadataFilter>>& io_filters)
{
    if (in_tableId > DSI_LAST_METADATA_TABLE_ID)
    {
        throw DSIException(u"InvalidMetadataTableID", {Support::NumberConverter::ConvertUInt32ToWString(in_tableId)});
    }
    const FilterContext context{in_restrictions, in_escape, in_quote, in_isMetadataId, in_isOdbc3};
    // Scans the whole table on each call; the loop does not depend on a function's rows being
    // adjacent.
    for (const FilterRow& row : FILTER_ROWS)
    {
        if (row.m_tableId != in_tableId)
        {
            continue;
        }
        std::unique_ptr<IMetadataFilter> filter = MakeFilter(row, context);
        // A filter is skipped only in the all-types case of the type-info function.
        if (filter != nullptr)
        {
            io_filters.push_back(std::move(filter));
        }
    }
}

} // namespace DSI
} // namespace Orvik
