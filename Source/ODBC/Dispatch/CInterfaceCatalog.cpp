// Taken before the ODBC headers, which name an information type SQL_PROCEDURES.
#include "ODBC/KeyMaps/CatalogFunctionNames.h"

namespace {
// Read into a constant here because, once the ODBC headers define SQL_PROCEDURES as a macro,
// writing CatalogFunctionNames::SQL_PROCEDURES later in this file would have its member name
// replaced by the preprocessor.
constexpr int32_t PROCEDURES_FUNCTION_ID = Orvik::ODBC::CatalogFunctionNames::SQL_PROCEDURES;
} // namespace

#include "ODBC/Dispatch/CInterface.h"

#include "ODBC/Attributes/EnvironmentAttributes.h"
#include "ODBC/Attributes/StatementAttributes.h"
#include "ODBC/Catalog/CatalogArgs.h"
#include "ODBC/Handles/Connection.h"
#include "ODBC/Handles/Environment.h"
#include "ODBC/Handles/Statement.h"
#include "Support/AttributeData.h"
#include "Support/Variant.h"
#include "Support/orvik_wstring.h"

#include <sqlext.h>

#include <vector>

namespace Orvik {
namespace ODBC {

using namespace Support;

namespace {

using Arguments = std::vector<Variant>;

/// in_names from in_first on, in their order.
template <size_t N>
void AppendNames(const orvik_wstring (&in_names)[N], size_t in_first, Arguments& io_arguments)
{
    // An in_first at or past N appends nothing. Each name becomes one Variant, in array order.
    for (size_t i = in_first; i < N; ++i)
    {
        io_arguments.emplace_back(in_names[i]);
    }
}

/// The catalog argument by the current-catalog rule, then the other names.
template <size_t N>
Arguments PackNames(Statement& io_statement, const orvik_wstring (&in_names)[N], size_t in_reserved)
{
    Arguments arguments;
    // in_reserved is only a capacity hint for the whole list, including integers the caller
    // appends later; for example, SQLStatistics passes 5 for its three names and two flags.
    arguments.reserve(in_reserved);
    // The catalog is never escaped on this path; only SQLTables escapes it.
    CInterface::GetCatalogArgument(io_statement, in_names[0], false, arguments);
    AppendNames(in_names, 1, arguments);
    return arguments;
}

SQLRETURN Execute(Statement& io_statement, int32_t in_functionId, const Arguments& in_arguments)
{
    // Every catalog function runs through the statement's connection, given the statement, the
    // function id and the packed arguments in ODBC signature order.
    return io_statement.GetConnection().ExecuteCatalogFunction(io_statement, in_functionId, in_arguments);
}

bool IsMetadataId(Statement& io_statement)
{
    // With SQL_ATTR_METADATA_ID on, an omitted catalog is not replaced by the current one (see
    // GetCatalogArgument).
    return io_statement.GetAttributes().GetValue(SQL_ATTR_METADATA_ID) == SQL_TRUE;
}

bool IsOdbc2Application(Statement& io_statement)
{
    EnvironmentAttributes& attributes = io_statement.GetConnection().GetEnvironment().GetAttributes();
    // The result of GetAttribute is dereferenced without a check, so the environment must have
    // SQL_ATTR_ODBC_VERSION set.
    return attributes.GetAttribute(SQL_ATTR_ODBC_VERSION)->GetInt32Value() == SQL_OV_ODBC2;
}

bool SupportsCatalogs(Connection& io_connection)
{
    const AttributeData* value = io_connection.GetInfoProperty(SQL_CATALOG_NAME);
    // A missing SQL_CATALOG_NAME property counts as no catalog support, and so does any value
    // other than exactly "Y".
    return value != nullptr && *value->GetWStringValue() == orvik_wstring(u"Y");
}

} // namespace

void CInterface::GetCatalogArgument(Statement& io_statement,
                                    const orvik_wstring& in_catalog,
                                    bool in_escape,
                                    std::vector<Variant>& io_arguments)
{
    // Only the null string triggers the current-catalog rule; any given catalog is passed through
    // unchanged and never escaped.
    if (!in_catalog.IsNull())
    {
        io_arguments.emplace_back(in_catalog);
        return;
    }
    Connection& connection = io_statement.GetConnection();
    if (SupportsCatalogs(connection) && !IsMetadataId(io_statement))
    {
        // The current catalog, escaped when in_escape so that a function reading it as a pattern
        // matches its characters literally.
        io_arguments.emplace_back(CatalogArgs::SubstituteCurrentCatalog(connection, in_escape));
        return;
    }
    // The null string is passed when catalogs are unsupported or SQL_ATTR_METADATA_ID is on, so
    // the connection gets no catalog.
    io_arguments.emplace_back(orvik_wstring());
}

SQLRETURN CInterface::DoSQLTables(Statement& io_statement, const orvik_wstring (&in_names)[4])
{
    Arguments arguments;
    arguments.reserve(4);
    // Only SQLTables takes the catalog as a pattern, and only from an ODBC 3 application.
    const bool escape = in_names[0].IsNull() && !IsOdbc2Application(io_statement);
    // For example, an ODBC 3 application that omits the catalog gets the current one escaped, and
    // an ODBC 2 application gets it unescaped.
    GetCatalogArgument(io_statement, in_names[0], escape, arguments);
    AppendNames(in_names, 1, arguments);
    return Execute(io_statement, CatalogFunctionNames::SQL_TABLES, arguments);
}

SQLRETURN CInterface::DoSQLTablePrivileges(Statement& io_statement, const orvik_wstring (&in_names)[3])
{
    return Execute(io_statement, CatalogFunctionNames::SQL_TABLE_PRIVILEGES, PackNames(io_statement, in_names, 3));
}

SQLRETURN CInterface::DoSQLColumns(Statement& io_statement, const orvik_wstring (&in_names)[4])
{
    return Execute(io_statement, CatalogFunctionNames::SQL_COLUMNS, PackNames(io_statement, in_names, 4));
}

SQLRETURN CInterface::DoSQLColumnPrivileges(Statement& io_statement, const orvik_wstring (&in_names)[4])
{
    return Execute(io_statement, CatalogFunctionNames::SQL_COLUMN_PRIVILEGES, PackNames(io_statement, in_names, 4));
}

SQLRETURN CInterface::DoSQLForeignKeys(Statement& io_statement, const orvik_wstring (&in_names)[6])
{
    // Both catalogs name tables explicitly: neither is replaced by the current one.
    Arguments arguments;
    arguments.reserve(6);
    // All six names go from index 0 in the signature's order: primary catalog, schema and table,
    // then the foreign ones.
    AppendNames(in_names, 0, arguments);
    return Execute(io_statement, CatalogFunctionNames::SQL_FOREIGN_KEYS, arguments);
}

SQLRETURN CInterface::DoSQLPrimaryKeys(Statement& io_statement, const orvik_wstring (&in_names)[3])
{
    return Execute(io_statement, CatalogFunctionNames::SQL_PRIMARY_KEYS, PackNames(io_statement, in_names, 3));
}

SQLRETURN CInterface::DoSQLSpecialColumns(Statement& io_statement,
                                          SQLUSMALLINT in_identifierType,
                                          const orvik_wstring (&in_names)[3],
                                          SQLUSMALLINT in_scope,
                                          SQLUSMALLINT in_nullable)
{
    Arguments arguments;
    arguments.reserve(6);
    // The order follows SQLSpecialColumns: identifier type, the three names, scope, then nullable,
    // six in all as reserved. The flags go in as uint16_t, the width of SQLUSMALLINT.
    arguments.emplace_back(static_cast<uint16_t>(in_identifierType));
    GetCatalogArgument(io_statement, in_names[0], false, arguments);
    AppendNames(in_names, 1, arguments);
    arguments.emplace_back(static_cast<uint16_t>(in_scope));
    arguments.emplace_back(static_cast<uint16_t>(in_nullable));
    return Execute(io_statement, CatalogFunctionNames::SQL_SPECIAL_COLUMNS, arguments);
}

SQLRETURN CInterface::DoSQLStatistics(Statement& io_statement,
                                      const orvik_wstring (&in_names)[3],
                                      SQLUSMALLINT in_unique,
                                      SQLUSMALLINT in_reserved)
{
    // Reserves five: the three names, then unique and reserved appended after them.
    Arguments arguments = PackNames(io_statement, in_names, 5);
    arguments.emplace_back(static_cast<uint16_t>(in_unique));
    arguments.emplace_back(static_cast<uint16_t>(in_reserved));
    return Execute(io_statement, CatalogFunctionNames::SQL_STATISTICS, arguments);
}

SQLRETURN CInterface::DoSQLProcedures(Statement& io_statement, const orvik_wstring (&in_names)[3])
{
    // Uses the constant read before the ODBC headers, because the member name would be replaced by
    // the macro at this point.
    return Execute(io_statement, PROCEDURES_FUNCTION_ID, PackNames(io_statement, in_names, 3));
}

SQLRETURN CInterface::DoSQLProcedureColumns(Statement& io_statement, const orvik_wstring (&in_names)[4])
{
    return Execute(io_statement, CatalogFunctionNames::SQL_PROCEDURE_COLUMNS, PackNames(io_statement, in_names, 4));
}

SQLRETURN CInterface::DoSQLGetTypeInfo(Statement& io_statement, SQLSMALLINT in_dataType)
{
    // SQLGetTypeInfo has no names and no catalog rule; its one argument is the data type, held as
    // a signed 16-bit value.
    const Arguments arguments{Variant(static_cast<int16_t>(in_dataType))};
    return Execute(io_statement, CatalogFunctionNames::SQL_GET_TYPE_INFO, arguments);
}

} // namespace ODBC
} // namespace Orvik
