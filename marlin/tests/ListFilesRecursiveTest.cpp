#include "core/ListFilesRecursive.h"

#include <algorithm>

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
