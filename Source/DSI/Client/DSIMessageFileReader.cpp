/*
 * Finds the text of a driver message by key in an XML message file for one locale. The constructor
 * locates the file and reads it whole into memory. Each Lookup then parses that text with expat,
 * and the handlers share one MessageParseState. Parsing first finds the Package whose ID is the
 * component, then the Error with the wanted key, and collects its character data until the next
 * element end, where it stops the parser. An exception raised in a handler is stored and rethrown
 * once XML_Parse returns.
 */
#include "DSI/Client/DSIMessageFileReader.h"

#include "DSI/DSIDriverSingleton.h"
#include "DSI/IDriver.h"
#include "Platform/OsError.h"
#include "Platform/OsFiles.h"
#include "Support/NumberConverter.h"
#include "Support/OrvikSettingReader.h"

#include <expat.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <memory>

namespace Orvik {
namespace DSI {

using Support::orvik_wstring;

namespace {

// A message file holds a few hundred messages; anything far larger is no message file.
constexpr size_t MAX_FILE_SIZE = 16 * 1024 * 1024;

// The length defaults to NUL_TERMINATED for C strings; expat's character data is not terminated,
// so its length is passed.
orvik_wstring FromUtf8(const char* in_text, int32_t in_length = Support::NUL_TERMINATED)
{
    return orvik_wstring(in_text, in_length, Support::ENC_UTF8);
}

// What the handlers of one lookup share.
struct MessageParseState
{
    XML_Parser m_parser = nullptr;
    // Set once the selected Package starts; nothing here clears it.
    bool m_inPackage = false;
    // Set at the matching Error's start; from then on character data is collected.
    bool m_found = false;
    bool m_done = false;
    bool m_componentPrefix = false;
    orvik_wstring m_key;
    orvik_wstring m_defaultComponent;
    orvik_wstring m_text;
    int32_t m_componentId = 0;
    int32_t m_nativeErrorCode = 0;
    uint16_t m_parameterCount = 0;
    // A failure raised inside a handler, carried past expat's C frames and raised again.
    std::exception_ptr m_failure;
};

// expat passes attributes as a null-terminated array of name and value pairs, so the walk steps by
// two. It returns the value of the first matching name, or null.
const char* FindAttribute(const XML_Char** in_attributes, const char* in_name)
{
    for (const XML_Char** attribute = in_attributes; attribute[0] != nullptr; attribute += 2)
    {
        if (std::strcmp(attribute[0], in_name) == 0)
        {
            return attribute[1];
        }
    }
    return nullptr;
}

// A Package element before the selected one: its default component counts, and its id says
// whether it is the selected one.
void OnPackage(MessageParseState& io_state, const XML_Char** in_attributes)
{
    // Each Package seen before the selected one overwrites this, so the selected Package's own
    // default is what remains when its Error is found.
    const char* defaultComponent = FindAttribute(in_attributes, "DefaultComponent");
    io_state.m_defaultComponent = defaultComponent != nullptr ? FromUtf8(defaultComponent) : orvik_wstring();
    const char* id = FindAttribute(in_attributes, "ID");
    if (id != nullptr && Support::NumberConverter::ConvertStringToInt32(id, true) == io_state.m_componentId)
    {
        io_state.m_inPackage = true;
    }
}

// The found Error element: its prefix, parameter count and native code.
void OnFoundError(MessageParseState& io_state, const XML_Char** in_attributes, const char* in_nativeErrorCode)
{
    // Example: with the prefix on, Component "Msg" and native code 12, the text begins "[Msg] (12)
    // ". An Error with no Component uses the package default, and an empty name adds no brackets.
    if (io_state.m_componentPrefix)
    {
        const char* component = FindAttribute(in_attributes, "Component");
        const orvik_wstring name = component != nullptr ? FromUtf8(component) : io_state.m_defaultComponent;
        if (name.GetLength() > 0)
        {
            io_state.m_text += u"[" + name + u"] ";
        }
    }
    const char* parameters = FindAttribute(in_attributes, "Params");
    io_state.m_parameterCount =
        parameters != nullptr ? Support::NumberConverter::ConvertStringToUInt16(parameters, true) : 0;
    io_state.m_nativeErrorCode = Support::NumberConverter::ConvertStringToInt32(in_nativeErrorCode, true);
    io_state.m_text += u"(" + FromUtf8(in_nativeErrorCode) + u") ";
    io_state.m_found = true;
}

void OnStartElement(MessageParseState& io_state, const XML_Char* in_name, const XML_Char** in_attributes)
{
    if (!io_state.m_inPackage)
    {
        if (std::strcmp(in_name, "Package") == 0)
        {
            OnPackage(io_state, in_attributes);
        }
        return;
    }
    const char* key = FindAttribute(in_attributes, "Key");
    if (std::strcmp(in_name, "Error") != 0 || key == nullptr || FromUtf8(key) != io_state.m_key)
    {
        return;
    }
    // An entry without a native code is malformed; it is passed over like one without a key.
    const char* nativeErrorCode = FindAttribute(in_attributes, "NativeErrorCode");
    if (nativeErrorCode != nullptr)
    {
        OnFoundError(io_state, in_attributes, nativeErrorCode);
    }
}

// Runs a handler's work; a failure stops the parser and waits in the state, since no exception
// may pass through expat.
template <class Work>
void Guarded(void* io_data, Work in_work)
{
    MessageParseState& state = *static_cast<MessageParseState*>(io_data);
    // Once the match is done or a failure is stored, later callbacks return at once, so the state
    // cannot change after that.
    if (state.m_done || state.m_failure)
    {
        return;
    }
    try
    {
        in_work(state);
    }
    catch (...)
    {
        // XML_Parse then returns an error status, and Lookup rethrows the stored exception.
        state.m_failure = std::current_exception();
        XML_StopParser(state.m_parser, XML_FALSE);
    }
}

void XMLCALL StartElementHandler(void* io_data, const XML_Char* in_name, const XML_Char** in_attributes)
{
    Guarded(io_data, [&](MessageParseState& io_state) { OnStartElement(io_state, in_name, in_attributes); });
}

// The end of any element after the found Error's start ends its text.
void XMLCALL EndElementHandler(void* io_data, const XML_Char* /* in_name */)
{
    Guarded(io_data, [](MessageParseState& io_state) {
        if (io_state.m_found)
        {
            io_state.m_done = true;
            XML_StopParser(io_state.m_parser, XML_FALSE);
        }
    });
}

void XMLCALL CharacterDataHandler(void* io_data, const XML_Char* in_text, int in_length)
{
    // expat can split one run of text across several calls, so the pieces are appended.
    Guarded(io_data, [&](MessageParseState& io_state) {
        if (io_state.m_found)
        {
            io_state.m_text += FromUtf8(in_text, in_length);
        }
    });
}

// Lets a unique_ptr free the expat parser on every path out of Lookup, including a rethrown
// failure.
struct ParserDeleter
{
    void operator()(XML_ParserStruct* in_parser) const { XML_ParserFree(in_parser); }
};

} // namespace

DSIMessageFileReader::DSIMessageFileReader(const std::string& in_fileName,
                                           const std::string& in_locale,
                                           bool in_componentPrefix)
    : m_fileName(in_fileName), m_locale(in_locale), m_componentPrefix(in_componentPrefix)
{
    ReadFile();
}

// The base directory is the driver's error-message path, or the module's directory when that is
// null, passed through OrvikSettingReader. Example: directory "/msg/", locale "en-US", file
// "Errors" tries "/msg/en-US/Errors.xml" and then "/msg/Errors_en-US.xml". A missing file or
// directory moves on to the next name. Success or any other error ends the search and records the
// path. If both are missing the result is ENOENT and m_isRead is not set.
int DSIMessageFileReader::ReadFile()
{
    IDriver* driver = DSIDriverSingleton::GetDriver();
    orvik_wstring defaultDirectory = driver != nullptr ? driver->GetErrorMessagePath() : orvik_wstring();
    if (defaultDirectory.IsNull())
    {
        defaultDirectory = Support::GetDriverModuleDirectory(Support::GetDriverModuleHandle());
    }
    m_directory = Support::OrvikSettingReader::GetErrorMessagesPath(defaultDirectory.GetAsUTF8());
    m_firstPath = m_directory + m_locale + "/" + m_fileName + ".xml";
    for (const std::string& path : { m_firstPath, m_directory + m_fileName + "_" + m_locale + ".xml" })
    {
        const int error = OS::ReadRegularFile(path, MAX_FILE_SIZE, m_text);
        if (error != ENOENT && error != ENOTDIR)
        {
            m_isRead = error == 0;
            m_failedPath = path;
            return error;
        }
    }
    return ENOENT;
}

bool DSIMessageFileReader::Lookup(const std::string& in_messageLocale,
                                  const orvik_wstring& in_key,
                                  int32_t in_componentId,
                                  orvik_wstring& out_text,
                                  uint32_t& out_nativeErrorCode)
{
    // A file that was not read yet is tried again, so a later Lookup can succeed once the file
    // appears.
    const int error = m_isRead ? 0 : ReadFile();
    if (error != 0)
    {
        out_nativeErrorCode = MESSAGE_NOT_FOUND;
        const orvik_wstring locale = FromUtf8(in_messageLocale.c_str());
        out_text = error == ENOENT
                       ? u"[DSI] The error message " + in_key + u" could not be found in the " + locale +
                             u" locale. Check that " + FromUtf8(m_firstPath.c_str()) + u" exists."
                       : u"[DSI] The error message " + in_key + u" could not be read in the " + locale +
                             u" locale from " + FromUtf8(m_failedPath.c_str()) + u": " +
                             FromUtf8(OS::GetErrorText(error).c_str());
        return false;
    }
    MessageParseState state;
    state.m_componentPrefix = m_componentPrefix;
    state.m_key = in_key;
    state.m_componentId = in_componentId;
    state.m_text = u"";
    const std::unique_ptr<XML_ParserStruct, ParserDeleter> parser(XML_ParserCreate(nullptr));
    if (parser == nullptr)
    {
        throw std::bad_alloc();
    }
    state.m_parser = parser.get();
    XML_SetUserData(parser.get(), &state);
    XML_SetElementHandler(parser.get(), StartElementHandler, EndElementHandler);
    XML_SetCharacterDataHandler(parser.get(), CharacterDataHandler);

    // The whole file is parsed as one final buffer. A stop by the end handler also gives an error
    // status, so that status alone does not mean a failure.
    if (XML_Parse(parser.get(), m_text.data(), static_cast<int>(m_text.size()), XML_TRUE) != XML_STATUS_OK)
    {
        if (state.m_failure)
        {
            std::rethrow_exception(state.m_failure);
        }
        // A parse error after the match began but before its end replaces the collected text with
        // a description. A stop after a completed match keeps the text.
        if (!state.m_done && state.m_found)
        {
            state.m_text = u"[DSI] Parsing error occurred at line " +
                           Support::NumberConverter::ConvertUInt64ToWString(XML_GetCurrentLineNumber(parser.get())) +
                           u" of file '" + FromUtf8((m_directory + m_fileName).c_str()) +
                           u"' while looking for message with ID '" + in_key + u"': " +
                           FromUtf8(XML_ErrorString(XML_GetErrorCode(parser.get())));
        }
    }
    // An unmatched key, including a parse error before any match, still returns true, with
    // MESSAGE_NOT_FOUND and a fallback text.
    if (!state.m_found)
    {
        out_nativeErrorCode = MESSAGE_NOT_FOUND;
        out_text = u"[DSI]: Error message not found: " + in_key;
        return true;
    }
    out_text = state.m_text;
    out_nativeErrorCode = static_cast<uint32_t>(state.m_nativeErrorCode);
    return true;
}

} // namespace DSI
} // namespace Orvik
