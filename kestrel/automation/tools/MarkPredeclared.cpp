// Gives one coclass of a compiled type library a predeclared instance (TYPEFLAG_FPREDECLID).
// widl has no attribute for that flag, so the build runs this program on widl's output before
// the library is embedded or used. It changes nothing but that one flag, and it refuses (exit
// status 1, no output written) unless the input reads as a whole type library in which exactly
// one type info has the given name and that type info is a coclass.
//
// Usage: MarkPredeclared <input.tlb> <output.tlb> <coclass name>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "TypeLibraryImage.h"

namespace {

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot be read");
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Written beside the output and renamed over it, so that a failed write never leaves a
// half-written library that a later build step would take as up to date.
void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::path partial = path;
    partial += ".partial";
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    std::error_code renamed;
    if (out) {
        std::filesystem::rename(partial, path, renamed);
    }
    if (!out || renamed) {
        std::error_code ignored;
        std::filesystem::remove(partial, ignored);
        throw std::runtime_error("cannot be written");
    }
}

void MarkPredeclared(typelib::TypeLibraryImage& library, std::string_view coclass) {
    std::vector<typelib::TypeInfoRecord> matches;
    for (auto& record : library.TypeInfos()) {
        if (record.name == coclass) {
            matches.push_back(std::move(record));
        }
    }
    std::string name = "\"" + std::string(coclass) + "\"";
    if (matches.size() != 1) {
        throw typelib::FormatError("expected exactly one type info named " + name + ", found " +
                                   std::to_string(matches.size()));
    }
    if (matches.front().kind != typelib::kTypeKindCoclass) {
        throw typelib::FormatError(name + " is not a coclass (type kind " +
                                   std::to_string(matches.front().kind) + ")");
    }
    library.SetTypeFlags(matches.front(),
                         library.TypeFlags(matches.front()) | typelib::kTypeFlagPredeclared);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: MarkPredeclared <input.tlb> <output.tlb> <coclass name>\n");
        return 2;
    }
    std::filesystem::path input = argv[1];
    std::filesystem::path output = argv[2];
    try {
        typelib::TypeLibraryImage library(ReadFile(input));
        MarkPredeclared(library, argv[3]);
        try {
            WriteFile(output, library.Bytes());
        } catch (const std::exception& error) {
            std::fprintf(stderr, "MarkPredeclared: %s: %s\n", output.string().c_str(),
                         error.what());
            return 1;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "MarkPredeclared: %s: %s\n", input.string().c_str(), error.what());
        return 1;
    }
    return 0;
}
