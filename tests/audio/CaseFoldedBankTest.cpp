#include "Audio/SoundBank.h"
#include "Util/FileSystem.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

namespace
{
// The root the case-fold applies below, put back after the test.
class FoldRoot
{
public:
  explicit FoldRoot(const std::string& root) : i_Previous(Vireo::FileSystem::GetCaseFoldRoot())
  {
    Vireo::FileSystem::SetCaseFoldRoot(root);
  }
  ~FoldRoot() { Vireo::FileSystem::SetCaseFoldRoot(i_Previous); }

private:
  std::string i_Previous;
};

// A bank named in another case, and naming its MIDI file in another case, loads
// below the resource root; outside it names must match exactly.
TEST(CaseFoldedBank, ABankAndItsFilesAreFoundWhateverTheCaseBelowTheRoot)
{
  TempFolder folder;
  const std::vector<uint8_t> midi{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96,
                                  'M', 'T', 'r', 'k', 0, 0, 0, 4, 0, 0xFF, 0x2F, 0};
  folder.Write("Theme.mid", std::string(midi.begin(), midi.end()));
  folder.Write("Game.json", R"({ "Music": [ { "Name": "Theme", "Midi": "THEME.MID" } ] })");

  std::string error;
  {
    const FoldRoot root("");
    EXPECT_FALSE(SoundBank::Load(folder.Path + "game.JSON", error));
  }
  const FoldRoot root(folder.Path);
  error.clear();
  auto bank = SoundBank::Load(folder.Path + "game.JSON", error);
  ASSERT_TRUE(bank) << error;
  EXPECT_EQ(bank->Timelines.size(), 1u);
  EXPECT_FALSE(SoundBank::Load(folder.Path + "missing.json", error));
}
}
