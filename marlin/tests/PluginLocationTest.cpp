#include "host/PluginLocation.h"

#include <gtest/gtest.h>

namespace marlin::host {
namespace {

TEST(PluginBeside, TheFolderOfTheHostsOwnPath) {
    EXPECT_EQ(PluginBeside(L"C:\\Setup\\marlin-host.exe"), L"C:\\Setup\\Marlin.dll");
    EXPECT_EQ(PluginBeside(L"\\\\?\\C:\\a\\b\\marlin-host.exe"), L"\\\\?\\C:\\a\\b\\Marlin.dll");
    EXPECT_EQ(PluginBeside(L"Z:/srv/bench/marlin-host.exe"), L"Z:/srv/bench/Marlin.dll");
}

// A path without a folder (or none at all) gives no plug-in, never a bare name for the loader
// to search for.
TEST(PluginBeside, NoFolderNoPlugin) {
    EXPECT_EQ(PluginBeside(L""), std::nullopt);
    EXPECT_EQ(PluginBeside(L"marlin-host.exe"), std::nullopt);
}

}  // namespace
}  // namespace marlin::host
