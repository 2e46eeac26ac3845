// The descriptor functions on every descriptor handle the sequence knows, implicit ones too.

#include "Sequence/SequenceCalls.h"

namespace Pelta {
namespace Test {

namespace {

/// What a field's value is, to set it and to read it.
enum class Kind
{
    NUMBER,    ///< one of the row's numbers
    TYPE,      ///< a C or SQL type
    DATA,      ///< null or a bound buffer
    LENGTHS,   ///< null or an indicator array
    STATUSES,  ///< null or a status per row
    COUNT,     ///< null or a counter
    OFFSET,    ///< null or a binding offset of 0
    TEXT       ///< a text
};

// One row of FIELDS: the descriptor field to get or set, the name shown in the trace, how ValueOf
// builds a value for it, and four candidate numbers. A field may appear in more than one row,
// which makes it more likely to be picked by the uniform choice over FIELDS.
struct Field
{
    SQLSMALLINT field;
    const char* name;
    Kind kind;
    // Read only for Kind::NUMBER, where ValueOf takes one of the four at random; rows of other
    // kinds leave it zeroed.
    SQLLEN numbers[4];
};

// Lengths and sizes stay within what the sequence's buffers hold: a descriptor that declares
// more than its buffers would be an application lying about them.
constexpr Field FIELDS[] = {
    {SQL_DESC_ALLOC_TYPE, "SQL_DESC_ALLOC_TYPE", Kind::NUMBER, {SQL_DESC_ALLOC_USER, 1, 2, 0}},
    {SQL_DESC_ARRAY_SIZE, "SQL_DESC_ARRAY_SIZE", Kind::NUMBER, {1, 2, 4, 0}},
    {SQL_DESC_ARRAY_STATUS_PTR, "SQL_DESC_ARRAY_STATUS_PTR", Kind::STATUSES, {}},
    {SQL_DESC_BIND_OFFSET_PTR, "SQL_DESC_BIND_OFFSET_PTR", Kind::OFFSET, {}},
    {SQL_DESC_BIND_TYPE, "SQL_DESC_BIND_TYPE", Kind::NUMBER, {SQL_BIND_BY_COLUMN, 64, 0, 64}},
    {SQL_DESC_COUNT, "SQL_DESC_COUNT", Kind::NUMBER, {0, 1, 3, 100}},
    {SQL_DESC_COUNT, "SQL_DESC_COUNT", Kind::NUMBER, {2, 1, 0, -1}},
    {SQL_DESC_ROWS_PROCESSED_PTR, "SQL_DESC_ROWS_PROCESSED_PTR", Kind::COUNT, {}},
    {SQL_DESC_TYPE, "SQL_DESC_TYPE", Kind::TYPE, {}},
    {SQL_DESC_CONCISE_TYPE, "SQL_DESC_CONCISE_TYPE", Kind::TYPE, {}},
    {SQL_DESC_CONCISE_TYPE, "SQL_DESC_CONCISE_TYPE", Kind::TYPE, {}},
    {SQL_DESC_DATETIME_INTERVAL_CODE, "SQL_DESC_DATETIME_INTERVAL_CODE", Kind::NUMBER, {SQL_CODE_TIMESTAMP, SQL_CODE_DATE, 0, 20}},
    {SQL_DESC_DATETIME_INTERVAL_PRECISION, "SQL_DESC_DATETIME_INTERVAL_PRECISION", Kind::NUMBER, {0, 2, 9, -1}},
    {SQL_DESC_LENGTH, "SQL_DESC_LENGTH", Kind::NUMBER, {0, 10, 4000, 1}},
    {SQL_DESC_OCTET_LENGTH, "SQL_DESC_OCTET_LENGTH", Kind::NUMBER, {0, 3, 16, 64}},
    {SQL_DESC_PRECISION, "SQL_DESC_PRECISION", Kind::NUMBER, {0, 5, 38, 100}},
    {SQL_DESC_SCALE, "SQL_DESC_SCALE", Kind::NUMBER, {0, 2, 30, -3}},
    {SQL_DESC_NUM_PREC_RADIX, "SQL_DESC_NUM_PREC_RADIX", Kind::NUMBER, {10, 2, 0, 10}},
    {SQL_DESC_DATA_PTR, "SQL_DESC_DATA_PTR", Kind::DATA, {}},
    {SQL_DESC_DATA_PTR, "SQL_DESC_DATA_PTR", Kind::DATA, {}},
    {SQL_DESC_OCTET_LENGTH_PTR, "SQL_DESC_OCTET_LENGTH_PTR", Kind::LENGTHS, {}},
    {SQL_DESC_INDICATOR_PTR, "SQL_DESC_INDICATOR_PTR", Kind::LENGTHS, {}},
    {SQL_DESC_NAME, "SQL_DESC_NAME", Kind::TEXT, {}},
    {SQL_DESC_UNNAMED, "SQL_DESC_UNNAMED", Kind::NUMBER, {SQL_UNNAMED, SQL_NAMED, SQL_UNNAMED, 5}},
    {SQL_DESC_PARAMETER_TYPE, "SQL_DESC_PARAMETER_TYPE", Kind::NUMBER, {SQL_PARAM_INPUT, SQL_PARAM_OUTPUT, 0, 9}},
    {SQL_DESC_NULLABLE, "SQL_DESC_NULLABLE", Kind::NUMBER, {SQL_NULLABLE, SQL_NO_NULLS, 0, 1}},
    {SQL_DESC_UNSIGNED, "SQL_DESC_UNSIGNED", Kind::NUMBER, {SQL_TRUE, SQL_FALSE, 0, 1}},
    {SQL_DESC_CASE_SENSITIVE, "SQL_DESC_CASE_SENSITIVE", Kind::NUMBER, {SQL_TRUE, SQL_FALSE, 0, 1}},
    {SQL_DESC_TYPE_NAME, "SQL_DESC_TYPE_NAME", Kind::TEXT, {}},
    {SQL_DESC_LABEL, "SQL_DESC_LABEL", Kind::TEXT, {}},
    {SQL_DESC_BASE_COLUMN_NAME, "SQL_DESC_BASE_COLUMN_NAME", Kind::TEXT, {}},
    {SQL_DESC_TABLE_NAME, "SQL_DESC_TABLE_NAME", Kind::TEXT, {}},
    {SQL_DESC_LITERAL_PREFIX, "SQL_DESC_LITERAL_PREFIX", Kind::TEXT, {}},
    {SQL_DESC_DISPLAY_SIZE, "SQL_DESC_DISPLAY_SIZE", Kind::NUMBER, {0, 10, 0, 1}},
    {SQL_DESC_SEARCHABLE, "SQL_DESC_SEARCHABLE", Kind::NUMBER, {0, 3, 0, 1}},
    {SQL_DESC_ROWVER, "SQL_DESC_ROWVER", Kind::NUMBER, {0, 1, 0, 1}},
    {SQL_COLUMN_LENGTH, "SQL_COLUMN_LENGTH", Kind::NUMBER, {0, 10, 0, 1}},
    {16386, "16386", Kind::NUMBER, {0, 2, 119, 500}},
    {9999, "9999", Kind::NUMBER, {0, 1, 0, 1}},
};

// Candidate types for Kind::TYPE fields in ValueOf and for the type argument of SetDescRec; C and
// SQL type codes are mixed on purpose, so a descriptor may be given a type that does not belong to
// it.
constexpr Named TYPES[] = {
    {SQL_C_CHAR, "SQL_C_CHAR"},       {SQL_C_WCHAR, "SQL_C_WCHAR"},   {SQL_C_SLONG, "SQL_C_SLONG"},
    {SQL_INTEGER, "SQL_INTEGER"},     {SQL_WVARCHAR, "SQL_WVARCHAR"}, {SQL_C_DOUBLE, "SQL_C_DOUBLE"},
    {SQL_DATETIME, "SQL_DATETIME"},   {SQL_INTERVAL, "SQL_INTERVAL"}, {SQL_C_TYPE_TIMESTAMP, "SQL_C_TYPE_TIMESTAMP"},
    {SQL_C_NUMERIC, "SQL_C_NUMERIC"}, {SQL_C_BINARY, "SQL_C_BINARY"}, {SQL_C_DEFAULT, "SQL_C_DEFAULT"},
    {SQL_DECIMAL, "SQL_DECIMAL"},     {SQL_C_BIT, "SQL_C_BIT"},       {SQL_C_SBIGINT, "SQL_C_SBIGINT"},
    {SQL_C_INTERVAL_DAY_TO_SECOND, "SQL_C_INTERVAL_DAY_TO_SECOND"},   {1234, "1234"},
};

// Picks the record number for the descriptor calls, uniformly over the table below.
SQLSMALLINT PickRecord(SequenceCall& io_call)
{
    // Repeats weight the choice: 1 comes up three times in ten and 2 twice in ten, while 3, 0, 4,
    // -1 and 200 come up once in ten each.
    static const SQLSMALLINT RECORDS[] = {1, 1, 1, 2, 2, 3, 0, 4, -1, 200};
    return RECORDS[io_call.in.Below(std::size(RECORDS))];
}

/// A value for in_field and its length, shown in out_shown.
SQLPOINTER ValueOf(SequenceCall& io_call, const Field& in_field, bool in_isWide, SQLINTEGER& out_length, std::string& out_shown)
{
    // Every kind but TEXT passes a length of 0, so out_length is reset before the switch.
    out_length = 0;
    switch (in_field.kind)
    {
    case Kind::NUMBER:
    {
        // Below(4) indexes the row's four numbers; for SQL_DESC_ARRAY_SIZE, for instance, that is
        // one of 1, 2, 4 or 0.
        const SQLLEN number = in_field.numbers[io_call.in.Below(4)];
        out_shown = std::to_string(number);
        // An integer field's value travels in the pointer argument itself, not through memory it
        // points to.
        return reinterpret_cast<SQLPOINTER>(number);
    }
    case Kind::TYPE:
    {
        const Named& type = io_call.Pick(TYPES);
        out_shown = type.name;
        return reinterpret_cast<SQLPOINTER>(type.value);
    }
    case Kind::DATA:
    {
        // One in five calls clears the data pointer; otherwise a bound buffer is named after the
        // field, such as "SQL_DESC_DATA_PTR buffer".
        void* data = io_call.in.OneIn(5) ? nullptr : io_call.BoundBuffer(std::string(in_field.name) + " buffer");
        out_shown = Show(data, "buffer");
        return data;
    }
    case Kind::LENGTHS:
    {
        void* lengths = io_call.in.OneIn(5) ? nullptr : io_call.IndicatorBuffer(std::string(in_field.name) + " buffer");
        out_shown = Show(lengths, "lengths");
        return lengths;
    }
    case Kind::STATUSES:
    {
        // A status array has room for SequencePool::ROWS entries of SQLUSMALLINT; one in four
        // calls passes null instead.
        void* statuses = io_call.in.OneIn(4) ? nullptr : io_call.Buffer(SequencePool::ROWS * sizeof(SQLUSMALLINT), in_field.name, 0);
        out_shown = Show(statuses, "statuses");
        return statuses;
    }
    case Kind::COUNT:
    {
        // The counter is one SQLULEN, or null one time in four.
        void* count = io_call.in.OneIn(4) ? nullptr : io_call.Buffer(sizeof(SQLULEN), in_field.name);
        out_shown = Show(count, "count");
        return count;
    }
    case Kind::OFFSET:
    {
        // The offset buffer is one SQLLEN, or null one time in three.
        void* offset = io_call.in.OneIn(3) ? nullptr : io_call.Buffer(sizeof(SQLLEN), in_field.name, 0);
        out_shown = Show(offset, "offset");
        return offset;
    }
    case Kind::TEXT:
    {
        // Even odds between a short name and one longer than the buffers, so both fitting and
        // truncated reads happen later.
        const TextArg text = MakeText(io_call, io_call.in.OneIn(2) ? "p1" : "a_name_longer_than_the_buffers", in_isWide);
        out_shown = text.shown;
        // A positive length is turned into bytes for wide text: a wide text of 2 characters gives
        // 4. A length of 0 or below is passed on unchanged.
        out_length = text.length > 0 && in_isWide ? text.length * 2 : text.length;
        return text.data;
    }
    }
    // Returned only for a kind the switch does not list.
    return nullptr;
}

/// Whether threads may copy in_source into in_target. A copy carries the source's buffers: its
/// records' data, lengths and indicators, and its header's status array, counter and offset,
/// which an implementation descriptor has too (a row status array copied from an IRD into
/// another statement's IPD became that statement's parameter status array). Two statements
/// writing one buffer at once is the application's race, not the driver's: threads copy only
/// between the implicit descriptors of one statement, or where a handle is one the call cannot
/// find, which moves nothing. Handle values are never issued twice, so a slot refilled between
/// the two choices leaves the older statement's handle one the call cannot find.
bool MayCopyBetween(const SequenceCall& in_call, const HandleArg& in_source, const HandleArg& in_target)
{
    // Both descriptors must carry the same statement index, and it must be 0 or more; two handles
    // whose index is below 0 never count as one statement.
    const bool isWithinStatement = in_source.statement >= 0 && in_source.statement == in_target.statement;
    // A handle the call cannot find on either side makes the copy move no buffers.
    const bool movesNothing = in_source.validity == Validity::INVALID || in_target.validity == Validity::INVALID;
    // A single thread may copy between any two descriptors; only shared threads are held to the
    // two cases above.
    return !in_call.isShared || isWithinStatement || movesNothing;
}

} // namespace

void GetDescField(SequenceCall& io_call)
{
    // Buffer lengths for text fields range from none through one, two and five bytes to 64, plus a
    // negative length.
    static const SQLINTEGER LENGTHS[] = {0, 1, 2, 5, 64, -1};
    const HandleArg descriptor = io_call.Descriptor();
    const bool isWide = io_call.in.OneIn(2);
    const SQLSMALLINT record = PickRecord(io_call);
    // Uniform over the rows of FIELDS, so a field listed twice is tried twice as often.
    const Field& field = FIELDS[io_call.in.Below(std::size(FIELDS))];
    const bool isText = field.kind == Kind::TEXT;
    // Text fields get a byte length from LENGTHS; every other field passes SQL_IS_POINTER as its
    // length.
    const SQLINTEGER length = isText ? LENGTHS[io_call.in.Below(std::size(LENGTHS))] : SQL_IS_POINTER;
    // A negative length still gets a buffer, of zero bytes: -1 gives size 0, and 5 gives 5 bytes.
    const size_t size = isText ? static_cast<size_t>(std::max<SQLINTEGER>(length, 0)) : sizeof(SQLLEN);
    // One call in ten passes no value buffer at all, whatever the field.
    void* value = io_call.in.OneIn(10) ? nullptr : io_call.Buffer(size, "SQLGetDescField value");
    auto* written = static_cast<SQLINTEGER*>(Output(io_call, sizeof(SQLINTEGER), "SQLGetDescField length"));
    // The wide and narrow entry points are chosen at even odds with the same arguments.
    const SQLRETURN code = isWide ? io_call.odbc.SQLGetDescFieldW(descriptor.value, record, field.field, value, length, written)
                                  : io_call.odbc.SQLGetDescField(descriptor.value, record, field.field, value, length, written);
    // The trace shows the record, the field name, the value buffer and the length passed, not the
    // value written back.
    io_call.Done(isWide ? "SQLGetDescFieldW" : "SQLGetDescField", descriptor,
                 descriptor.name + ", " + std::to_string(record) + ", " + field.name + ", " + Show(value, "value") + ", "
                     + std::to_string(length),
                 code);
}

void SetDescField(SequenceCall& io_call)
{
    const HandleArg descriptor = io_call.Descriptor();
    const bool isWide = io_call.in.OneIn(2);
    const SQLSMALLINT record = PickRecord(io_call);
    // The same uniform draw over FIELDS as in GetDescField, including fields an application may
    // only read.
    const Field& field = FIELDS[io_call.in.Below(std::size(FIELDS))];
    SQLINTEGER length = 0;
    std::string shown;
    // ValueOf fills length and shown; length stays 0 except for text fields.
    const SQLPOINTER value = ValueOf(io_call, field, isWide, length, shown);
    const SQLRETURN code = isWide ? io_call.odbc.SQLSetDescFieldW(descriptor.value, record, field.field, value, length)
                                  : io_call.odbc.SQLSetDescField(descriptor.value, record, field.field, value, length);
    io_call.Done(isWide ? "SQLSetDescFieldW" : "SQLSetDescField", descriptor,
                 descriptor.name + ", " + std::to_string(record) + ", " + field.name + ", " + shown + ", " + std::to_string(length),
                 code);
}

void GetDescRec(SequenceCall& io_call)
{
    static const SQLSMALLINT LENGTHS[] = {0, 1, 2, 5, 64, -1};
    const HandleArg descriptor = io_call.Descriptor();
    const bool isWide = io_call.in.OneIn(2);
    const SQLSMALLINT record = PickRecord(io_call);
    // The buffer length counts characters; the buffer below is sized from it for the chosen width.
    const SQLSMALLINT length = LENGTHS[io_call.in.Below(std::size(LENGTHS))];
    const size_t unit = isWide ? sizeof(SQLWCHAR) : 1;
    // No name buffer one time in six, or whenever the length is negative; a wide call with length
    // 5 otherwise gets 5 * sizeof(SQLWCHAR) bytes.
    void* name = io_call.in.OneIn(6) || length < 0 ? nullptr : io_call.Buffer(static_cast<size_t>(length) * unit, "SQLGetDescRec name");
    auto* nameLength = static_cast<SQLSMALLINT*>(Output(io_call, sizeof(SQLSMALLINT), "SQLGetDescRec name length"));
    auto* type = static_cast<SQLSMALLINT*>(Output(io_call, sizeof(SQLSMALLINT), "SQLGetDescRec type"));
    auto* subType = static_cast<SQLSMALLINT*>(Output(io_call, sizeof(SQLSMALLINT), "SQLGetDescRec subtype"));
    auto* octets = static_cast<SQLLEN*>(Output(io_call, sizeof(SQLLEN), "SQLGetDescRec length"));
    auto* precision = static_cast<SQLSMALLINT*>(Output(io_call, sizeof(SQLSMALLINT), "SQLGetDescRec precision"));
    auto* scale = static_cast<SQLSMALLINT*>(Output(io_call, sizeof(SQLSMALLINT), "SQLGetDescRec scale"));
    auto* nullable = static_cast<SQLSMALLINT*>(Output(io_call, sizeof(SQLSMALLINT), "SQLGetDescRec nullable"));
    const SQLRETURN code =
        isWide ? io_call.odbc.SQLGetDescRecW(descriptor.value, record, static_cast<SQLWCHAR*>(name), length, nameLength, type,
                                             subType, octets, precision, scale, nullable)
               : io_call.odbc.SQLGetDescRec(descriptor.value, record, static_cast<SQLCHAR*>(name), length, nameLength, type,
                                            subType, octets, precision, scale, nullable);
    io_call.Done(isWide ? "SQLGetDescRecW" : "SQLGetDescRec", descriptor,
                 descriptor.name + ", " + std::to_string(record) + ", " + Show(name, "name") + ", " + std::to_string(length)
                     + ", ...",
                 code);
}

void SetDescRec(SequenceCall& io_call)
{
    // Octet lengths for SQLSetDescRec, from zero up to 64.
    static const SQLLEN LENGTHS[] = {0, 1, 4, 8, 16, 64};
    const HandleArg descriptor = io_call.Descriptor();
    const SQLSMALLINT record = PickRecord(io_call);
    const Named& type = io_call.Pick(TYPES);
    // Subtype from 0 to 4, whatever the type picked.
    const auto subType = static_cast<SQLSMALLINT>(io_call.in.Below(5));
    const SQLLEN length = LENGTHS[io_call.in.Below(std::size(LENGTHS))];
    // Precision from 0 to 39.
    const auto precision = static_cast<SQLSMALLINT>(io_call.in.Below(40));
    // Below(12) yields 0 to 11, so the scale runs from -1 to 10; -1 tries a negative scale.
    const auto scale = static_cast<SQLSMALLINT>(io_call.in.Below(12)) - 1;
    // Shared prefix naming the record's buffers, for example "SQLSetDescRec(name, 2) data".
    const std::string label = "SQLSetDescRec(" + descriptor.name + ", " + std::to_string(record) + ")";
    void* data = io_call.in.OneIn(5) ? nullptr : io_call.BoundBuffer(label + " data");
    // The octet length and the indicator buffers are drawn separately, each null one time in
    // three, so either may be given without the other.
    SQLLEN* octets = io_call.in.OneIn(3) ? nullptr : io_call.IndicatorBuffer(label + " length");
    SQLLEN* indicator = io_call.in.OneIn(3) ? nullptr : io_call.IndicatorBuffer(label + " indicator");
    const SQLRETURN code = io_call.odbc.SQLSetDescRec(descriptor.value, record, static_cast<SQLSMALLINT>(type.value), subType,
                                                      length, precision, static_cast<SQLSMALLINT>(scale), data, octets,
                                                      indicator);
    io_call.Done("SQLSetDescRec", descriptor,
                 descriptor.name + ", " + std::to_string(record) + ", " + type.name + ", " + std::to_string(subType) + ", "
                     + std::to_string(length) + ", " + std::to_string(precision) + ", " + std::to_string(scale) + ", "
                     + Show(data, "data") + ", " + Show(octets, "lengths") + ", " + Show(indicator, "indicators"),
                 code);
}

void CopyDesc(SequenceCall& io_call)
{
    // Source and target are drawn independently, so a copy of a descriptor onto itself can occur.
    const HandleArg source = io_call.Descriptor();
    const HandleArg target = io_call.Descriptor();
    // An implementation descriptor's lengths are the columns' and parameters' sizes: copied into
    // an application descriptor they would declare its buffers larger than they are.
    const bool isFromImplementation = source.implicitKind >= 2;
    // Together with the line above, this skips a copy from an implementation descriptor into an
    // application one; all other pairs go on to the thread check.
    const bool isToApplication = target.implicitKind < 2;
    if ((isFromImplementation && isToApplication) || !MayCopyBetween(io_call, source, target))
    {
        // A skipped copy makes no ODBC call and leaves nothing in the trace.
        return;
    }
    const SQLRETURN code = io_call.odbc.SQLCopyDesc(source.value, target.value);
    // The outcome is the target's; a source the call cannot find may be reported on the target.
    HandleArg reported = target;
    if (target.validity == Validity::VALID && source.validity != Validity::VALID)
    {
        reported.validity = Validity::UNSURE;
    }
    // The trace lists the source first and then the target, as SQLCopyDesc takes them.
    io_call.Done("SQLCopyDesc", reported, source.name + ", " + target.name, code);
}

} // namespace Test
} // namespace Pelta
