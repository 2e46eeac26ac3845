/*
 * The process's one driver: it owns five handle registries (environments, connections, statements,
 * implementation and application descriptors) that all draw their values from one shared
 * generator, and it starts the module lazily the first time GetDriver is asked for. Start-up runs
 * once under m_lock: it starts the module, reads the data-store driver's properties, then
 * publishes m_isInitialized; a failure after the module started undoes all of it, so the next call
 * tries again. Environments are made and freed here, and the other handle kinds are registered and
 * looked up here. Teardown happens in ShutDown, which the process-wide static teardown runs only
 * once every registry is empty and no call holds the process entry.
 */
#include "ODBC/Driver/Driver.h"

#include "DSI/DSIDriver.h"
#include "DSI/DSIDriverSingleton.h"
#include "DSI/DSIEnvironment.h"
#include "DSI/DSILog.h"
#include "ODBC/Descriptors/Descriptor.h"
#include "ODBC/Diagnostics/DiagManager.h"
#include "ODBC/Diagnostics/Refusal.h"
#include "ODBC/Driver/DriverManagerInfo.h"
#include "ODBC/Driver/Module.h"
#include "ODBC/Handles/Connection.h"
#include "ODBC/Handles/Environment.h"
#include "ODBC/Handles/HandleFree.h"
#include "ODBC/Handles/Statement.h"
#include "ODBC/States/ConnectionState2.h"
#include "ODBC/States/ConnectionState3.h"
#include "ODBC/States/ConnectionState4.h"
#include "ODBC/States/ConnectionState5.h"
#include "ODBC/States/ConnectionState6.h"
#include "ODBC/Threads/ThreadPool.h"
#include "Support/AttributeData.h"
#include "Support/CriticalSectionLock.h"
#include "Support/EncodingInfo.h"
#include "Support/EnvironmentCounter.h"
#include "Support/Platform.h"
#include "Support/ProcessStatic.h"
#include "Support/StartupInitException.h"
#include "Support/TypedDataWrapper/ConversionSettings.h"

#include <unicode/locid.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <string>

namespace Orvik {
namespace ODBC {

using namespace Support;

namespace {

const char* const LOG_NAMESPACE = "Orvik::ODBC";
const char* const LOG_CLASS = "Driver";

// The version of the interface the data-store layer implements, as the log reports it.
constexpr int32_t SDK_VERSION[] = {9, 5, 4, 1004};

// The switches read at start-up, in the order they are read.
constexpr int32_t SWITCH_PROPERTIES[] = {
    DSI::DRIVER_PROP_NUMERIC_LEADING_ZERO,
    DSI::DRIVER_PROP_NUMERIC_ZERO_AS_DIGIT,
    DSI::DRIVER_PROP_PAD_INTERVAL_LEADING_FIELD,
    DSI::DRIVER_PROP_SHOW_ZERO_TIMESTAMP_FRACTION,
    DSI::DRIVER_PROP_SHOW_ZERO_TIME_FRACTION,
    DSI::DRIVER_PROP_SKIP_CONNECTION_LOCK,
};

// Written by start-up before any handle exists, read by every call afterwards.
std::atomic<bool> s_isConnectionLockSkipped{false};

// Checks the range before asking EncodingInfo for a name, so a value outside it, for example -1,
// is logged as "Unknown".
const char* EncodingName(EncodingType in_encoding)
{
    return in_encoding >= 0 && in_encoding < ENCODING_COUNT ? EncodingInfo::GetEncodingName(in_encoding)
                                                            : "Unknown";
}

} // namespace

// All five registries share m_handleGenerator, so values drawn for one kind are not drawn again
// for another. That is why the descriptor lookups below can try the implementation registry first
// and then the application one.
Driver::Driver()
    : m_platform(Platform::InitializePlatform(false)),
      m_statements(m_handleGenerator),
      m_connections(m_handleGenerator),
      m_environments(m_handleGenerator),
      m_implDescriptors(m_handleGenerator),
      m_appDescriptors(m_handleGenerator)
{
}

Driver::~Driver()
{
    // When ShutDown returns false because the environments could not be taken, nothing is torn
    // down here.
    ShutDown();
}

// Returns false, and changes nothing, when HandleFree will not hand over the environments.
// Otherwise it destroys each environment and then tears down the module and the platform, but only
// on the first successful call; a later call only empties the list. MakeEnvironment refuses to run
// once m_isShutDown is set, so that list stays empty afterwards.
bool Driver::ShutDown()
{
    IndexedList<std::unique_ptr<Environment>> environments;
    if (!HandleFree::TakeEnvironments(*this, environments))
    {
        return false;
    }
    CriticalSectionLock lock(m_lock);
    // Each environment destroys its connections, which destroy their statements; their values
    // go back to the generator.
    while (!environments.empty())
    {
        // The value is read from the environment's own slot, so it has to be read before reset
        // destroys the environment.
        const HandleValue handle = environments.front()->GetSlot()->GetHandle();
        environments.TakeFirst().reset();
        m_environments.Unregister(handle);
    }
    if (m_isShutDown)
    {
        return true;
    }
    m_isShutDown = true;
    if (IsInitialized())
    {
        // The log comes from the data-store driver, so m_log is cleared before Module::Terminate
        // takes that driver down. Initialize's undo path follows the same order.
        m_log.store(nullptr, std::memory_order_release);
        Module::Terminate();
        for (std::unique_ptr<ConnectionState>& state : m_connectionStates)
        {
            state.reset();
        }
    }
    // This balances the InitializePlatform call in the constructor, and it runs even when the
    // driver was never initialized.
    Platform::UninitializePlatform();
    return true;
}

// Returns false as soon as any one registry still holds a handle. The process teardown uses this
// to decide whether to destroy anything.
bool Driver::IsVacant()
{
    for (HandleMap* registry : {&m_environments, &m_connections, &m_statements, &m_implDescriptors, &m_appDescriptors})
    {
        if (!registry->IsVacant())
        {
            return false;
        }
    }
    return true;
}

namespace {

// What the calls that no handle counts (an environment's allocation and every free) count on
// instead: its object is the process's driver, once made, under the one generation. Trivially
// destructible, it outlives the teardown, which kills it when it goes ahead, so that a later such
// call finds no driver.
HandleSlot s_processEntry{0};
// Every Open, GetObject and Enter on s_processEntry uses this same generation.
constexpr uint32_t PROCESS_GENERATION = 0;

// The driver is a ProcessStatic, so ProcessStatics::DestroyAll ends it rather than ordinary static
// destruction. The entry is opened on it right away, so a call can enter it from then on.
Driver& MakeProcessDriver()
{
    static ProcessStatic<Driver> s_driver;
    s_processEntry.Open(&*s_driver, PROCESS_GENERATION);
    return *s_driver;
}

/// The process's driver, made once; not started.
Driver& ProcessDriver()
{
    // A function-local static, so MakeProcessDriver runs once even when several threads ask for
    // the driver at the same time.
    static Driver& s_driver = MakeProcessDriver();
    return s_driver;
}

/// The driver's one static destructor, which runs when the library is unloaded and when the
/// process exits. Once no handle is left and no call runs, it tears everything down: the
/// module, the platform layer, the driver and every process static. Otherwise (a thread still
/// inside a call at exit, or an application that exits without freeing its handles) it leaves
/// all of it alive, because a call may still read any of it.
struct ProcessTeardown
{
    ~ProcessTeardown()
    {
        // GetObject yields null when the driver was never made, and then only the process statics
        // are destroyed.
        if (auto* driver = static_cast<Driver*>(s_processEntry.GetObject(PROCESS_GENERATION)))
        {
            // Closed first: an allocation or a free that comes meanwhile waits for the decision.
            if (s_processEntry.Close() != HandleSlot::Closing::CLOSED)
            {
                // The process entry could not be closed, so a call may still be counted on it.
                // Every static stays alive.
                return;
            }
            if (!driver->IsVacant())
            {
                // Handles are left, so the entry is opened again and later allocations and frees
                // still find the driver.
                s_processEntry.Reopen();
                return;
            }
            // The entry is killed before ShutDown, so an allocation or a free that arrives
            // afterwards finds no driver instead of one that is being torn down.
            s_processEntry.Kill();
            // While the statics that the module's tear-down reads are still there.
            driver->ShutDown();
        }
        // Also reached when the driver was never made at all.
        ProcessStatics::DestroyAll();
    }
};

const ProcessTeardown s_teardown;

} // namespace

// After the first successful start-up, EnsureInitialized returns after one flag check, so calling
// this on every entry point is cheap.
Driver& Driver::GetDriver()
{
    Driver& driver = ProcessDriver();
    driver.EnsureInitialized();
    return driver;
}

// Makes the driver, which opens the entry, but does not start it. The returned entry counts the
// call until it is destroyed, and it is empty once the teardown has killed the entry.
HandleEntry Driver::EnterProcessDriver()
{
    ProcessDriver();
    return HandleEntry::Enter(&s_processEntry, PROCESS_GENERATION);
}

// Double-checked: the check outside m_lock skips locking once the driver is started, and the check
// inside stops two threads that both missed from initializing twice. A failed start leaves the
// flag false, so the next caller tries again.
void Driver::EnsureInitialized()
{
    if (IsInitialized())
    {
        return;
    }
    CriticalSectionLock lock(m_lock);
    if (!IsInitialized())
    {
        Initialize();
    }
}

// Holds m_lock for the whole creation, so it cannot interleave with ShutDown or with start-up.
// There is no handle yet to post on, so a failure is only logged and SQL_ERROR is returned.
SQLRETURN Driver::CreateEnvironment(HandleValue& out_handle)
{
    if (DSI::DSILog* log = GetLog())
    {
        log->LogFunctionEntrance(LOG_NAMESPACE, LOG_CLASS, "CreateEnvironment");
    }
    CriticalSectionLock lock(m_lock);
    try
    {
        return MakeEnvironment(out_handle);
    }
    catch (const ErrorException& e)
    {
        LogFailure("CreateEnvironment", e);
    }
    catch (const std::bad_alloc&)
    {
        LogFailure("CreateEnvironment", ErrorException(DIAG_MEMORY_ALLOCATION_ERROR, ODBC_COMPONENT_ID,
                                                         u"MemAllocErr", -1, -1));
    }
    catch (...)
    {
        LogFailure("CreateEnvironment", ErrorException(DIAG_GENERAL_ERROR, ODBC_COMPONENT_ID, u"GenErr", -1, -1));
    }
    return SQL_ERROR;
}

SQLRETURN Driver::FreeEnvironment(HandleValue in_handle)
{
    if (DSI::DSILog* log = GetLog())
    {
        log->LogFunctionEntrance(LOG_NAMESPACE, LOG_CLASS, "FreeEnvironment");
    }
    HandleEntry claim = m_environments.Claim(in_handle);
    if (!claim)
    {
        return SQL_INVALID_HANDLE;
    }
    try
    {
        // UNKNOWN means the claimed handle was gone by the time the free went ahead. Any outcome
        // that is not listed counts as success.
        switch (HandleFree::FreeEnvironment(*this, claim))
        {
        case HandleFree::Outcome::UNKNOWN:
            return SQL_INVALID_HANDLE;
        case HandleFree::Outcome::HAS_CONNECTIONS:
        case HandleFree::Outcome::REFUSED:
            // A connection is allocated on it, or a call runs on it.
            throw Refusal();
        default:
            return SQL_SUCCESS;
        }
    }
    catch (...)
    {
        // Every failure, the refusal included, goes through PostCurrentFailure with the claim, so
        // the record lands on this environment.
        return HandleFree::PostCurrentFailure(SQL_HANDLE_ENV, claim, GetLog(), LOG_CLASS, "FreeEnvironment");
    }
}

// Undoes the two steps that MakeEnvironment takes for the first environment, in reverse order: the
// pool reference first, then the counter.
void Driver::ReleaseEnvironmentUse()
{
    Module::GetThreadPool()->Release();
    Module::GetEnvironmentCounter()->Decrement();
}

Environment* Driver::GetEnvironment(HandleValue in_handle)
{
    if (DSI::DSILog* log = GetLog())
    {
        log->LogFunctionEntrance(LOG_NAMESPACE, LOG_CLASS, "GetEnvironment");
    }
    // Find yields null for a value this registry does not hold, as the check in GetDescriptor
    // relies on.
    return static_cast<Environment*>(m_environments.Find(in_handle));
}

Connection* Driver::GetConnection(HandleValue in_handle)
{
    return static_cast<Connection*>(m_connections.Find(in_handle));
}

Statement* Driver::GetStatement(HandleValue in_handle)
{
    return static_cast<Statement*>(m_statements.Find(in_handle));
}

Descriptor* Driver::GetAppDescriptor(HandleValue in_handle)
{
    if (DSI::DSILog* log = GetLog())
    {
        log->LogFunctionEntrance(LOG_NAMESPACE, LOG_CLASS, "GetAppDescriptor");
    }
    return static_cast<Descriptor*>(m_appDescriptors.Find(in_handle));
}

Descriptor* Driver::GetDescriptor(HandleValue in_handle)
{
    if (DSI::DSILog* log = GetLog())
    {
        log->LogFunctionEntrance(LOG_NAMESPACE, LOG_CLASS, "GetDescriptor");
    }
    // The implementation registry is asked first. The shared generator keeps a value out of both
    // registries at once, so the order only decides which lookup happens first.
    if (void* descriptor = m_implDescriptors.Find(in_handle))
    {
        return static_cast<Descriptor*>(descriptor);
    }
    return static_cast<Descriptor*>(m_appDescriptors.Find(in_handle));
}

HandleEntry Driver::EnterEnvironment(HandleValue in_handle)
{
    return m_environments.Enter(in_handle);
}

HandleEntry Driver::EnterConnection(HandleValue in_handle)
{
    return m_connections.Enter(in_handle);
}

HandleEntry Driver::EnterStatement(HandleValue in_handle)
{
    return m_statements.Enter(in_handle);
}

HandleEntry Driver::EnterDescriptor(HandleValue in_handle)
{
    if (HandleEntry implementation = m_implDescriptors.Enter(in_handle))
    {
        return implementation;
    }
    return m_appDescriptors.Enter(in_handle);
}

// Unlike Enter, a claim is what a free works on, as in FreeEnvironment. An unknown handle type
// yields an empty entry.
HandleEntry Driver::Claim(SQLSMALLINT in_handleType, HandleValue in_handle)
{
    switch (in_handleType)
    {
    case SQL_HANDLE_ENV:
        return m_environments.Claim(in_handle);
    case SQL_HANDLE_DBC:
        return m_connections.Claim(in_handle);
    case SQL_HANDLE_STMT:
        return m_statements.Claim(in_handle);
    case SQL_HANDLE_DESC:
        if (HandleEntry implementation = m_implDescriptors.Claim(in_handle))
        {
            return implementation;
        }
        return m_appDescriptors.Claim(in_handle);
    default:
        return HandleEntry();
    }
}

HandleSlot* Driver::GetDescriptorSlot(HandleValue in_handle)
{
    if (HandleSlot* implementation = m_implDescriptors.GetSlot(in_handle))
    {
        return implementation;
    }
    return m_appDescriptors.GetSlot(in_handle);
}

// out_entry keeps the call counted on the handle, so the caller must keep it alive for as long as
// it uses the returned DiagManager. A handle type that is not known returns null and leaves
// out_entry untouched.
DiagManager* Driver::GetDiagManager(SQLSMALLINT in_handleType, HandleValue in_handle, HandleEntry& out_entry)
{
    switch (in_handleType)
    {
        case SQL_HANDLE_ENV:
            out_entry = m_environments.Enter(in_handle);
            return out_entry ? &static_cast<Environment*>(out_entry.GetObject())->GetDiagManager() : nullptr;
        case SQL_HANDLE_DBC:
            out_entry = m_connections.Enter(in_handle);
            return out_entry ? &static_cast<Connection*>(out_entry.GetObject())->GetDiagManager() : nullptr;
        case SQL_HANDLE_STMT:
            out_entry = m_statements.Enter(in_handle);
            return out_entry ? &static_cast<Statement*>(out_entry.GetObject())->GetDiagManager() : nullptr;
        case SQL_HANDLE_DESC:
            out_entry = EnterDescriptor(in_handle);
            return out_entry ? &static_cast<Descriptor*>(out_entry.GetObject())->GetDiagManager() : nullptr;
        default:
            return nullptr;
    }
}

HandleValue Driver::RegisterConnection(Connection* in_connection)
{
    if (DSI::DSILog* log = GetLog())
    {
        log->LogFunctionEntrance(LOG_NAMESPACE, LOG_CLASS, "RegisterConnection");
    }
    // Here the registry draws the value itself. The slot is attached only afterwards, because
    // GetSlot needs the value to be registered.
    const HandleValue handle = m_connections.Register(in_connection);
    in_connection->AttachSlot(*m_connections.GetSlot(handle));
    return handle;
}

HandleValue Driver::NewStatementHandle()
{
    // Statement and application-descriptor values come from the same generator before they are
    // registered, so the value is known before registration.
    return m_handleGenerator.NextHandle();
}

HandleValue Driver::NewAppDescriptorHandle()
{
    return m_handleGenerator.NextHandle();
}

void Driver::RegisterStatement(HandleValue in_handle, Statement* in_statement)
{
    if (DSI::DSILog* log = GetLog())
    {
        log->LogFunctionEntrance(LOG_NAMESPACE, LOG_CLASS, "RegisterStatement");
    }
    m_statements.Register(in_handle, in_statement);
    // As with connections, the slot can be looked up only once the value is registered.
    in_statement->AttachSlot(*m_statements.GetSlot(in_handle));
}

void Driver::RegisterAppDescriptor(HandleValue in_handle, Descriptor* in_descriptor)
{
    if (DSI::DSILog* log = GetLog())
    {
        log->LogFunctionEntrance(LOG_NAMESPACE, LOG_CLASS, "RegisterAppDescriptor");
    }
    m_appDescriptors.Register(in_handle, in_descriptor);
}

void Driver::RegisterImplDescriptor(HandleValue in_handle, Descriptor* in_descriptor)
{
    if (DSI::DSILog* log = GetLog())
    {
        log->LogFunctionEntrance(LOG_NAMESPACE, LOG_CLASS, "RegisterImplDescriptor");
    }
    m_implDescriptors.Register(in_handle, in_descriptor);
}

void Driver::UnregisterConnection(HandleValue in_handle)
{
    if (DSI::DSILog* log = GetLog())
    {
        log->LogFunctionEntrance(LOG_NAMESPACE, LOG_CLASS, "UnregisterConnection");
    }
    m_connections.Unregister(in_handle);
}

void Driver::UnregisterStatement(HandleValue in_handle)
{
    if (DSI::DSILog* log = GetLog())
    {
        log->LogFunctionEntrance(LOG_NAMESPACE, LOG_CLASS, "UnregisterStatement");
    }
    m_statements.Unregister(in_handle);
}

void Driver::UnregisterAppDescriptor(HandleValue in_handle)
{
    if (DSI::DSILog* log = GetLog())
    {
        log->LogFunctionEntrance(LOG_NAMESPACE, LOG_CLASS, "UnregisterAppDescriptor");
    }
    m_appDescriptors.Unregister(in_handle);
}

void Driver::UnregisterImplDescriptor(HandleValue in_handle)
{
    if (DSI::DSILog* log = GetLog())
    {
        log->LogFunctionEntrance(LOG_NAMESPACE, LOG_CLASS, "UnregisterImplDescriptor");
    }
    m_implDescriptors.Unregister(in_handle);
}

// States 2 to 6 are stored at indexes 0 to 4; for example, 4 gives m_connectionStates[2], the
// ConnectionState4. It returns null outside that range, when start-up made no states, or after
// ShutDown has reset them.
ConnectionState* Driver::GetConnectionState(int32_t in_number) const
{
    if (in_number < 2 || in_number > 6)
    {
        return nullptr;
    }
    return m_connectionStates[in_number - 2].get();
}

bool Driver::IsConnectionLockSkipped()
{
    return s_isConnectionLockSkipped.load(std::memory_order_relaxed);
}

void Driver::Initialize()
{
    // Set by StartModule once Module::Initialize returned or threw StartupInitException. Only then
    // is there a module to terminate below.
    bool isModuleStarted = false;
    try
    {
        // True only on the StartupInitException path. In that case start-up can still finish, and
        // MakeEnvironment then returns SQL_ERROR with an encoding record for every environment it
        // makes.
        m_hasEncodingError = StartModule(isModuleStarted);
        ReadDriverProperties(*DSI::DSIDriverSingleton::GetDriver());
        // Published before LogStartup runs. A throw from logging leaves the driver started, skips
        // the undo below, and only turns tracing on.
        m_isInitialized.store(true, std::memory_order_release);
        LogStartup();
    }
    catch (const ErrorException& e)
    {
        // Tracing is turned on so that the start-up error reaches the platform trace even with no
        // log.
        Platform::SetTraceEnabled(true);
        TraceStartupError(e);
    }
    catch (...)
    {
        Platform::SetTraceEnabled(true);
    }
    // Nothing to undo when start-up finished, or when Module::Initialize threw something other
    // than StartupInitException before anything was made.
    if (IsInitialized() || !isModuleStarted)
    {
        return;
    }
    // Undone whole, so that the next call starts afresh instead of using what was not made.
    m_log.store(nullptr, std::memory_order_release);
    m_hasEncodingError = false;
    for (std::unique_ptr<ConnectionState>& state : m_connectionStates)
    {
        state.reset();
    }
    Module::Terminate();
}

// Any exception other than StartupInitException leaves this function with out_isModuleStarted
// still false.
bool Driver::StartModule(bool& out_isModuleStarted)
{
    try
    {
        Module::Initialize();
        out_isModuleStarted = true;
    }
    catch (const StartupInitException& e)
    {
        out_isModuleStarted = true;
        // The module keeps what it made; the driver goes on without connection states.
        m_log.store(DSI::DSIDriverSingleton::GetDriver()->GetDriverLog(), std::memory_order_release);
        Platform::SetTraceEnabled(true);
        TraceStartupError(e);
        return true;
    }
    MakeConnectionStates();
    DSI::IDriver& driver = *DSI::DSIDriverSingleton::GetDriver();
    m_log.store(driver.GetDriverLog(), std::memory_order_release);
    LogVersions(driver);
    return false;
}

void Driver::MakeConnectionStates()
{
    m_connectionStates[0] = std::make_unique<ConnectionState2>();
    m_connectionStates[1] = std::make_unique<ConnectionState3>();
    m_connectionStates[2] = std::make_unique<ConnectionState4>();
    m_connectionStates[3] = std::make_unique<ConnectionState5>();
    m_connectionStates[4] = std::make_unique<ConnectionState6>();
}

void Driver::LogVersions(DSI::IDriver& io_driver)
{
    DSI::DSILog* log = io_driver.GetDriverLog();
    // The level is restored after the two lines are written. With logging off, nothing is written
    // and the level is left alone.
    const int32_t level = log->GetLogLevel();
    if (level == DSI::LOG_OFF)
    {
        return;
    }
    // The versions are written whatever the level, as long as logging is on.
    log->SetLogLevel(DSI::LOG_INFO);
    log->LogInfo(LOG_NAMESPACE, LOG_CLASS, "LogVersions", "SDK Version: %02d.%02d.%02d.%02d", SDK_VERSION[0],
                 SDK_VERSION[1], SDK_VERSION[2], SDK_VERSION[3]);
    const AttributeData* version = io_driver.GetProperty(DSI::DRIVER_PROP_DRIVER_VER);
    log->LogInfo(LOG_NAMESPACE, LOG_CLASS, "LogVersions", "DSII Version: %s",
                 version->GetWStringValue()->GetAsUTF8().c_str());
    log->SetLogLevel(level);
}

void Driver::ReadDriverProperties(DSI::IDriver& io_driver)
{
    // Both encodings are set before any environment exists, and LogStartup reports them
    // afterwards.
    orvik_wstring::SetDatabaseWCharEncoding(io_driver.GetProperty(DSI::DRIVER_PROP_WCHAR_ENCODING)->GetInt16Value());
    orvik_wstring::SetDatabaseCharEncoding(io_driver.GetProperty(DSI::DRIVER_PROP_CHAR_ENCODING)->GetInt16Value());
    for (const int32_t key : SWITCH_PROPERTIES)
    {
        const uint32_t value = io_driver.GetProperty(key)->GetUInt32Value();
        ConversionSettings::SetFromDriverProperty(key, value);
        if (key == DSI::DRIVER_PROP_SKIP_CONNECTION_LOCK)
        {
            // Only the value exactly 1 skips the lock; for example, 2 leaves it off. Every switch,
            // this one included, is also passed on to ConversionSettings.
            s_isConnectionLockSkipped.store(value == 1, std::memory_order_relaxed);
        }
    }
}

void Driver::LogStartup()
{
    // This dereferences the log without a check, so it relies on StartModule having stored one.
    DSI::DSILog* log = GetLog();
    const DriverManagerInfo& driverManager = *Module::GetDriverManagerInfo();
    log->LogInfo(LOG_NAMESPACE, LOG_CLASS, "Initialize", "Database CHAR Encoding: %s",
                 EncodingName(orvik_wstring::GetDatabaseCharEncoding()));
    log->LogInfo(LOG_NAMESPACE, LOG_CLASS, "Initialize", "Database WCHAR Encoding: %s",
                 EncodingName(orvik_wstring::GetDatabaseWCharEncoding()));
    log->LogInfo(LOG_NAMESPACE, LOG_CLASS, "Initialize", "ANSI CHAR Encoding: %s",
                 EncodingName(orvik_wstring::GetAnsiEncoding()));
    log->LogInfo(LOG_NAMESPACE, LOG_CLASS, "Initialize", "Driver Manager WCHAR Encoding: %s",
                 EncodingName(orvik_wstring::GetDriverManagerEncoding()));
    log->LogInfo(LOG_NAMESPACE, LOG_CLASS, "Initialize", "Detected Driver Manager: %s, %s",
                 driverManager.GetName().c_str(), driverManager.GetVersion().c_str());
    log->LogInfo(LOG_NAMESPACE, LOG_CLASS, "Initialize", "Locale name: %s", icu::Locale::getDefault().getName());
    log->LogInfo(LOG_NAMESPACE, LOG_CLASS, "Initialize", "Bitness: 64-bit");
}

void Driver::TraceStartupError(const ErrorException& in_exception)
{
    const std::string line = "[ODBC] Driver initialization error: " + in_exception.GetMessageKey().GetAsUTF8();
    Platform::Trace(line.c_str());
}

SQLRETURN Driver::MakeEnvironment(HandleValue& out_handle)
{
    DSI::IDriver* dsiDriver = DSI::DSIDriverSingleton::GetDriver();
    // This also refuses after ShutDown. In that case nothing is made and out_handle keeps its
    // value.
    if (!IsInitialized() || m_isShutDown || dsiDriver == nullptr)
    {
        return SQL_ERROR;
    }
    auto environment = std::make_unique<Environment>(*this, dsiDriver->CreateEnvironment());
    environment->GetDSIEnvironment().RegisterWarningListener(&environment->GetDiagManager());
    environment->GetDSIEnvironment().SetProperty(DSI::ENV_PROP_CATALOG_CONVENTION,
                                                 std::unique_ptr<AttributeData>(AttributeData::MakeNewInt32AttributeData(0)));
    // Computed before the new environment is added. For example, the first environment takes the
    // counter increment and the pool reference, while a second one made while the first is still
    // listed takes neither.
    const bool isFirst = m_environmentList.empty();
    Environment& made = *environment;
    // On the list first: once registered, the environment is there without fail.
    HandleValue handle = 0;
    m_environmentList.AddThen(std::move(environment), [&] {
        if (DSI::DSILog* log = GetLog())
        {
            log->LogFunctionEntrance(LOG_NAMESPACE, LOG_CLASS, "RegisterEnvironment");
        }
        handle = m_environments.Register(&made);
    });
    // The value exists only once AddThen's callback has registered the environment, so the slot is
    // attached afterwards.
    made.AttachSlot(*m_environments.GetSlot(handle));
    if (isFirst)
    {
        // The pool counts one user while any environment exists.
        Module::GetEnvironmentCounter()->Increment();
        Module::GetThreadPool()->AddRef();
    }
    // The handle is handed out even on the error path below.
    out_handle = handle;
    if (!m_hasEncodingError)
    {
        return SQL_SUCCESS;
    }
    // The environment stays, so that the application can read why and free it.
    const ErrorException error(DIAG_GENERAL_ERROR, ODBC_COMPONENT_ID, u"DriverConfigurationWarningEncoding", -1, -1);
    // Cleared first, so that the encoding error is the environment's only record.
    made.GetDiagManager().Clear();
    made.GetDiagManager().PostError(error);
    LogFailure("CreateEnvironment", error);
    return SQL_ERROR;
}

void Driver::LogFailure(const char* in_method, const ErrorException& in_exception)
{
    try
    {
        if (DSI::DSILog* log = GetLog())
        {
            log->LogErrorException(LOG_NAMESPACE, LOG_CLASS, in_method, in_exception);
        }
    }
    catch (...)
    {
        // A failure to log is no failure of the call.
    }
}

} // namespace ODBC
} // namespace Orvik
