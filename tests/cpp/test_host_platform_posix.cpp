#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include "host/platform.hpp"
#include "host/utf16_text.hpp"

namespace kalvero {
namespace {

std::u16string text(const std::filesystem::path &path) { return from_system_text(path.string()); }

TEST(SystemPlatform, ListsEntriesAndTellsFoldersFromFiles)
{
    char pattern[] = "/tmp/kalvero-platform-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path root = pattern;
    std::filesystem::create_directory(root / "netcore8.0");
    std::ofstream(root / "netcore9.0").put('x');
    std::filesystem::create_directory_symlink(root / "netcore8.0", root / "linked");
    std::filesystem::create_directory(root / "bad\xff");

    Platform &platform = system_platform();
    std::vector<DirectoryEntry> entries;
    ASSERT_TRUE(platform.list_directory(text(root), entries));
    std::map<std::u16string, bool> folders;
    for (const DirectoryEntry &entry : entries)
        folders[entry.name] = entry.is_directory;
    EXPECT_EQ(folders, (std::map<std::u16string, bool>{{u".", true},
                                                       {u"..", true},
                                                       {u"netcore8.0", true},
                                                       {u"netcore9.0", false},
                                                       {u"linked", true},
                                                       {u"bad\xdcff", true}}));
    // A name that is no valid UTF-8 is handed back to the system unchanged.
    EXPECT_TRUE(platform.is_directory(text(root) + u"/bad\xdcff"));
    EXPECT_TRUE(platform.is_directory(text(root / "netcore8.0")));
    EXPECT_FALSE(platform.is_directory(text(root / "netcore9.0")));
    EXPECT_TRUE(platform.path_exists(text(root / "netcore9.0")));
    EXPECT_FALSE(platform.path_exists(text(root / "missing")));
    entries.clear();
    EXPECT_FALSE(platform.list_directory(text(root / "missing"), entries));
    EXPECT_FALSE(platform.list_directory(u"", entries));
    std::filesystem::remove_all(root);
}

TEST(SystemPlatform, EnvironmentUnsetAndEmptyAreAbsent)
{
    Platform &platform = system_platform();
    setenv("KALVERO_TEST_SET", "/x/\xc3\xa9", 1);
    setenv("KALVERO_TEST_EMPTY", "", 1);
    unsetenv("KALVERO_TEST_UNSET");
    EXPECT_EQ(platform.environment_variable(u"KALVERO_TEST_SET"), u"/x/\u00e9");
    EXPECT_EQ(platform.environment_variable(u"KALVERO_TEST_EMPTY"), std::nullopt);
    EXPECT_EQ(platform.environment_variable(u"KALVERO_TEST_UNSET"), std::nullopt);
}

TEST(SystemPlatform, ExecutablePathIsThisProgram)
{
    const std::u16string path = system_platform().executable_path();
    EXPECT_EQ(path, text(std::filesystem::read_symlink("/proc/self/exe")));
    EXPECT_EQ(path.front(), u'/');
}

TEST(SystemPlatform, FindsALoadedLibraryByItsBareFileName)
{
    Platform &platform = system_platform();
    // The C library is loaded in every process, under a folder this test does not know.
    Dl_info info;
    ASSERT_NE(dladdr(reinterpret_cast<void *>(&std::strlen), &info), 0);
    const char *slash = std::strrchr(info.dli_fname, '/');
    const std::u16string file_name = from_system_text(slash != nullptr ? slash + 1 : info.dli_fname);

    ModuleHandle library = platform.find_loaded_library(file_name);
    ASSERT_NE(library, nullptr);
    EXPECT_NE(platform.find_symbol(library, "strlen"), nullptr);
    EXPECT_EQ(platform.find_symbol(library, "no_such_symbol_anywhere"), nullptr);
    platform.release_library(library);

    EXPECT_EQ(platform.find_loaded_library(u"kalvero.embed.coreclrwrap.so"), nullptr);
    EXPECT_EQ(platform.find_loaded_library(file_name.substr(1)), nullptr) << "the whole name must match";
    EXPECT_EQ(platform.load_library(u"/nowhere/kalvero.embed.coreclrwrap.so"), nullptr);
    EXPECT_EQ(platform.load_library(u""), nullptr);
}

// Whether dlopen ran inside a dl_iterate_phdr callback, where the loader's lock is held in the
// reverse order of a concurrent dlopen's: the two interposers below watch every call.
thread_local bool iterating = false;
thread_local bool opened_while_iterating = false;

TEST(SystemPlatform, TheLoadedLibrarySearchOpensNothingWhileIterating)
{
    Dl_info info;
    ASSERT_NE(dladdr(reinterpret_cast<void *>(&std::strlen), &info), 0);
    const char *slash = std::strrchr(info.dli_fname, '/');
    opened_while_iterating = false;
    ModuleHandle library = system_platform().find_loaded_library(from_system_text(slash + 1));
    ASSERT_NE(library, nullptr);
    system_platform().release_library(library);
    EXPECT_FALSE(opened_while_iterating);
}

} // namespace
} // namespace kalvero

extern "C" int dl_iterate_phdr(int (*callback)(dl_phdr_info *, std::size_t, void *), void *data)
{
    using Iterate = int (*)(int (*)(dl_phdr_info *, std::size_t, void *), void *);
    static const auto real = reinterpret_cast<Iterate>(dlsym(RTLD_NEXT, "dl_iterate_phdr"));
    kalvero::iterating = true;
    const int result = real(callback, data);
    kalvero::iterating = false;
    return result;
}

extern "C" void *dlopen(const char *file, int mode)
{
    using Open = void *(*)(const char *, int);
    static const auto real = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "dlopen"));
    kalvero::opened_while_iterating = kalvero::opened_while_iterating || kalvero::iterating;
    return real(file, mode);
}

namespace kalvero {
namespace {

} // namespace
} // namespace kalvero
