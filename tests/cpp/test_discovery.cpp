#include <gtest/gtest.h>

#include "host/discovery.hpp"
#include "host/utf16_text.hpp"
#include "tests/cpp/test_host_fake_platform.hpp"

namespace kalvero {
namespace {

using testing::FakePlatform;

constexpr std::u16string_view wrapper = u"kalvero.embed.coreclrwrap.so";

TEST(NetcoreFolderName, ReadsMajorAndMinorOrRefuses)
{
    struct Case {
        std::u16string_view name;
        bool matches;
        NetcoreVersion version;
    };
    const Case cases[] = {
        {u"netcore6.0", true, {6, 0}},
        {u"netcore10.12", true, {10, 12}},
        {u"netcore06.01", true, {6, 1}},
        {u"netcore2147483647.2147483647", true, {2147483647, 2147483647}},
        {u"NetCore6.0", false, {}},
        {u"netcore6", false, {}},
        {u"netcore6.0.1", false, {}},
        {u"netcore.6", false, {}},
        {u"netcore6.", false, {}},
        {u"netcore6.x", false, {}},
        {u"netcore-6.0", false, {}},
        {u"netcore+6.0", false, {}},
        {u"net6.0", false, {}},
        {u"netcore", false, {}},
        {u"netcore2147483648.0", false, {}},
        {u"netcore99999999999.0", false, {}},
        {u"netcore6.99999999999", false, {}},
    };
    for (const Case &c : cases) {
        NetcoreVersion version{-1, -1};
        EXPECT_EQ(parse_netcore_folder_name(c.name, version), c.matches) << to_utf8(c.name);
        if (c.matches)
            EXPECT_EQ(version, c.version);
        else
            EXPECT_EQ(version, (NetcoreVersion{-1, -1})) << "a refused name leaves the version alone";
    }
}

TEST(NetcoreVersion, OrdersNumerically)
{
    EXPECT_LT((NetcoreVersion{6, 0}), (NetcoreVersion{10, 0}));
    EXPECT_LT((NetcoreVersion{6, 9}), (NetcoreVersion{6, 10}));
    EXPECT_LT((NetcoreVersion{5, 99}), (NetcoreVersion{6, 0}));
}

// A root /r whose entries are listed in the order given; a trailing "+" marks a runtime folder
// that holds the wrapper, "/" a folder without it, and no mark a plain file.
FakePlatform runtime_root(std::initializer_list<std::u16string_view> entries)
{
    FakePlatform platform;
    platform.add_folder(u"/r");
    for (std::u16string_view entry : entries) {
        const char16_t mark = entry.back();
        const bool is_folder = mark == u'+' || mark == u'/';
        const std::u16string path = u"/r/" + std::u16string(is_folder ? entry.substr(0, entry.size() - 1) : entry);
        if (!is_folder) {
            platform.add_file(path);
            continue;
        }
        platform.add_folder(path);
        if (mark == u'+')
            platform.add_file(path + u"/" + std::u16string(wrapper));
    }
    return platform;
}

TEST(FindNetcoreDir, TakesTheHighestVersionThatHoldsTheFile)
{
    struct Case {
        const char *what;
        std::initializer_list<std::u16string_view> entries;
        std::u16string_view expected; // empty: none found
    };
    const Case cases[] = {
        {"a newer folder without the wrapper is passed over", {u"netcore7.0/", u"netcore6.0+"}, u"/r/netcore6.0"},
        {"numeric, not alphabetic order", {u"netcore6.0+", u"netcore10.0+", u"netcore9.5+"}, u"/r/netcore10.0"},
        {"minor numbers count", {u"netcore8.10+", u"netcore8.9+"}, u"/r/netcore8.10"},
        {"a file with a runtime folder's name is ignored", {u"netcore8.0", u"netcore7.0+"}, u"/r/netcore7.0"},
        {"other folders are ignored", {u"lumbra+", u"netcore6+", u"netcore5.0+"}, u"/r/netcore5.0"},
        {"no candidate holds the file", {u"netcore6.0/", u"netcore7.0/"}, u""},
        {"no candidates", {u"lib/", u"readme"}, u""},
    };
    for (const Case &c : cases) {
        FakePlatform platform = runtime_root(c.entries);
        std::u16string found = u"untouched";
        EXPECT_EQ(find_netcore_dir(platform, u"/r", wrapper, found), !c.expected.empty()) << c.what;
        EXPECT_EQ(found, c.expected.empty() ? u"untouched" : c.expected) << c.what;
    }
}

TEST(FindNetcoreDir, AMissingRootFindsNothing)
{
    FakePlatform platform;
    std::u16string found;
    EXPECT_FALSE(find_netcore_dir(platform, u"/nowhere", wrapper, found));
    EXPECT_TRUE(found.empty());
}

TEST(FindNetcoreDir, PassesOverACandidateWhoseFilePathDoesNotFit)
{
    FakePlatform platform = runtime_root({u"netcore6.0+", u"netcore10.0+"});
    // "/r/netcore10.0/<wrapper>" is one character longer than "/r/netcore6.0/<wrapper>".
    const std::size_t limit = (u"/r/netcore6.0/" + std::u16string(wrapper)).size() + 1;
    std::u16string found;
    EXPECT_TRUE(find_netcore_dir(platform, u"/r", wrapper, found, limit));
    EXPECT_EQ(found, u"/r/netcore6.0");
}

TEST(CollectAssemblyDirs, OthersInReverseListingOrderThenLumbra)
{
    FakePlatform platform;
    platform.add_folder(u"/a");
    for (const char16_t *name : {u"/a/A", u"/a/lumbra", u"/a/B", u"/a/Lumbra"})
        platform.add_folder(name);
    platform.add_file(u"/a/notes.txt");
    std::vector<std::u16string> dirs;
    collect_assembly_dirs(platform, u"/a", false, dirs);
    EXPECT_EQ(dirs, (std::vector<std::u16string>{u"/a/Lumbra", u"/a/B", u"/a/A", u"/a/lumbra"}));
}

TEST(CollectAssemblyDirs, LumbraListedFirstStillComesLast)
{
    FakePlatform platform;
    for (const char16_t *name : {u"/a/", u"/a/lumbra", u"/a/B"})
        platform.add_folder(name);
    std::vector<std::u16string> dirs;
    // A trailing separator on the root gives no doubled separator.
    collect_assembly_dirs(platform, u"/a/", false, dirs);
    EXPECT_EQ(dirs, (std::vector<std::u16string>{u"/a/B", u"/a/lumbra"}));
}

TEST(CollectAssemblyDirs, DebugModeTakesOnlyExistingDebugFolders)
{
    FakePlatform platform;
    for (const char16_t *name : {u"/a", u"/a/A", u"/a/A/debug", u"/a/B", u"/a/lumbra", u"/a/lumbra/debug"})
        platform.add_folder(name);
    platform.add_file(u"/a/B/debug"); // a file, not a folder
    std::vector<std::u16string> dirs;
    collect_assembly_dirs(platform, u"/a", true, dirs);
    EXPECT_EQ(dirs, (std::vector<std::u16string>{u"/a/A/debug", u"/a/lumbra/debug"}));
}

TEST(CollectAssemblyDirs, NothingFromAMissingOrEmptyRoot)
{
    FakePlatform platform;
    platform.add_folder(u"/empty");
    platform.add_file(u"/empty/file");
    for (const char16_t *root : {u"/empty", u"/missing"}) {
        std::vector<std::u16string> dirs;
        collect_assembly_dirs(platform, root, false, dirs);
        EXPECT_TRUE(dirs.empty());
    }
}

TEST(AppendPath, PutsOneSeparatorBetween)
{
    struct Case {
        std::u16string_view path, part, expected;
    };
    const Case cases[] = {
        {u"/dir", u"x.so", u"/dir/x.so"},
        {u"/dir/", u"x.so", u"/dir/x.so"},
        {u"", u"x.so", u"x.so"},
        {u"/dir", u"/x.so", u"/dir/x.so"},
        {u"/", u"x.so", u"/x.so"},
        {u"dir", u"sub/x.so", u"dir/sub/x.so"},
    };
    for (const Case &c : cases) {
        std::u16string path(c.path);
        EXPECT_TRUE(append_path(path, c.part));
        EXPECT_EQ(path, c.expected);
        EXPECT_EQ(combine_path(c.path, {c.part}), c.expected);
    }
    EXPECT_EQ(combine_path(u"/r", {u"netcore6.0", u"x.so"}), u"/r/netcore6.0/x.so");
}

TEST(AppendPath, AtTheBufferLimit)
{
    // A buffer of 10 holds 9 characters and the terminating null.
    struct Case {
        std::u16string_view path, part, expected;
        bool joined;
    };
    const Case cases[] = {
        {u"/abc", u"defg", u"/abc/defg", true},        // exactly 9
        {u"/abc/", u"defg", u"/abc/defg", true},       // the separator is not doubled
        {u"/abc", u"defgh", u"/abc", false},           // 10 does not fit: the path stays
        {u"/abcdefghijkl", u"x", u"/abcdefghi", false},  // cut to the buffer first
        {u"", u"longer-than-ten", u"longer-than-ten", true},
    };
    for (const Case &c : cases) {
        std::u16string path(c.path);
        EXPECT_EQ(append_path(path, c.part, 10), c.joined);
        EXPECT_EQ(path, c.expected);
    }
}

TEST(DirectoryPart, KeepsTheTrailingSeparator)
{
    struct Case {
        std::u16string_view path, expected;
    };
    const Case cases[] = {
        {u"/usr/bin/python3", u"/usr/bin/"},
        {u"/python3", u"/"},
        {u"/usr/bin/", u"/usr/"},
        {u"python3", u"python3"},
        {u"", u""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(get_directory_part(c.path), c.expected);
}

TEST(JoinStrings, OneSeparatorBetweenNeighbours)
{
    EXPECT_EQ(join_strings({}, u';'), u"");
    EXPECT_EQ(join_strings({u"/a"}, u';'), u"/a");
    EXPECT_EQ(join_strings({u"/a", u"", u"/c"}, u';'), u"/a;;/c");
}

TEST(ReadEnvironmentVariable, EmptyCountsAsAbsent)
{
    FakePlatform platform;
    platform.environment = {{u"SET", u"/x"}, {u"EMPTY", u""}};
    std::u16string value = u"stale";
    EXPECT_TRUE(read_environment_variable(platform, u"SET", value));
    EXPECT_EQ(value, u"/x");
    for (const char16_t *name : {u"EMPTY", u"UNSET"}) {
        value = u"stale";
        EXPECT_FALSE(read_environment_variable(platform, name, value));
        EXPECT_TRUE(value.empty());
    }
}

} // namespace
} // namespace kalvero
