#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/file/file_util.h"
#include "base/util/string_util.h"
#include "common/scoped_temp_dir.h"
#include "setup/skin/skin_archive.h"
#include "ui/core/global_resources.h"
#include "ui/core/multi_language.h"
#include "ui/core/xml_markup.h"
#include "zip.h"

namespace setup {
namespace {

TEST(SkinArchiveTest, NormalizeZipPath) {
  const struct {
    const wchar_t* in;
    const wchar_t* out;
  } cases[] = {
      {L"res/form\\..\\public/edit/edit0.png", L"res/public/edit/edit0.png"},
      {L"res/\\licence.rtf", L"res/licence.rtf"},
      {L"./res//x", L"res/x"},
      {L"res/a/b/../../c.xml", L"res/c.xml"},
      {L"../res/x", L"res/x"},
      {L"res///form/./a", L"res/form/a"},
      {L"res/form\\setup_form.xml", L"res/form/setup_form.xml"},
      // A last "." or ".." segment goes like one that a '/' follows.
      {L"res/form/..", L"res/"},
      {L"res/form/.", L"res/form/"},
      {L"res/form\\..\\..", L""},
      {L"..", L""},
      {L".", L""},
      {L"res/..a/b..", L"res/..a/b.."},
      {L"", L""},
  };
  // Worked case: "res/form\..\public/edit/edit0.png" has its backslashes read as '/', and the ".."
  // drops "form", leaving "res/public/edit/edit0.png"; a ".." with nothing before it, as in
  // "../res/x", is simply dropped, and names that merely contain dots stay as they are.
  for (const auto& c : cases)
    EXPECT_EQ(NormalizeZipPath(c.in), c.out) << c.in;
}

// A small skin archive written with minizip into memory.
class SkinArchiveFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::wstring file = dir_.File(L"skin.zip");
    ASSERT_TRUE(velt::CreateDirectoryTree(dir_.path()));
    zipFile zip = zipOpen64(velt::UTF16ToUTF8(file).c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    Add(zip, "res/global.xml",
        "<Global><TextColor name=\"archived\" value=\"#ff102030\"/></Global>");
    Add(zip, "res/gdstrings.ini", "\xEF\xBB\xBF; comment\nSTRING_OK = \xE7\xA1\xAE \xE5\xAE\x9A\r\n");
    Add(zip, "res/public/checkbox/check_no.png", "not really a picture");
    Add(zip, "res/form/a.xml", "<Window size=\"10,10\"><Control/></Window>");
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
    // Keeping the bytes in bytes_ lets the damage test alter the archive and open it again.
    ASSERT_TRUE(velt::ReadWholeFile(file, bytes_));
    ASSERT_TRUE(OpenSkinArchive(bytes_.data(), bytes_.size()));
  }
  void TearDown() override { CloseSkinArchive(); }

  static void Add(zipFile zip, const char* name, const std::string& data) {
    zip_fileinfo info = {};
    ASSERT_EQ(zipOpenNewFileInZip(zip, name, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                  Z_DEFAULT_COMPRESSION),
              ZIP_OK);
    ASSERT_EQ(zipWriteInFileInZip(zip, data.data(), static_cast<unsigned>(data.size())), ZIP_OK);
    ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
  }

  test_util::ScopedTempDir dir_{L"tessaly_skin_"};
  std::string bytes_;
};

TEST_F(SkinArchiveFixture, ItemsAreFoundIgnoringCaseAndSeparators) {
  std::string item;
  ASSERT_TRUE(ReadZipItem(L"res/form\\..\\public/CheckBox/check_no.png", &item));
  EXPECT_EQ(item, "not really a picture");
  HGLOBAL block = GetZipData(L"RES\\FORM\\A.XML");
  ASSERT_NE(block, nullptr);
  // 40 is the exact length of the a.xml text, so the block holds the uncompressed item with no
  // extra terminator byte.
  EXPECT_EQ(::GlobalSize(block), 40u);
  ::GlobalFree(block);
  EXPECT_EQ(GetZipData(L"res/form/missing.xml"), nullptr);
  EXPECT_EQ(GetZipData(L""), nullptr);
  EXPECT_EQ(GetZipData(L"res/" + std::wstring(300, L'a')), nullptr) << "longer than any name";
  CloseSkinArchive();
  EXPECT_EQ(GetZipData(L"res/form/a.xml"), nullptr) << "no archive, no item";
}

TEST_F(SkinArchiveFixture, DamagedItemIsNotReturned) {
  const size_t at = bytes_.find("not really");
  if (at == std::string::npos) {
    // Deflated: damage the middle of the data instead, before the central directory.
    bytes_[bytes_.size() / 3] ^= 0x5a;
  } else {
    // XOR with 0x20 changes the case of the first letter, so the stored data no longer matches its
    // CRC.
    bytes_[at] ^= 0x20;
  }
  ASSERT_TRUE(OpenSkinArchive(bytes_.data(), bytes_.size()));
  int readable = 0;
  for (const wchar_t* name : {L"res/global.xml", L"res/gdstrings.ini",
                              L"res/public/checkbox/check_no.png", L"res/form/a.xml"}) {
    if (GetZipData(name) != nullptr)
      ++readable;
  }
  EXPECT_EQ(readable, 3) << "the CRC check drops exactly the damaged item";
}

TEST_F(SkinArchiveFixture, UiReadsGlobalSkinAndStringsFromTheArchive) {
  InstallSkinResourceHooks();
  // Startup is given "res/" after the hooks are installed, so global.xml and the string table come
  // from the archive items under res/.
  ui::GlobalResources::Startup(L"res/", ui::CreateControlCallback());
  EXPECT_EQ(ui::GlobalResources::GetColorString(L"archived"), L"#ff102030");
  EXPECT_EQ(ui::MutiLanSupport::GetInstance()->GetString(L"STRING_OK"), L"确 定");
  ui::XmlDocument doc;
  // Found as the archive item res/form/a.xml although the ui names it relative to the res/ root
  // given to Startup.
  EXPECT_TRUE(doc.LoadFromFile(L"form\\a.xml"));
  // An item the archive lacks is read from res\ under the current directory.
  ASSERT_TRUE(velt::CreateDirectoryTree(L"res\\form"));
  ASSERT_GT(velt::WriteWholeFile(L"res\\form\\disk.xml", std::string("<Window/>")), 0);
  EXPECT_TRUE(doc.LoadFromFile(L"form\\disk.xml"));
  // Empty hooks put the default resource reading back, so later tests do not read from this
  // archive.
  ui::GlobalResources::SetResourceHooks(ui::ResourceHooks());
}

}  // namespace
}  // namespace setup
