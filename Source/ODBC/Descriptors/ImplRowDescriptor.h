#pragma once

#include "ODBC/Descriptors/Descriptor.h"

namespace Orvik {

namespace DSI {
class IColumns;
} // namespace DSI

namespace ODBC {

class IRowDescriptorOwner;

/// A statement's implementation row descriptor (IRD): it describes the columns of the
/// statement's current result. It keeps no records and no columns: every read asks its
/// statement for the columns it describes now, and every record field is computed from the
/// column and its SQL type metadata, since any call that ends a result may take the columns
/// away. The application may set only SQL_DESC_ARRAY_STATUS_PTR and SQL_DESC_ROWS_PROCESSED_PTR.
/// It works under its statement's lock, so that the columns cannot change while a field is
/// read. The count in its header is not used.
class ImplRowDescriptor : public Descriptor
{
public:
    /// The IRD of io_owner (not owned); other arguments as Descriptor's.
    ImplRowDescriptor(HandleValue in_handle,
                      IRowDescriptorOwner& io_owner,
                      Connection* in_parentConnection,
                      Support::IMessageSource* in_messageSource,
                      DSI::ILogger* in_log);

    /// Stores the two header fields the application may set; any other field throws
    /// ODBCInternalException "CannotModImpRowDesc".
    void SetFieldValue(int16_t in_recNumber, int16_t in_field, const DescriptorFieldValue& in_value) override;

    /// Records 1 to the number of columns described.
    bool HasRecord(int16_t in_recNumber) override;

    /// Throws ODBCInternalException "CannotDropRecOfImplRowDesc".
    void DropRecord(int16_t in_recNumber) override;

    /// Throws HY016 "CannotModImpRowDesc".
    void CopyFrom(Descriptor& io_source) override;

    /// The statement's lock.
    Support::CriticalSection& GetLock() override;

protected:
    /// SQL_DESC_COUNT is HY010 "StmtNotPrep" while the statement describes nothing, else the
    /// number of columns (0 for a result without columns).
    DescriptorFieldValue ReadHeaderField(int16_t in_field) override;

    /// HY010 while the statement describes nothing; record 0 is 07009
    /// "BookmarkColumnNotSupported" (HY000 with bookmarks on); NoDataException "DescRecNotFound"
    /// beyond the count.
    DescriptorFieldValue ReadRecordField(int16_t in_recNumber, int16_t in_field) override;

    /// Throws HY016 "CannotModImpRowDesc".
    void MakeRecord(int16_t in_recNumber) override;

private:
    /// The columns described now (null for a result without columns); HY010 "StmtNotPrep" while
    /// the statement describes nothing.
    const DSI::IColumns* GetColumns();

    /// The number of columns described now, as ODBC counts them (16-bit); HY010 as GetColumns.
    int16_t GetColumnCount();

    IRowDescriptorOwner& m_owner;
};

} // namespace ODBC
} // namespace Orvik
