#pragma once

// Test helper: a data store in the process with canned results, behind the back end's own
// driver and connection, so that call sequences run through the whole ODBC layer thousands of
// times a second. Its statements are the texts of CannedStore::TEXTS; every other text is a
// syntax error. Like the back end's, a prepared query is described at once, a direct one only
// once it runs, and each execution replaces the results of the one before.

#include "DSI/IDriver.h"
#include "Support/DriverModuleDirectory.h"

#include <memory>

namespace Pelta {
namespace Test {

struct CannedStore
{
    /// The statements the store runs: queries of several column types, one of many rows, an
    /// empty one, one of long texts, one with parameters, row counts with and without
    /// parameters, several results, a failing one and a slow one that a cancel ends.
    static constexpr const char* TEXTS[] = {
        "select orders",
        "select many",
        "select empty",
        "select long",
        "select ?, ?, region from orders where id = ?",
        "update orders set region = ?",
        "insert orders",
        "select orders; update 2; select empty",
        "select missing",
        "select slow",
    };

    /// The most bytes a value takes in any C type: the long texts (1200 characters) as wide
    /// characters, with room.
    static constexpr size_t LONGEST_VALUE = 4 * 1024;

    /// The driver factory of the module: the back end's driver over this store.
    static std::unique_ptr<Orvik::DSI::IDriver> MakeDriver(Orvik::Support::ModuleHandle& out_module);
};

} // namespace Test
} // namespace Pelta
