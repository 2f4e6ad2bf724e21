// File specifications made from references and resolved back, and icons registered from an
// icon file named by one.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/controls.h"
#include "platform/files.h"
#include "platform/testing/controls_testing.h"

namespace {

class FileSpecsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folders.
    fFolder = std::filesystem::temp_directory_path() / ("folder_numbers_" + std::to_string(getpid()));
    std::filesystem::create_directories(fFolder);
    // One byte is enough: the tests need the file to exist and don't depend on icon data in it.
    std::ofstream(fFolder / "Icons.rsrc") << "x";
  }
  void TearDown() override { std::filesystem::remove_all(fFolder); }

  // A path that does not resolve fails the test without stopping it, so the caller still goes on
  // with the returned reference.
  FSRef RefOf(const std::string& name) {
    FSRef ref{};
    EXPECT_EQ(
        FSPathMakeRef(reinterpret_cast<const UInt8*>((fFolder / name).c_str()), &ref, nullptr),
        noErr);
    return ref;
  }

  std::filesystem::path fFolder;
};

TEST_F(FileSpecsTest, ASpecificationNamesTheFileItWasMadeFrom) {
  const FSRef file = RefOf("Icons.rsrc");
  FSSpec spec{};
  FSRef parent{};
  ASSERT_EQ(FSGetCatalogInfo(&file, kFSCatInfoNone, nullptr, nullptr, &spec, &parent), noErr);
  // The name is a Pascal string: byte 0 holds the length, 10 here, and the characters follow from
  // byte 1. Building the string from pointer and length avoids relying on a terminator.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(spec.name + 1), spec.name[0]), "Icons.rsrc");
  // References hold resolved paths, and the temporary directory may itself be reached through a
  // link, so the folder has to be resolved before comparing.
  EXPECT_STREQ(parent.path, std::filesystem::canonical(fFolder).c_str());
  FSRef back{};
  ASSERT_EQ(FSpMakeFSRef(&spec, &back), noErr);
  EXPECT_STREQ(back.path, file.path);

  FSSpec again{};
  // Asking again for the same file has to give the same folder number; otherwise two
  // specifications of one file would not compare equal.
  FSGetCatalogInfo(&file, kFSCatInfoNone, nullptr, nullptr, &again, nullptr);
  EXPECT_EQ(again.parID, spec.parID);
}

TEST_F(FileSpecsTest, BadSpecificationsAndLongNamesAreRefused) {
  // No call has handed out this folder number, so there is no folder to resolve it to, however
  // well formed the name is.
  FSSpec unknown{-1, 999999, {3, 'a', 'b', 'c'}};
  FSRef ref{};
  EXPECT_EQ(FSpMakeFSRef(&unknown, &ref), fnfErr);
  EXPECT_EQ(FSpMakeFSRef(nullptr, &ref), paramErr);
  // A specification has room for 63 name bytes, so 64 is the shortest name that does not fit. The
  // file is really created, which leaves the length as the only reason for the refusal.
  const std::string longName(64, 'n');
  std::ofstream(fFolder / longName) << "x";
  const FSRef file = RefOf(longName);
  FSSpec spec{};
  EXPECT_EQ(FSGetCatalogInfo(&file, kFSCatInfoNone, nullptr, nullptr, &spec, nullptr), bdNamErr);
  EXPECT_EQ(FSGetCatalogInfo(nullptr, kFSCatInfoNone, nullptr, nullptr, &spec, nullptr), paramErr);
}

TEST_F(FileSpecsTest, IconsRegisterOnlyFromAnExistingFile) {
  const FSRef file = RefOf("Icons.rsrc");
  FSSpec spec{};
  ASSERT_EQ(FSGetCatalogInfo(&file, kFSCatInfoNone, nullptr, nullptr, &spec, nullptr), noErr);
  IconRef icon = nullptr;
  ASSERT_EQ(RegisterIconRefFromResource(FourCC("VLTO"), FourCC("XMPL"), &spec, 103, &icon), noErr);
  EXPECT_EQ(velto::platform::testing::IconType(icon), FourCC("XMPL"));
  ReleaseIconRef(icon);
  // The specification itself is unchanged. Only the file goes, so the second registration fails
  // because the disk is consulted at that moment, and the output stays null.
  std::filesystem::remove(fFolder / "Icons.rsrc");
  IconRef none = nullptr;
  EXPECT_EQ(RegisterIconRefFromResource(FourCC("VLTO"), FourCC("XMPL"), &spec, 103, &none), fnfErr);
  EXPECT_EQ(none, nullptr);
}

}  // namespace
