#pragma once

namespace Orvik {

namespace DSI {
class IColumns;
} // namespace DSI

namespace Support {
class CriticalSection;
} // namespace Support

namespace ODBC {

/// What the implementation row descriptor needs of its statement: the statement's lock, under
/// which the current result's columns cannot change, the columns it describes, and whether
/// bookmarks are on.
class IRowDescriptorOwner
{
public:
    virtual ~IRowDescriptorOwner() = default;

    /// The statement lock; every read of the descriptor runs under it.
    virtual Support::CriticalSection& GetStatementLock() = 0;

    /// The columns the descriptor describes now, asked on every read under the statement lock:
    /// false when the statement has nothing to describe (it is allocated); otherwise
    /// out_columns is the current result's columns, or what its preparation described, not
    /// owned and valid until the statement lock is left (null for a result without columns).
    virtual bool GetDescribedColumns(const DSI::IColumns*& out_columns) = 0;

    /// Whether the statement's SQL_ATTR_USE_BOOKMARKS is on.
    virtual bool IsUsingBookmarks() = 0;

protected:
    IRowDescriptorOwner() = default;
};

} // namespace ODBC
} // namespace Orvik
