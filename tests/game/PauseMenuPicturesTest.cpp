// The help screen's pictures say what the controls do: a throw follows the
// player's facing or the target a full draw locks on to; the pointer steers nothing.

#include "PauseMenuPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

using namespace Vireo::AssetGenerator;

TEST(PauseMenuPictures, TheMouseCaptionSaysThrowsFollowTheFacingOrTheLockAndNotThePointer)
{
    std::string text;
    for (const std::string& line : PauseMenuMouseCaption())
        text += line + " ";
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    EXPECT_EQ(std::string::npos, text.find("pointer")) << text;
    EXPECT_EQ(std::string::npos, text.find("aim")) << text;
    EXPECT_NE(std::string::npos, text.find("where you face")) << text;
    EXPECT_NE(std::string::npos, text.find("locks on")) << text;
    EXPECT_NE(std::string::npos, text.find("dive")) << text;
}
