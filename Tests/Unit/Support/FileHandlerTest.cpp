/*
 * Exercises the log file handler and its helpers on real files, in a fresh temporary directory for
 * each test: path splitting, renaming and deleting, line writing, size-based rotation into
 * numbered copies, open failures, and the lower-level BinaryFile. The LogDirectory fixture owns
 * the directory and a default log path, and reads results back by listing and reading files, so
 * each test checks only what lands on disk. The variadic helpers forward their arguments as a
 * va_list because FileHandler::Write and BinaryFile::WriteFormatted take one. FileHandler is given
 * a path, a size limit that triggers rotation (0 turns rotation off) and a count of files kept,
 * the open one included.
 */
#include "Support/FileHandler.h"
#include "Support/FileUtils.h"
#include "Support/InvalidArgumentException.h"
#include "Support/ProductException.h"
#include "Support/Utf8Text.h"

#include "CommaLocale.h"
#include "Common/DescriptorsTaken.h"
#include "Common/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <filesystem>
#include <thread>

using namespace Orvik::Support;
using Orvik::Testing::DescriptorsTaken;
using Orvik::Testing::ReadTextFile;
using Orvik::Testing::RunInChild;
using Orvik::Testing::TemporaryDirectory;
using Orvik::Testing::WriteTextFile;

namespace {

// Packs the arguments into a va_list for FileHandler::Write; va_end must come after Write returns,
// since the list is only valid between va_start and va_end.
void WriteLine(FileHandler& io_handler, const char* in_format, ...)
{
    va_list arguments;
    va_start(arguments, in_format);
    io_handler.Write(in_format, arguments);
    va_end(arguments);
}

// Same forwarding, for BinaryFile::WriteFormatted.
void WriteFormatted(BinaryFile& io_file, const char* in_format, ...)
{
    va_list arguments;
    va_start(arguments, in_format);
    io_file.WriteFormatted(in_format, arguments);
    va_end(arguments);
}

// Each test gets its own TemporaryDirectory, so files from one test never show up in another
// test's listing.
class LogDirectory : public ::testing::Test
{
protected:
    // Names of every entry in the directory, sorted so that expected lists can be written in a
    // fixed order whatever order the file system returns them in.
    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_directory.Path()))
        {
            names.push_back(entry.path().filename());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string Read(const std::string& in_name) const { return ReadTextFile(m_directory / in_name); }

    /// Every file as "name=contents;", line ends shown as "/".
    std::string Contents() const
    {
        std::string text;
        for (const std::string& name : Files())
        {
            std::string contents = Read(name);
            // Dropping CR first turns a CR LF pair into a single "/", so files written with either
            // line ending compare the same.
            contents.erase(std::remove(contents.begin(), contents.end(), '\r'), contents.end());
            std::replace(contents.begin(), contents.end(), '\n', '/');
            text += name + "=" + contents + ";";
        }
        return text;
    }

    TemporaryDirectory m_directory;
    // Must stay declared after m_directory: its initializer reads m_directory, and members are
    // initialized in declaration order.
    std::string m_path = m_directory / "Pelta_driver.log";
};

// The exception's message key as UTF-8, for comparing with plain string literals.
std::string Key(const ErrorException& in_exception)
{
    return in_exception.GetMessageKey().GetAsUTF8();
}

} // namespace

TEST(FileUtils, SplitPathAndExtension)
{
    // Each row is a path, followed by the directory, stem and extension expected after SplitPath
    // and then SplitExtension.
    struct Case { const char* m_path; const char* m_directory; const char* m_stem; const char* m_extension; };
    const Case cases[] = {
        { "./Pelta_driver.log", "./", "Pelta_driver", ".log" },
        { "/var/log/a.log", "/var/log/", "a.log", "" },
        { "ab.log", "", "ab", ".log" },
        { "dir\\.hidden", "dir\\", ".hidden", "" },
        { "/x.y/noext", "/x.y/", "noext", "" },
        { "logs/a.b.c", "logs/", "a.b", ".c" },
    };
    for (const Case& c : cases)
    {
        std::string directory, name, stem, extension;
        FileUtils::SplitPath(c.m_path, directory, name);
        FileUtils::SplitExtension(name, stem, extension);
        EXPECT_EQ(c.m_directory, directory) << c.m_path;
        EXPECT_EQ(c.m_stem, stem) << c.m_path;
        EXPECT_EQ(c.m_extension, extension) << c.m_path;
    }
}

TEST_F(LogDirectory, LinesOfAnyLengthAreWrittenWholeAndEndInCrLf)
{
    // Size 0 turns rotation off and count 1 keeps a single file, so every line lands in
    // Pelta_driver.log.
    FileHandler handler(m_path, 0, 1);
    // Lengths on both sides of 256, and one far past it, check that no line is cut short or split
    // at any length.
    const std::string line256(256, 'a');
    const std::string line257(257, 'b');
    const std::string line5000(5000, 'c');
    WriteLine(handler, "%s", line256.c_str());
    WriteLine(handler, "%s", line257.c_str());
    WriteLine(handler, "%s", line5000.c_str());
    WriteLine(handler, "%d-%s", 42, "x");
    // Write appends CR LF itself; the format strings carry no line end.
    EXPECT_EQ(line256 + "\r\n" + line257 + "\r\n" + line5000 + "\r\n42-x\r\n", Read("Pelta_driver.log"));
}

TEST_F(LogDirectory, NumbersAreWrittenAsTheCLocaleWritesThem)
{
    FileHandler handler(m_path, 0, 1);
    {
        // While comma is alive, the process formats decimals with a comma; the test stops if that
        // locale could not be set.
        Orvik::Testing::CommaLocale comma;
        ASSERT_EQ("", comma.GetProblem());
        WriteLine(handler, "%.2f %s", 1.5, std::string(300, 'x').c_str());
    }
    // The file is read after comma is gone: the handler still wrote 1.50 with a point, and the
    // 300-character argument checks the same rule for a long line.
    EXPECT_EQ("1.50 " + std::string(300, 'x') + "\r\n", Read("Pelta_driver.log"));
}

TEST_F(LogDirectory, RenameNeverReplacesAnExistingFile)
{
    WriteTextFile(m_directory / "old", "old");
    WriteTextFile(m_directory / "taken", "taken");
    // RenameFile returns -1 when the target exists and leaves the target's content as it was.
    EXPECT_EQ(-1, FileUtils::RenameFile(m_directory / "old", m_directory / "taken"));
    EXPECT_EQ("taken", Read("taken"));
    EXPECT_EQ(0, FileUtils::RenameFile(m_directory / "old", m_directory / "new"));
    EXPECT_EQ((std::vector<std::string>{ "new", "taken" }), Files());
    // DeleteFile returns 0 the first time and -1 once the file is already gone.
    EXPECT_EQ(0, FileUtils::DeleteFile(m_directory / "new"));
    EXPECT_EQ(-1, FileUtils::DeleteFile(m_directory / "new"));
}

TEST_F(LogDirectory, ExistingContentIsAppendedTo)
{
    WriteTextFile(m_path, "old\r\n");
    // The handler opens the file on construction, as IsOpen shows, and writes after the content
    // already there.
    FileHandler handler(m_path, 0, 3);
    EXPECT_TRUE(handler.IsOpen());
    WriteLine(handler, "new");
    EXPECT_EQ("old\r\nnew\r\n", Read("Pelta_driver.log"));
}

TEST_F(LogDirectory, CountThreeKeepsTheFileAndTwoNumberedCopies)
{
    // A 10-byte limit with count 3 keeps the open file plus copies .1 and .2, numbered between the
    // stem and the extension.
    FileHandler handler(m_path, 10, 3);
    for (int i = 1; i <= 5; ++i)
    {
        WriteLine(handler, "line %d ---", i); // 12 bytes with CR LF: every line rotates
    }
    WriteLine(handler, "x");
    EXPECT_EQ((std::vector<std::string>{ "Pelta_driver.1.log", "Pelta_driver.2.log", "Pelta_driver.log" }), Files());
    EXPECT_EQ("line 5 ---\r\n", Read("Pelta_driver.1.log"));
    EXPECT_EQ("line 4 ---\r\n", Read("Pelta_driver.2.log"));
    EXPECT_EQ("x\r\n", Read("Pelta_driver.log"));
}

TEST_F(LogDirectory, RotationSkipsMissingCopiesAndLeavesCopiesBeyondTheCount)
{
    // Copies .2, .4 and .9 exist while .1 and .3 do not, and .02 only looks like a copy.
    WriteTextFile(m_directory / "Pelta_driver.2.log", "two");
    WriteTextFile(m_directory / "Pelta_driver.4.log", "four");
    WriteTextFile(m_directory / "Pelta_driver.9.log", "nine");
    WriteTextFile(m_directory / "Pelta_driver.02.log", "not a copy");
    // Count 5 allows copies .1 to .4; the 1-byte limit makes the very first line rotate.
    FileHandler handler(m_path, 1, 5);
    WriteLine(handler, "now");
    // After one rotation, .2 has moved up to .3 and the missing .1 and .3 were skipped rather than
    // created. .4 was the last copy and is gone. .9 lies beyond the count and .02 is not a number
    // the handler takes as a copy, so both are left alone.
    EXPECT_EQ((std::vector<std::string>{ "Pelta_driver.02.log", "Pelta_driver.1.log", "Pelta_driver.3.log",
                                         "Pelta_driver.9.log", "Pelta_driver.log" }),
              Files());
    EXPECT_EQ("now\r\n", Read("Pelta_driver.1.log"));
    EXPECT_EQ("two", Read("Pelta_driver.3.log"));
    // The open file is new and still empty after the rotation.
    EXPECT_EQ("", Read("Pelta_driver.log"));
}

TEST_F(LogDirectory, CountOneRestartsTheFile)
{
    // Count 1 leaves no room for copies, so a rotation starts the same file over, empty.
    FileHandler handler(m_path, 8, 1);
    WriteLine(handler, "first line");
    EXPECT_EQ((std::vector<std::string>{ "Pelta_driver.log" }), Files());
    // "first line" is 12 bytes with CR LF, over the 8-byte limit, so it was rotated away at once;
    // "ab" is 4 bytes and stays.
    EXPECT_EQ("", Read("Pelta_driver.log"));
    WriteLine(handler, "ab");
    EXPECT_EQ("ab\r\n", Read("Pelta_driver.log"));
}

TEST_F(LogDirectory, SizeZeroNeverRotates)
{
    FileHandler handler(m_path, 0, 2);
    for (int i = 0; i < 100; ++i)
    {
        // Each line is 100 digits plus CR LF, 102 bytes, which gives the total size checked below.
        WriteLine(handler, "%0100d", i);
    }
    EXPECT_EQ((std::vector<std::string>{ "Pelta_driver.log" }), Files());
    EXPECT_EQ(100u * 102u, Read("Pelta_driver.log").size());
}

TEST_F(LogDirectory, LinesOfConcurrentWritersNeverInterleaveAcrossRotations)
{
    // Eight threads each write 100 lines of 44 bytes, about 35 KB in all. The 500-byte limit
    // forces dozens of rotations, while the count of 1000 keeps every copy.
    const std::string line(40, '=');
    {
        FileHandler handler(m_path, 500, 1000);
        std::vector<std::thread> writers;
        for (int t = 0; t < 8; ++t)
        {
            // The thread index t leads each line, so lines can be counted per writer.
            writers.emplace_back([&handler, &line, t] {
                for (int i = 0; i < 100; ++i)
                {
                    WriteLine(handler, "%d %s", t, line.c_str());
                }
            });
        }
        for (std::thread& writer : writers)
        {
            writer.join();
        }
    }
    // The handler was destroyed at the end of the block above, so all its files are closed before
    // they are read.
    std::vector<int> lines(8, 0);
    for (const std::string& name : Files())
    {
        const std::string text = Read(name);
        // Every file must be a run of complete lines: a missing CR LF, or a line whose tail is not
        // the 40 '=', would mean two writes interleaved or a line was split across a rotation.
        for (size_t start = 0; start < text.size();)
        {
            const size_t end = text.find("\r\n", start);
            ASSERT_NE(std::string::npos, end) << name;
            const std::string found = text.substr(start, end - start);
            ASSERT_EQ(line, found.substr(2)) << name;
            // found[0] is the writer's digit; .at throws on anything outside 0 to 7.
            ++lines.at(static_cast<size_t>(found[0] - '0'));
            start = end + 2;
        }
    }
    // All 100 lines of each writer are found, so no line was lost in a rotation.
    EXPECT_EQ(std::vector<int>(8, 100), lines);
}

TEST_F(LogDirectory, AHugeCountCostsNothingUpFront)
{
    // 4294967295 is the largest unsigned 32-bit count; with a 1-byte limit every line rotates.
    FileHandler handler(m_directory / "a.log", 1, 4294967295u);
    WriteLine(handler, "1");
    WriteLine(handler, "2");
    // As the "/var/log/a.log" row of the first test shows, SplitExtension finds no extension in
    // a.log, so copy numbers are appended to the whole name. Only the two copies the rotations
    // made exist.
    EXPECT_EQ((std::vector<std::string>{ "a.log", "a.log.1", "a.log.2" }), Files());
    EXPECT_EQ("2\r\n", Read("a.log.1"));
}

TEST_F(LogDirectory, AFileThatCannotBeOpenedFailsEachWriteWithWhyUntilItCanBe)
{
    // The directory "missing" does not exist, so the open in the constructor fails without
    // throwing.
    const std::string path = m_directory / "missing/Pelta_driver.log";
    FileHandler handler(path, 0, 3);
    EXPECT_FALSE(handler.IsOpen());
    // Two attempts show that the handler tries to open the file again on every write and reports
    // the failure each time.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        try
        {
            WriteLine(handler, "x");
            ADD_FAILURE() << "no exception";
        }
        catch (const ProductException& e)
        {
            EXPECT_EQ("CannotOpenFile", Key(e));
            // The parameters are the path and the system's text for ENOENT.
            EXPECT_EQ((std::vector<orvik_wstring>{ WStringFromUtf8(path), WStringFromUtf8(std::strerror(ENOENT)) }),
                      e.GetParameters());
        }
    }
    // Once the directory exists, the next write opens the file and succeeds.
    std::filesystem::create_directory(m_directory / "missing");
    WriteLine(handler, "y");
    EXPECT_EQ("y\r\n", ReadTextFile(path));
}

// With no descriptor left the copies cannot be listed: the rotation waits for a later line
// rather than move the file over copy 1, the lines go on into the open file, and a new file that
// cannot be opened is opened by the next line that can.
TEST_F(LogDirectory, NoDescriptorLeftPutsTheRotationOffAndLosesNothing)
{
    WriteTextFile(m_directory / "Pelta_driver.1.log", "copy one\n");
    FileHandler handler(m_path, 20, 3);
    WriteLine(handler, "first");
    EXPECT_EQ("Pelta_driver.1.log=first/second line ---/third/fourth/;Pelta_driver.2.log=copy one/;"
              "Pelta_driver.log=fifth/;",
              RunInChild([&] {
                  try
                  {
                      DescriptorsTaken taken;
                      // These two lines take the file from 7 to 31 bytes, past the 20-byte limit,
                      // but the rotation that is due cannot run while descriptors are taken, so
                      // they stay in the open file.
                      WriteLine(handler, "second line ---");
                      WriteLine(handler, "third");
                      taken.GiveBack();
                      // With descriptors back, fourth is written and the delayed rotation runs:
                      // the file becomes .1 and the old "copy one" becomes .2, then fifth starts
                      // the new file.
                      WriteLine(handler, "fourth");
                      WriteLine(handler, "fifth");
                      return Contents();
                  }
                  catch (const ErrorException& e)
                  {
                      // On failure, the exception text and whatever had been written are returned
                      // together, so the mismatch shows both.
                      return e.ToString().GetAsUTF8() + " with " + Contents();
                  }
              }));
}

TEST_F(LogDirectory, ACountOfZeroIsAnInvalidArgument)
{
    try
    {
        // A count of 0 is refused in the constructor.
        FileHandler handler(m_path, 0, 0);
        ADD_FAILURE() << "no exception";
    }
    catch (const InvalidArgumentException& e)
    {
        // Only the parameter list within the exception's text is checked.
        EXPECT_NE(std::string::npos, e.ToString().GetAsUTF8().find("[\"FileHandler\", \"32\"]"));
    }
}

TEST_F(LogDirectory, BinaryFileModesAndErrors)
{
    struct Case { const char* m_name; FileOpenMode m_mode; const char* m_key; };
    // The empty name fails as InvalidFileName even with the unknown mode 9, so the name is checked
    // before the mode. Modes 0 and 7 are unknown, and the read modes do not create a missing file.
    const Case failures[] = {
        { "", OPEN_APPEND, "InvalidFileName" },
        { "", static_cast<FileOpenMode>(9), "InvalidFileName" },
        { "x", static_cast<FileOpenMode>(0), "UnrecognizedOpenMode" },
        { "x", static_cast<FileOpenMode>(7), "UnrecognizedOpenMode" },
        { "absent", OPEN_READ, "CannotOpenFile" },
        { "absent", OPEN_READ_WRITE, "CannotOpenFile" },
    };
    for (const Case& c : failures)
    {
        try
        {
            // An empty name is passed as an empty string, not as the directory path with nothing
            // appended.
            BinaryFile file(c.m_name[0] == '\0' ? std::string() : m_directory / c.m_name, c.m_mode);
            ADD_FAILURE() << c.m_name << " " << c.m_mode;
        }
        catch (const ProductException& e)
        {
            EXPECT_EQ(c.m_key, Key(e)) << c.m_name << " " << c.m_mode;
        }
    }
    try
    {
        BinaryFile file(m_directory / "absent", OPEN_READ);
    }
    catch (const ProductException& e)
    {
        EXPECT_NE(std::string::npos, e.ToString().GetAsUTF8().find("No such file or directory"))
            << "the system's text is the second parameter";
    }

    const std::string name = m_directory / "data";
    {
        // The truncating read-write mode created the missing file, and one handle then both writes
        // and reads.
        BinaryFile file(name, OPEN_READ_WRITE_TRUNCATE);
        WriteFormatted(file, "%s", "hello");
        EXPECT_EQ(5, file.GetPosition());
        // Seek returns the new position from the start: 1 here, and 5 - 2 = 3 for the seek from
        // the end below.
        EXPECT_EQ(1, file.Seek(1, SEEK_FROM_START));
        char buffer[8] = {};
        // Read returns the number of bytes read; the zeroed buffer keeps the result
        // NUL-terminated.
        EXPECT_EQ(3u, file.Read(buffer, 3));
        EXPECT_EQ("ell", std::string(buffer));
        EXPECT_EQ(3, file.Seek(-2, SEEK_FROM_END));
        EXPECT_EQ(5u, file.GetSize());
        // Reopen returns true on success and starts again at position 0.
        EXPECT_TRUE(file.Reopen(OPEN_READ_WRITE_CREATE));
        EXPECT_EQ(0, file.GetPosition()) << "mode 6 opens at the start";
        // An unknown mode throws, and the file is left closed rather than open in its old mode.
        EXPECT_THROW(file.Reopen(static_cast<FileOpenMode>(8)), ProductException);
        EXPECT_FALSE(file.IsOpen());
    }
    {
        // Opening the 5-byte file with OPEN_WRITE_TRUNCATE cuts it to 0 bytes.
        BinaryFile file(name, OPEN_WRITE_TRUNCATE);
        EXPECT_EQ(0u, file.GetSize());
    }
}
