/*
 * Starts the driver linked into this test program over the canned store and hands out its function
 * table and the store's statement list. Start first creates Settings, which writes a registry file
 * into a temporary directory and points the driver's environment variables at it. It then
 * registers CannedStore::MakeDriver as the module's driver factory, builds the table and allocates
 * an environment. Both accessors keep their result in a function-local static, so the work runs on
 * the first successful call only.
 */
#include "Sequence/CannedDriver.h"

#include "Common/TemporaryDirectory.h"
#include "ODBC/Driver/Module.h"
#include "Sequence/CannedStore.h"

#include <stdexcept>

namespace Pelta {
namespace Test {

namespace {

using Results = SequenceStore::Results;

/// The settings the driver reads: only where its message files are.
struct Settings
{
    Settings()
    {
        Orvik::Testing::WriteTextFile(m_user, "[SOFTWARE\\Pelta\\Driver]\n\"ERRORMESSAGESPATH\"=\"" PELTA_MESSAGE_DIRECTORY
                                              "\"\n");
    }

    // Members initialize in declaration order, so the directory exists before m_user and the
    // variables take paths inside it; the constructor body writes the file after all of them are
    // set.
    Orvik::Testing::TemporaryDirectory m_directory;
    std::string m_user = m_directory / "user.reg";
    Orvik::Testing::ScopedEnvironment m_userVariable{"PELTA_REGISTRY_HKCU", m_user};
    Orvik::Testing::ScopedEnvironment m_machineVariable{"PELTA_REGISTRY_HKLM", m_directory / "machine.reg"};
    Orvik::Testing::ScopedEnvironment m_ansiVariable{"ORVIK_APP_ANSI_ENCODING", std::string("UTF-8")};
};

OdbcFunctions Start()
{
    static Settings settings;
    Orvik::ODBC::Module::SetDriverFactory(&CannedStore::MakeDriver);
// Each name in PELTA_SEQUENCE_FUNCTIONS becomes the address of the global function of that name,
// in list order, so the table's fields are filled in the same order.
#define PELTA_SEQUENCE_LINKED(NAME) &::NAME,
    OdbcFunctions functions{PELTA_SEQUENCE_FUNCTIONS(PELTA_SEQUENCE_LINKED)};
#undef PELTA_SEQUENCE_LINKED
    // The handle is never passed to SQLFreeHandle, so the environment stays allocated for the rest
    // of the process.
    SQLHANDLE keeper = SQL_NULL_HANDLE;
    // If this throws, the static in CannedDriver stays uninitialized and the next call runs Start
    // again.
    if (functions.SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &keeper) != SQL_SUCCESS)
    {
        throw std::runtime_error("the driver over the canned store did not start");
    }
    return functions;
}

} // namespace

const OdbcFunctions& CannedDriver()
{
    static const OdbcFunctions functions = Start();
    return functions;
}

const SequenceStore& CannedStatements()
{
    // Each entry's last number equals MarkersOf in CannedStore.cpp for the same text: 3 for the
    // echo query, 1 for the update, 0 elsewhere.
    static const SequenceStore store{
        "DRIVER={Pelta};Servers=canned:1",
        {
            {CannedStore::TEXTS[0], Results::ROWS, 0},
            {CannedStore::TEXTS[1], Results::ROWS, 0},
            {CannedStore::TEXTS[2], Results::ROWS, 0},
            {CannedStore::TEXTS[3], Results::ROWS, 0},
            {CannedStore::TEXTS[4], Results::ROWS, 3},
            {CannedStore::TEXTS[5], Results::COUNT, 1},
            {CannedStore::TEXTS[6], Results::COUNT, 0},
            {CannedStore::TEXTS[7], Results::ROWS_COUNT_ROWS, 0},
            {CannedStore::TEXTS[8], Results::NONE, 0},
            {CannedStore::TEXTS[9], Results::ROWS, 0},
        },
        CannedStore::LONGEST_VALUE};
    return store;
}

} // namespace Test
} // namespace Pelta
