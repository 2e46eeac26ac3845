/*
 * Unit tests that run a Driver against a fake back end. They check that start-up runs once when
 * eight threads make the first call together. They check how handle values are drawn from one
 * counter, looked up by kind and reissued with a new generation after being freed. They check that
 * the module's thread pool has a user only while an environment exists, and that an illegal driver
 * manager encoding still lets the driver start but makes every environment allocation fail with an
 * HY000 record. Other cases check that a back-end failure leaves no log or pool and the next call
 * retries, and which log lines each log level writes.
 */
#include "ODBC/Diagnostics/DiagManager.h"
#include "ODBC/Driver/Driver.h"
#include "ODBC/Driver/Module.h"
#include "ODBC/Handles/Environment.h"
#include "ODBC/Threads/ITask.h"
#include "ODBC/Threads/ThreadPool.h"
#include "Support/EnvironmentCounter.h"
#include "Support/Platform.h"

#include "FakeBackEnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace Orvik::ODBC;
using namespace Orvik::Support;
using Orvik::Testing::FakeFactory;

namespace {

// Adds helpers over FakeBackEndTest for reading the log of the most recently built fake driver and
// for turning handle values into the opaque SQLHANDLE form the ODBC calls take.
class DriverTest : public Orvik::Testing::FakeBackEndTest
{
protected:
    /// The driver's log entries that contain in_text.
    std::vector<std::string> LogLines(const std::string& in_text)
    {
        std::vector<std::string> lines;
        // Reads FakeFactory::s_lastDriver, so a test that starts several drivers in turn sees only
        // the log of the last one started.
        for (const std::string& entry : FakeFactory::s_lastDriver->m_log.m_entries)
        {
            if (entry.find(in_text) != std::string::npos)
            {
                lines.push_back(entry);
            }
        }
        return lines;
    }

    // The number becomes the pointer's value, so a handle value of 2 compares equal to
    // AsHandle(2).
    static SQLHANDLE AsHandle(HandleValue in_value) { return reinterpret_cast<SQLHANDLE>(in_value); }
};

TEST_F(DriverTest, StartUpRunsOnceUnderEightConcurrentFirstCalls)
{
    Driver driver;
    // Each thread decrements the count and spins until all eight have arrived, so the
    // EnsureInitialized calls start as close together as possible and race for the first start-up.
    std::atomic<int> waiting{8};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
    {
        threads.emplace_back([&] {
            --waiting;
            while (waiting > 0)
            {
                std::this_thread::yield();
            }
            driver.EnsureInitialized();
            EXPECT_TRUE(driver.IsInitialized());
        });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    // s_calls counts the back end's factory calls; 1 shows only one of the eight racing threads
    // ran start-up.
    EXPECT_EQ(1, FakeFactory::s_calls);
    EXPECT_NE(nullptr, driver.GetLog());
    // After start-up, indexes 2 and 6 have a connection state while 7 has none.
    EXPECT_NE(nullptr, driver.GetConnectionState(2));
    EXPECT_NE(nullptr, driver.GetConnectionState(6));
    EXPECT_EQ(nullptr, driver.GetConnectionState(7));
    // With default settings, start-up also sets the global encodings: UTF-8 for database
    // characters and UTF-16LE for the driver manager's wide characters.
    EXPECT_TRUE(Driver::IsConnectionLockSkipped());
    EXPECT_EQ(ENC_UTF8, orvik_wstring::GetDatabaseCharEncoding());
    EXPECT_EQ(ENC_UTF16_LE, orvik_wstring::GetDriverManagerEncoding());
}

TEST_F(DriverTest, HandleValuesAcrossKindsAndTheirReuse)
{
    Driver driver;
    driver.EnsureInitialized();
    HandleValue environmentHandle = 0;
    ASSERT_EQ(SQL_SUCCESS, driver.CreateEnvironment(environmentHandle));
    // Values start at 1 on a fresh driver; the lookup of 0 further down returns null.
    EXPECT_EQ(1u, environmentHandle);
    Environment* environment = driver.GetEnvironment(environmentHandle);
    ASSERT_NE(nullptr, environment);
    SQLHANDLE connection = nullptr;
    ASSERT_EQ(SQL_SUCCESS, environment->SQLAllocHandle(SQL_HANDLE_DBC, AsHandle(environmentHandle), &connection));
    // The connection draws the next value, 2, from the same counter, though it is a different kind
    // of handle.
    EXPECT_EQ(AsHandle(2), connection);
    // A statement draws its value, then one for each of its four descriptors.
    std::vector<HandleValue> statementValues{driver.NewStatementHandle()};
    for (int i = 0; i < 4; ++i)
    {
        statementValues.push_back(driver.NewAppDescriptorHandle());
    }
    // The statement takes 3 and its descriptors 4 through 7, in the order drawn.
    EXPECT_EQ((std::vector<HandleValue>{3, 4, 5, 6, 7}), statementValues);
    int descriptors[4] = {};
    // The int slots only give four distinct addresses cast to Descriptor*; the test compares the
    // pointers it gets back and does nothing else with them.
    driver.RegisterImplDescriptor(4, reinterpret_cast<Descriptor*>(&descriptors[0]));
    driver.RegisterImplDescriptor(5, reinterpret_cast<Descriptor*>(&descriptors[1]));
    driver.RegisterAppDescriptor(6, reinterpret_cast<Descriptor*>(&descriptors[2]));
    driver.RegisterAppDescriptor(7, reinterpret_cast<Descriptor*>(&descriptors[3]));
    // A value is found only in the registry of its kind.
    EXPECT_EQ(reinterpret_cast<Descriptor*>(&descriptors[0]), driver.GetDescriptor(4));
    // 4 is an implementation descriptor, so the app-only lookup misses it, while GetDescriptor
    // finds both 4 and the app descriptor 6.
    EXPECT_EQ(nullptr, driver.GetAppDescriptor(4));
    EXPECT_EQ(reinterpret_cast<Descriptor*>(&descriptors[2]), driver.GetDescriptor(6));
    EXPECT_EQ(reinterpret_cast<Descriptor*>(&descriptors[2]), driver.GetAppDescriptor(6));
    // Values of other kinds miss: 2 is a connection, the environment's value is not a connection,
    // and 3 is a statement, not a descriptor.
    EXPECT_EQ(nullptr, driver.GetEnvironment(2));
    EXPECT_EQ(nullptr, driver.GetConnection(environmentHandle));
    EXPECT_EQ(nullptr, driver.GetDescriptor(3));
    // 0 was never issued.
    EXPECT_EQ(nullptr, driver.GetEnvironment(0));
    // Freed in the statement's order, reissued oldest first, each in its next generation.
    driver.UnregisterImplDescriptor(4);
    driver.UnregisterImplDescriptor(5);
    driver.UnregisterAppDescriptor(6);
    driver.UnregisterAppDescriptor(7);
    // The statement is freed last, after its four descriptors, so the free order is 4, 5, 6, 7, 3.
    driver.UnregisterStatement(3);
    EXPECT_EQ(nullptr, driver.GetDescriptor(4));
    // Index 4 was freed first, so the new statement gets it and the next descriptor gets 5, both
    // in generation 1, so they differ from the old values 4 and 5.
    EXPECT_EQ(MakeHandleValue(4, 1), driver.NewStatementHandle());
    EXPECT_EQ(MakeHandleValue(5, 1), driver.NewAppDescriptorHandle());
    // The connection is freed through its environment before the environment itself.
    EXPECT_EQ(SQL_SUCCESS, environment->SQLFreeHandle(SQL_HANDLE_DBC, connection));
    EXPECT_EQ(SQL_SUCCESS, driver.FreeEnvironment(environmentHandle));
}

TEST_F(DriverTest, ThePoolHasOneUserWhileAnyEnvironmentExists)
{
    Driver driver;
    driver.EnsureInitialized();
    // The pool belongs to the module, not the driver; its user count is read after each step.
    ThreadPool& pool = *Module::GetThreadPool();
    HandleValue first = 0;
    HandleValue second = 0;
    std::vector<int32_t> users;
    ASSERT_EQ(SQL_SUCCESS, driver.CreateEnvironment(first));
    users.push_back(pool.GetUserCount());
    ASSERT_EQ(SQL_SUCCESS, driver.CreateEnvironment(second));
    users.push_back(pool.GetUserCount());
    EXPECT_EQ(SQL_SUCCESS, driver.FreeEnvironment(first));
    users.push_back(pool.GetUserCount());
    EXPECT_EQ(SQL_INVALID_HANDLE, driver.FreeEnvironment(first));
    users.push_back(pool.GetUserCount());
    EXPECT_EQ(SQL_SUCCESS, driver.FreeEnvironment(second));
    users.push_back(pool.GetUserCount());
    // The count stays at 1 with two environments and drops to 0 only when the last one is freed. A
    // second free of the same value returns SQL_INVALID_HANDLE and leaves the count unchanged.
    EXPECT_EQ((std::vector<int32_t>{1, 1, 1, 1, 0}), users);
    EXPECT_EQ(0, Module::GetEnvironmentCounter()->GetCount());
}

// Sleeps 50 ms before marking itself done, so it is still queued or running when the driver below
// is destroyed.
class SlowTask : public ITask
{
public:
    void Run() override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        m_isDone = true;
    }
    void Finish() override {}
    // Atomic because a pool thread writes it and the test thread reads it.
    std::atomic<bool> m_isDone{false};
};

TEST_F(DriverTest, UnloadingWithEnvironmentsLeftFinishesTheQueuedTasksFirst)
{
    SlowTask task;
    {
        Driver driver;
        driver.EnsureInitialized();
        HandleValue environment = 0;
        ASSERT_EQ(SQL_SUCCESS, driver.CreateEnvironment(environment));
        Module::GetThreadPool()->PostTask(&task);
    }
    // Destroying the driver waited for the posted task to finish, and the module's pool is gone
    // afterwards.
    EXPECT_TRUE(task.m_isDone);
    EXPECT_EQ(nullptr, Module::GetThreadPool());
}

struct EncodingCase
{
    const char* m_setting;
    const char* m_traced;
};

// Each setting is paired with the exact trace line its start-up writes. UTF-8 and UTF-32 are legal
// encodings that fail only because they are not UTF-16, so they get a different message from
// UTF-7.
const EncodingCase ENCODING_CASES[] = {
    {"UTF-7", "[ODBC] Driver initialization error: DriverManagerEncoding setting is not a legal encoding."},
    // Legal elsewhere, but the driver manager's wide characters are UTF-16.
    {"UTF-8", "[ODBC] Driver initialization error: DriverManagerEncoding setting must be UTF-16: the driver "
              "manager's wide characters are UTF-16."},
    {"UTF-32", "[ODBC] Driver initialization error: DriverManagerEncoding setting must be UTF-16: the driver "
               "manager's wide characters are UTF-16."},
};

TEST_F(DriverTest, AnIllegalEncodingMakesEveryEnvironmentAllocationFailWithItsRecord)
{
    for (const EncodingCase& testCase : ENCODING_CASES)
    {
        UseSettings("\"DRIVERMANAGERENCODING\"=\"" + std::string(testCase.m_setting) + "\"\n");
        Driver driver;
        // Start-up errors are traced to stderr, so only the EnsureInitialized call is captured.
        testing::internal::CaptureStderr();
        driver.EnsureInitialized();
        const std::string traced = testing::internal::GetCapturedStderr();
        Orvik::Platform::SetTraceEnabled(false);
        EXPECT_NE(std::string::npos, traced.find(std::string(testCase.m_traced) + "\n")) << traced;
        // An encoding error does not fail start-up: the driver counts as initialized, but there is
        // no connection state and the driver manager encoding stays UTF-16LE.
        EXPECT_TRUE(driver.IsInitialized());
        EXPECT_TRUE(driver.HasEncodingError());
        EXPECT_EQ(nullptr, driver.GetConnectionState(2));
        EXPECT_EQ(ENC_UTF16_LE, orvik_wstring::GetDriverManagerEncoding());
        // Two attempts show that every allocation fails, not only the first one.
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            HandleValue handle = 0;
            // The call returns SQL_ERROR yet still hands out a live environment, which carries the
            // record and must be freed.
            EXPECT_EQ(SQL_ERROR, driver.CreateEnvironment(handle));
            Environment* environment = driver.GetEnvironment(handle);
            ASSERT_NE(nullptr, environment) << testCase.m_setting;
            SQLWCHAR sqlState[6];
            SQLWCHAR message[256];
            SQLSMALLINT length = 0;
            // Record 1 holds HY000; its UTF-16 message is converted to UTF-8 before the text is
            // searched.
            ASSERT_EQ(SQL_SUCCESS,
                      environment->GetDiagManager().SQLGetDiagRec(1, sqlState, nullptr, message, 256, &length));
            EXPECT_EQ(u"HY000", std::u16string(reinterpret_cast<char16_t*>(sqlState)));
            EXPECT_NE(std::string::npos,
                      orvik_wstring(reinterpret_cast<char16_t*>(message)).GetAsUTF8().find(
                          "names an encoding that is not supported"));
            // Nor can a connection be made on it.
            SQLHANDLE connection = nullptr;
            EXPECT_EQ(SQL_ERROR, environment->SQLAllocHandle(SQL_HANDLE_DBC, AsHandle(handle), &connection));
            EXPECT_TRUE(environment->GetDiagManager().HasRecordWithState(SqlState("HY000")));
            EXPECT_EQ(SQL_SUCCESS, driver.FreeEnvironment(handle));
        }
    }
}

TEST_F(DriverTest, AnotherStartUpFailureLeavesNothingBehindAndTheNextCallStartsAfresh)
{
    Driver driver;
    // One injected back-end failure makes the first start-up fail.
    FakeFactory::s_failures = 1;
    testing::internal::CaptureStderr();
    driver.EnsureInitialized();
    const std::string traced = testing::internal::GetCapturedStderr();
    Orvik::Platform::SetTraceEnabled(false);
    EXPECT_NE(std::string::npos, traced.find("[ODBC] Driver initialization error: BackEndFailure\n")) << traced;
    // A failed start-up keeps neither the log nor the module's thread pool.
    EXPECT_FALSE(driver.IsInitialized());
    EXPECT_EQ(nullptr, driver.GetLog());
    EXPECT_EQ(nullptr, Module::GetThreadPool());
    HandleValue handle = 0;
    // With no successful start-up, environment allocation returns SQL_ERROR.
    EXPECT_EQ(SQL_ERROR, driver.CreateEnvironment(handle));
    driver.EnsureInitialized();
    EXPECT_TRUE(driver.IsInitialized());
    // The retry calls the factory again, so there are 2 calls in all, and this time a pool exists.
    EXPECT_EQ(2, FakeFactory::s_calls);
    EXPECT_NE(nullptr, Module::GetThreadPool());
}

struct LogCase
{
    const char* m_level;
    bool m_versions;
    bool m_startUpLines;
};

// Level 0 writes no version lines, 1 writes the two version lines, and 4 also writes seven
// start-up lines.
const LogCase LOG_CASES[] = {
    {"0", false, false},
    {"1", true, false},
    {"4", true, true},
};

TEST_F(DriverTest, VersionLinesAtAnyLevelButOffAndTheLevelKept)
{
    for (const LogCase& testCase : LOG_CASES)
    {
        UseSettings("\"LogLevel\"=\"" + std::string(testCase.m_level) + "\"\n");
        Driver driver;
        driver.EnsureInitialized();
        const std::vector<std::string> expected{"INFO  Driver::LogVersions: SDK Version: 09.05.04.1004",
                                                "INFO  Driver::LogVersions: DSII Version: 01.00.00.1000"};
        // Only entries containing "Version" are compared, so other lines at the same level don't
        // affect the check.
        EXPECT_EQ(testCase.m_versions ? expected : std::vector<std::string>(), LogLines("Version")) << testCase.m_level;
        // The fake driver's log keeps the configured level as the number from the setting, e.g.
        // "4" becomes 4.
        EXPECT_EQ(std::stoi(testCase.m_level), FakeFactory::s_lastDriver->m_log.GetLogLevel());
        const std::vector<std::string> startUp = LogLines("Driver::Initialize");
        EXPECT_EQ(testCase.m_startUpLines ? 7u : 0u, startUp.size()) << testCase.m_level;
        if (testCase.m_startUpLines)
        {
            // Only entries 0, 3, 4 and 6 of the seven start-up lines are compared by text; the
            // rest are only counted.
            EXPECT_EQ("INFO  Driver::Initialize: Database CHAR Encoding: UTF-8", startUp[0]);
            EXPECT_EQ("INFO  Driver::Initialize: Driver Manager WCHAR Encoding: UTF-16LE", startUp[3]);
            EXPECT_EQ("INFO  Driver::Initialize: Detected Driver Manager: unixODBC, Unknown", startUp[4]);
            EXPECT_EQ("INFO  Driver::Initialize: Bitness: 64-bit", startUp[6]);
        }
    }
}

} // namespace
