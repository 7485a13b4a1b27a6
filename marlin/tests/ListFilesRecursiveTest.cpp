#include "core/ListFilesRecursive.h"

#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "FakePlatform.h"

namespace marlin {
namespace {

using testing::FakePlatform;

std::vector<std::u16string> Sorted(std::vector<std::u16string> paths) {
    std::sort(paths.begin(), paths.end());
    return paths;
}

TEST(ListFilesRecursive, EmptyDirectoryGivesAnEmptyList) {
    FakePlatform platform;
    platform.AddDirectory(u"C:\\app", {});
    const auto files = ListFilesRecursive(platform, u"C:\\app", u"*");
    ASSERT_TRUE(files);
    EXPECT_TRUE(files->empty());
    EXPECT_EQ(platform.patternsAsked, std::vector<std::u16string>{u"C:\\app\\*"});
    EXPECT_EQ(platform.listingsOpen, 0);
}

TEST(ListFilesRecursive, ListsNestedAndHiddenFilesButNoDirectories) {
    FakePlatform platform;
    platform.AddDirectory(u"C:\\app", {u"a.exe"}, {u"bin", u"data"});
    platform.AddDirectory(u"C:\\app\\bin", {u"b.dll"}, {u"empty"});
    platform.AddDirectory(u"C:\\app\\bin\\empty", {});
    platform.AddDirectory(u"C:\\app\\data", {});
    platform.directories[u"C:\\app\\data"].entries.push_back({u"desktop.ini", 0x2 | 0x4});
    const auto files = ListFilesRecursive(platform, u"C:\\app", u"*");
    ASSERT_TRUE(files);
    EXPECT_EQ(Sorted(*files),
              (std::vector<std::u16string>{u"C:\\app\\a.exe", u"C:\\app\\bin\\b.dll",
                                           u"C:\\app\\data\\desktop.ini"}));
    EXPECT_EQ(platform.listingsOpen, 0);
}

TEST(ListFilesRecursive, WalksTheLastListedSubdirectoryFirst) {
    FakePlatform platform;
    platform.AddDirectory(u"C:\\app", {}, {u"first", u"second"});
    platform.AddDirectory(u"C:\\app\\first", {});
    platform.AddDirectory(u"C:\\app\\second", {});
    ASSERT_TRUE(ListFilesRecursive(platform, u"C:\\app", u"*"));
    EXPECT_EQ(
        platform.patternsAsked,
        (std::vector<std::u16string>{u"C:\\app\\*", u"C:\\app\\second\\*", u"C:\\app\\first\\*"}));
}

TEST(ListFilesRecursive, TrailingBackslashIsDoubledNotRemoved) {
    FakePlatform platform;
    platform.AddDirectory(u"C:\\app\\", {u"a.txt"});
    const auto files = ListFilesRecursive(platform, u"C:\\app\\", u"*");
    ASSERT_TRUE(files);
    EXPECT_EQ(platform.patternsAsked, std::vector<std::u16string>{u"C:\\app\\\\*"});
    EXPECT_EQ(*files, std::vector<std::u16string>{u"C:\\app\\\\a.txt"});
}

TEST(ListFilesRecursive, FailsForAMissingRootOrAFile) {
    FakePlatform platform;
    platform.AddDirectory(u"C:\\app", {u"a.txt"});
    EXPECT_FALSE(ListFilesRecursive(platform, u"C:\\missing", u"*"));
    EXPECT_FALSE(ListFilesRecursive(platform, u"C:\\app\\a.txt", u"*"));
    EXPECT_FALSE(ListFilesRecursive(platform, u"C:\\app\\*.txt", u"*"));
}

TEST(ListFilesRecursive, OneUnreadableSubdirectoryFailsTheWholeWalk) {
    FakePlatform platform;
    platform.AddDirectory(u"C:\\app", {u"a.txt"}, {u"locked", u"open"});
    platform.AddDirectory(u"C:\\app\\open", {u"b.txt"});
    EXPECT_FALSE(ListFilesRecursive(platform, u"C:\\app", u"*"));
    EXPECT_EQ(platform.listingsOpen, 0);
}

TEST(ListFilesRecursive, ListingThatEndsWithAnErrorFailsAndIsClosed) {
    FakePlatform platform;
    platform.AddDirectory(u"C:\\app", {u"a.txt"});
    platform.directories[u"C:\\app"].errorAtEnd = 5;  // ERROR_ACCESS_DENIED
    EXPECT_FALSE(ListFilesRecursive(platform, u"C:\\app", u"*"));
    EXPECT_EQ(platform.listingsOpen, 0);
}

TEST(ListFilesRecursive, EmptyRootTextNamesNoDirectory) {
    FakePlatform platform;
    platform.AddDirectory(u"", {u"a.txt"});
    EXPECT_FALSE(ListFilesRecursive(platform, u"", u"*"));
    EXPECT_TRUE(platform.patternsAsked.empty());
}

TEST(ListFilesRecursive, TreeWithoutLinksReadsNoIdentity) {
    FakePlatform platform;
    platform.AddDirectory(u"C:\\app", {u"a.txt"}, {u"bin", u"data"});
    platform.AddDirectory(u"C:\\app\\bin", {u"b.dll"});
    platform.AddDirectory(u"C:\\app\\data", {u"c.dat"});
    const auto files = ListFilesRecursive(platform, u"C:\\app", u"*");
    ASSERT_TRUE(files);
    EXPECT_EQ(files->size(), 3u);
    EXPECT_EQ(platform.identitiesAsked, 0);
}

struct LinkCase {
    const char* what;
    const char16_t* parent;  // where the link sits
    const char16_t* target;
};

class ListFilesThroughLinks : public ::testing::TestWithParam<LinkCase> {};

// C:\top\app is the root: app holds a.txt and the folders early (walked last) and late
// (walked first), each with one file; C:\top, outside the root, holds t.txt.
TEST_P(ListFilesThroughLinks, EveryDirectoryIsListedOnce) {
    FakePlatform platform;
    platform.AddDirectory(u"C:\\top", {u"t.txt"}, {u"app"});
    platform.AddDirectory(u"C:\\top\\app", {u"a.txt"}, {u"early", u"late"});
    platform.AddDirectory(u"C:\\top\\app\\early", {u"e.txt"});
    platform.AddDirectory(u"C:\\top\\app\\late", {u"l.txt"});
    platform.AddLink(GetParam().parent, u"link", GetParam().target);
    const auto files = ListFilesRecursive(platform, u"C:\\top\\app", u"*");
    ASSERT_TRUE(files);
    const bool outside = std::u16string(GetParam().target) == u"C:\\top";
    EXPECT_EQ(files->size(), outside ? 4u : 3u) << GetParam().what;
    const std::set<std::u16string> listed(platform.patternsAsked.begin(),
                                          platform.patternsAsked.end());
    EXPECT_EQ(listed.size(), platform.patternsAsked.size()) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Links, ListFilesThroughLinks,
    ::testing::Values(
        LinkCase{"to the root", u"C:\\top\\app\\late", u"C:\\top\\app"},
        LinkCase{"to itself", u"C:\\top\\app\\early", u"C:\\top\\app\\early"},
        LinkCase{"to a folder walked before it", u"C:\\top\\app\\early", u"C:\\top\\app\\late"},
        LinkCase{"to a folder walked after it", u"C:\\top\\app\\late", u"C:\\top\\app\\early"},
        LinkCase{"to the root's parent", u"C:\\top\\app\\late", u"C:\\top"}));

TEST(ListFilesRecursive, LinkCycleEndsAndListsEachDirectoryOnce) {
    FakePlatform platform;
    platform.AddDirectory(u"C:\\app", {u"a.txt"}, {u"sub"});
    platform.AddDirectory(u"C:\\app\\sub", {u"b.txt"});
    platform.AddLink(u"C:\\app\\sub", u"up", u"C:\\app");
    platform.AddLink(u"C:\\app", u"again", u"C:\\app\\sub");
    const auto files = ListFilesRecursive(platform, u"C:\\app", u"*");
    ASSERT_TRUE(files);
    EXPECT_EQ(files->size(), 2u);
    EXPECT_EQ(platform.patternsAsked.size(), 2u);
}

TEST(ListFilesRecursive, DirectoryWithoutIdentityIsStillListed) {
    FakePlatform platform;
    platform.AddDirectory(u"C:\\app", {u"a.txt"}, {u"share"});
    platform.AddDirectory(u"C:\\app\\share", {u"b.txt"});
    platform.directories[u"C:\\app\\share"].identity.reset();
    const auto files = ListFilesRecursive(platform, u"C:\\app", u"*");
    ASSERT_TRUE(files);
    EXPECT_EQ(files->size(), 2u);
}

}  // namespace
}  // namespace marlin
