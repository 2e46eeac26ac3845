/*
 * Looks up a setup error's string id and installer code in a table built from the same
 * PELTA_SETUP_ERROR_TABLE rows as the enum, so the row at index i belongs to the kind of value i.
 * That holds only while the rows keep their values 0 to 9 in order with no gaps.
 */
#include "Pelta/Setup/PeltaSetupException.h"

#include "Pelta/Setup/SetupStrings.h"

namespace Pelta {

namespace {

struct KindRow
{
    int32_t m_stringId;
    int32_t m_installerCode;
};

constexpr KindRow KIND_ROWS[] = {
#define PELTA_SETUP_ERROR_ROW(name, value, stringId, installerCode) { stringId, installerCode },
    PELTA_SETUP_ERROR_TABLE(PELTA_SETUP_ERROR_ROW)
#undef PELTA_SETUP_ERROR_ROW
};

// Used as the code for a kind outside the table; it is the same code the table gives
// SETUP_REQUEST_FAILED.
constexpr int32_t REQUEST_FAILED_CODE = 11;

// The row of in_kind; null outside the table.
const KindRow* FindRow(PeltaSetupErrorKind in_kind)
{
    const int32_t index = static_cast<int32_t>(in_kind);
    const int32_t count = static_cast<int32_t>(sizeof(KIND_ROWS) / sizeof(KIND_ROWS[0]));
    return index >= 0 && index < count ? &KIND_ROWS[index] : nullptr;
}

} // namespace

Orvik::Support::orvik_wstring PeltaSetupException::GetErrorMessage() const
{
    const KindRow* row = FindRow(m_kind);
    // A kind outside the table asks for string id 0.
    const Orvik::Support::orvik_wstring text = LoadResourceString(row != nullptr ? row->m_stringId : 0);
    // With a reason, the result is "text (reason)".
    return m_reason.GetLength() == 0 ? text : text + u" (" + m_reason + u")";
}

int32_t PeltaSetupException::GetInstallerErrorCode() const
{
    const KindRow* row = FindRow(m_kind);
    return row != nullptr ? row->m_installerCode : REQUEST_FAILED_CODE;
}

} // namespace Pelta
