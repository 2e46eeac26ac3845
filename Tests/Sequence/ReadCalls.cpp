// The calls that read results and their descriptions: fetching, data in pieces, the column and
// parameter descriptions and the counts.

#include "Sequence/SequenceCalls.h"

namespace Pelta {
namespace Test {

namespace {

/// A statement call that may be pending asynchronously and changes nothing in the model.
template <class Repeat>
void ReadCall(SequenceCall& io_call, const HandleArg& in_statement, const char* in_function, const std::string& in_arguments,
              bool in_isPlain, Repeat in_repeat)
{
    // The repeat lambda runs once here and is then handed to Settle, so it captures everything it
    // needs by value except the function table. Poll may call it again later, after this function
    // has returned.
    const SQLRETURN code = in_repeat();
    // Only a plain call is checked against ExpectedFor. Any other call passes nullptr in place of
    // an expectation, since its outcome depends on the driver's handling of odd arguments.
    io_call.Done(in_function, in_statement, in_arguments, code,
                 in_isPlain ? io_call.ExpectedFor(in_statement, in_function) : nullptr);
    // The settle argument is nullptr, so collecting this call when it finishes, whether now or
    // through Poll, leaves the statement's model as it was.
    io_call.Settle(in_statement, code, in_function, in_repeat, nullptr);
}

// Field identifiers offered to SQLColAttribute. They include the ODBC 2 SQL_COLUMN_LENGTH and
// SQL_COLUMN_PRECISION. 9999 is no field, and ColAttribute treats a call with it as not plain.
constexpr Named COLUMN_FIELDS[] = {
    {SQL_DESC_COUNT, "SQL_DESC_COUNT"},
    {SQL_DESC_NAME, "SQL_DESC_NAME"},
    {SQL_DESC_LABEL, "SQL_DESC_LABEL"},
    {SQL_DESC_TYPE, "SQL_DESC_TYPE"},
    {SQL_DESC_CONCISE_TYPE, "SQL_DESC_CONCISE_TYPE"},
    {SQL_DESC_LENGTH, "SQL_DESC_LENGTH"},
    {SQL_DESC_OCTET_LENGTH, "SQL_DESC_OCTET_LENGTH"},
    {SQL_DESC_DISPLAY_SIZE, "SQL_DESC_DISPLAY_SIZE"},
    {SQL_DESC_PRECISION, "SQL_DESC_PRECISION"},
    {SQL_DESC_SCALE, "SQL_DESC_SCALE"},
    {SQL_DESC_NULLABLE, "SQL_DESC_NULLABLE"},
    {SQL_DESC_TYPE_NAME, "SQL_DESC_TYPE_NAME"},
    {SQL_DESC_TABLE_NAME, "SQL_DESC_TABLE_NAME"},
    {SQL_DESC_BASE_COLUMN_NAME, "SQL_DESC_BASE_COLUMN_NAME"},
    {SQL_DESC_LITERAL_PREFIX, "SQL_DESC_LITERAL_PREFIX"},
    {SQL_DESC_UNSIGNED, "SQL_DESC_UNSIGNED"},
    {SQL_DESC_SEARCHABLE, "SQL_DESC_SEARCHABLE"},
    {SQL_DESC_NUM_PREC_RADIX, "SQL_DESC_NUM_PREC_RADIX"},
    {SQL_COLUMN_LENGTH, "SQL_COLUMN_LENGTH"},
    {SQL_COLUMN_PRECISION, "SQL_COLUMN_PRECISION"},
    {SQL_DESC_DATA_PTR, "SQL_DESC_DATA_PTR"},
    {SQL_DESC_ALLOC_TYPE, "SQL_DESC_ALLOC_TYPE"},
    {9999, "9999"},
};

} // namespace

void Fetch(SequenceCall& io_call)
{
    // Fetches on a picked statement handle; FetchOn is also used directly by QueryAndFetchOn and
    // DetailQuery on a handle they choose.
    FetchOn(io_call, io_call.Statement());
}

void FetchOn(SequenceCall& io_call, const HandleArg& in_statement)
{
    const OdbcFunctions& odbc = io_call.odbc;
    const SQLHANDLE handle = in_statement.value;
    // SQLFetch is always checked against the expectation for the statement, whatever phase the
    // model holds.
    ReadCall(io_call, in_statement, "SQLFetch", in_statement.name, true, [&odbc, handle] { return odbc.SQLFetch(handle); });
}

void FetchScroll(SequenceCall& io_call)
{
    // SQL_FETCH_NEXT is listed twice, so it takes two of the nine entries Pick chooses from. 99 is
    // no orientation.
    static const Named ORIENTATIONS[] = {
        {SQL_FETCH_NEXT, "SQL_FETCH_NEXT"},         {SQL_FETCH_NEXT, "SQL_FETCH_NEXT"},
        {SQL_FETCH_FIRST, "SQL_FETCH_FIRST"},       {SQL_FETCH_LAST, "SQL_FETCH_LAST"},
        {SQL_FETCH_PRIOR, "SQL_FETCH_PRIOR"},       {SQL_FETCH_ABSOLUTE, "SQL_FETCH_ABSOLUTE"},
        {SQL_FETCH_RELATIVE, "SQL_FETCH_RELATIVE"}, {SQL_FETCH_BOOKMARK, "SQL_FETCH_BOOKMARK"},
        {99, "99"},
    };
    const HandleArg statement = io_call.Statement();
    const Named& orientation = io_call.Pick(ORIENTATIONS);
    // The offset comes from Below(5) less one, so it ranges from -1 to 3. For example, 0 gives -1
    // and 4 gives 3. A negative offset is kept for the relative and absolute orientations.
    const SQLLEN offset = static_cast<SQLLEN>(io_call.in.Below(5)) - 1;
    const OdbcFunctions& odbc = io_call.odbc;
    const SQLHANDLE handle = statement.value;
    // Only SQL_FETCH_NEXT is checked against the expectation. Every other orientation, including
    // 99, is run without one.
    ReadCall(io_call, statement, "SQLFetchScroll", statement.name + ", " + orientation.name + ", " + std::to_string(offset),
             orientation.value == SQL_FETCH_NEXT, [&odbc, handle, orientation, offset] {
                 return odbc.SQLFetchScroll(handle, static_cast<SQLSMALLINT>(orientation.value), offset);
             });
}

void GetData(SequenceCall& io_call)
{
    const HandleArg statement = io_call.Statement();
    const SQLUSMALLINT column = PickNumber(io_call);
    const Named& cType = PickCType(io_call);
    const SQLLEN length = PickBufferLength(io_call);
    // A fixed-size type takes its own size whatever the length says, and the default type the
    // size of the column's type, which may be fixed too.
    const size_t fixed = cType.value == SQL_C_DEFAULT ? 32 : FixedSizeOf(static_cast<SQLSMALLINT>(cType.value));
    // The buffer takes the larger of a positive length and the fixed size. With length 100 and
    // SQL_C_DEFAULT it is 100 bytes; with length -1 it is 32. A negative or zero length never
    // sizes the buffer by itself.
    const size_t size = std::max<size_t>(length > 0 ? static_cast<size_t>(length) : 0, fixed);
    // One call in ten passes a null target.
    void* target = io_call.in.OneIn(10) ? nullptr : io_call.Buffer(size, "SQLGetData target");
    auto* indicator = static_cast<SQLLEN*>(Output(io_call, sizeof(SQLLEN), "SQLGetData indicator"));
    const OdbcFunctions& odbc = io_call.odbc;
    const SQLHANDLE handle = statement.value;
    // Plain means a column from 1 to 3, a real target, a non-negative length and a C type other
    // than 1234. A null target or negative length takes the call off the checked path.
    const bool isPlain = column >= 1 && column <= 3 && target != nullptr && length >= 0 && cType.value != 1234;
    ReadCall(io_call, statement, "SQLGetData",
             statement.name + ", " + std::to_string(column) + ", " + cType.name + ", " + Show(target, "target") + ", "
                 + std::to_string(length) + ", " + Show(indicator, "indicator"),
             isPlain, [&odbc, handle, column, cType, target, length, indicator] {
                 // The driver is told length, not size, so the buffer may be larger than the
                 // length it is given.
                 return odbc.SQLGetData(handle, column, static_cast<SQLSMALLINT>(cType.value), target, length, indicator);
             });
}

void NumResultCols(SequenceCall& io_call)
{
    const HandleArg statement = io_call.Statement();
    // Output supplies the count's storage, and Show prints it in the argument text.
    auto* count = static_cast<SQLSMALLINT*>(Output(io_call, sizeof(SQLSMALLINT), "SQLNumResultCols count"));
    const OdbcFunctions& odbc = io_call.odbc;
    const SQLHANDLE handle = statement.value;
    ReadCall(io_call, statement, "SQLNumResultCols", statement.name + ", " + Show(count, "count"), true,
             [&odbc, handle, count] { return odbc.SQLNumResultCols(handle, count); });
}

void DescribeCol(SequenceCall& io_call)
{
    // Lengths are in characters. A -1 entry gives a null name buffer and a negative BufferLength.
    static const SQLSMALLINT LENGTHS[] = {0, 1, 2, 3, 7, 64, -1};
    const HandleArg statement = io_call.Statement();
    const bool isWide = io_call.in.OneIn(2);
    const SQLUSMALLINT column = PickNumber(io_call);
    const SQLSMALLINT length = LENGTHS[io_call.in.Below(std::size(LENGTHS))];
    // The wide form counts characters of sizeof(SQLWCHAR) bytes. Length 7 wide reserves 7 ×
    // sizeof(SQLWCHAR) bytes; narrow reserves 7.
    const size_t unit = isWide ? sizeof(SQLWCHAR) : 1;
    // A negative length never reaches the size_t cast, where it would become a huge size. Such a
    // length, or one call in six, passes a null name.
    void* name = io_call.in.OneIn(6) || length < 0 ? nullptr
                                                   : io_call.Buffer(static_cast<size_t>(length) * unit, "SQLDescribeCol name");
    auto* nameLength = static_cast<SQLSMALLINT*>(Output(io_call, sizeof(SQLSMALLINT), "SQLDescribeCol name length"));
    auto* type = static_cast<SQLSMALLINT*>(Output(io_call, sizeof(SQLSMALLINT), "SQLDescribeCol type"));
    auto* size = static_cast<SQLULEN*>(Output(io_call, sizeof(SQLULEN), "SQLDescribeCol size"));
    auto* digits = static_cast<SQLSMALLINT*>(Output(io_call, sizeof(SQLSMALLINT), "SQLDescribeCol digits"));
    auto* nullable = static_cast<SQLSMALLINT*>(Output(io_call, sizeof(SQLSMALLINT), "SQLDescribeCol nullable"));
    const OdbcFunctions& odbc = io_call.odbc;
    const SQLHANDLE handle = statement.value;
    ReadCall(io_call, statement, isWide ? "SQLDescribeColW" : "SQLDescribeCol",
             statement.name + ", " + std::to_string(column) + ", " + Show(name, "name") + ", " + std::to_string(length)
                 + ", ...",
             column >= 1 && column <= 3 && length >= 0, [=, &odbc] {
                 // Capturing by value keeps every output pointer alive in the lambda for a later
                 // Poll.
                 return isWide ? odbc.SQLDescribeColW(handle, column, static_cast<SQLWCHAR*>(name), length, nameLength, type,
                                                      size, digits, nullable)
                               : odbc.SQLDescribeCol(handle, column, static_cast<SQLCHAR*>(name), length, nameLength, type,
                                                     size, digits, nullable);
             });
}

void ColAttribute(SequenceCall& io_call)
{
    // SQLColAttribute's BufferLength is in bytes for both forms, so unlike DescribeCol the text
    // buffer is not scaled by the character size.
    static const SQLSMALLINT LENGTHS[] = {0, 1, 2, 3, 6, 64, -1};
    const HandleArg statement = io_call.Statement();
    const bool isWide = io_call.in.OneIn(2);
    const SQLUSMALLINT column = PickNumber(io_call);
    const Named& field = io_call.Pick(COLUMN_FIELDS);
    const SQLSMALLINT length = LENGTHS[io_call.in.Below(std::size(LENGTHS))];
    // A negative length, or one call in six, gives a null text buffer; otherwise the buffer is
    // exactly length bytes.
    void* text = io_call.in.OneIn(6) || length < 0 ? nullptr : io_call.Buffer(static_cast<size_t>(length), "SQLColAttribute text");
    auto* textLength = static_cast<SQLSMALLINT*>(Output(io_call, sizeof(SQLSMALLINT), "SQLColAttribute text length"));
    auto* number = static_cast<SQLLEN*>(Output(io_call, sizeof(SQLLEN), "SQLColAttribute number"));
    const OdbcFunctions& odbc = io_call.odbc;
    const SQLHANDLE handle = statement.value;
    ReadCall(io_call, statement, isWide ? "SQLColAttributeW" : "SQLColAttribute",
             statement.name + ", " + std::to_string(column) + ", " + field.name + ", " + Show(text, "text") + ", "
                 + std::to_string(length) + ", ...",
             column >= 1 && column <= 3 && length >= 0 && field.value != 9999, [=, &odbc] {
                 return isWide ? odbc.SQLColAttributeW(handle, column, static_cast<SQLUSMALLINT>(field.value), text, length,
                                                       textLength, number)
                               : odbc.SQLColAttribute(handle, column, static_cast<SQLUSMALLINT>(field.value), text, length,
                                                      textLength, number);
             });
}

void RowCount(SequenceCall& io_call)
{
    const HandleArg statement = io_call.Statement();
    auto* count = static_cast<SQLLEN*>(Output(io_call, sizeof(SQLLEN), "SQLRowCount count"));
    // SQLRowCount is called directly rather than through ReadCall. Its code never reaches Settle,
    // so it is not recorded as pending.
    const SQLRETURN code = io_call.odbc.SQLRowCount(statement.value, count);
    io_call.Done("SQLRowCount", statement, statement.name + ", " + Show(count, "count"), code,
                 io_call.ExpectedFor(statement, "SQLRowCount"));
}

void NumParams(SequenceCall& io_call)
{
    const HandleArg statement = io_call.Statement();
    auto* count = static_cast<SQLSMALLINT*>(Output(io_call, sizeof(SQLSMALLINT), "SQLNumParams count"));
    const OdbcFunctions& odbc = io_call.odbc;
    const SQLHANDLE handle = statement.value;
    // Always checked against the statement's expectation; the count pointer comes from Output like
    // the other counts.
    ReadCall(io_call, statement, "SQLNumParams", statement.name + ", " + Show(count, "count"), true,
             [&odbc, handle, count] { return odbc.SQLNumParams(handle, count); });
}

void DescribeParam(SequenceCall& io_call)
{
    const HandleArg statement = io_call.Statement();
    const SQLUSMALLINT number = PickNumber(io_call);
    auto* type = static_cast<SQLSMALLINT*>(Output(io_call, sizeof(SQLSMALLINT), "SQLDescribeParam type"));
    auto* size = static_cast<SQLULEN*>(Output(io_call, sizeof(SQLULEN), "SQLDescribeParam size"));
    auto* digits = static_cast<SQLSMALLINT*>(Output(io_call, sizeof(SQLSMALLINT), "SQLDescribeParam digits"));
    auto* nullable = static_cast<SQLSMALLINT*>(Output(io_call, sizeof(SQLSMALLINT), "SQLDescribeParam nullable"));
    const OdbcFunctions& odbc = io_call.odbc;
    const SQLHANDLE handle = statement.value;
    ReadCall(io_call, statement, "SQLDescribeParam", statement.name + ", " + std::to_string(number) + ", ...",
             number >= 1 && number <= 3, [=, &odbc] {
                 return odbc.SQLDescribeParam(handle, number, type, size, digits, nullable);
             });
}

} // namespace Test
} // namespace Pelta
