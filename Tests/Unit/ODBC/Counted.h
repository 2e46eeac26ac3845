#pragma once

// Test helper: a statement's member called with the count the dispatcher would hold.

#include "ODBC/Handles/Statement.h"

namespace Orvik {
namespace Testing {

/// A statement's member called as the dispatcher calls it, counted on the statement's slot and
/// in its own count for the call: Counted(statement)->SQLFetch(). The fetching members and
/// SQLGetData count nothing themselves.
class Counted
{
public:
    explicit Counted(ODBC::Statement& io_statement)
        : m_statement(io_statement), m_entry(io_statement.Enter()), m_call(io_statement)
    {
    }

    ODBC::Statement* operator->() const { return &m_statement; }

private:
    ODBC::Statement& m_statement;
    const ODBC::HandleEntry m_entry;
    const ODBC::ODBCHandle::CountedCall m_call;
};

} // namespace Testing
} // namespace Orvik
