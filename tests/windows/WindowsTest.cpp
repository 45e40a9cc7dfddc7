#include "Windows/Windows.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{
struct IFirst : IUnknown
{
};
struct ISecond : IUnknown
{
};
}
// Gives __uuidof an id for the interface. It stands at global scope, outside the unnamed namespace
// that holds the two structs.
VIREO_INTERFACE_ID(IFirst);
VIREO_INTERFACE_ID(ISecond);

TEST(WindowsResult, FailedAndSucceededFollowTheSignBit)
{
    struct Case
    {
        HRESULT hr;
        bool failed;
    };
    // S_FALSE is a non-zero success code, so a test against zero would get it wrong; -1 has the
    // sign bit set without being a named code.
    const Case cases[] = {{S_OK, false}, {S_FALSE, false}, {E_FAIL, true}, {E_INVALIDARG, true},
                          {E_OUTOFMEMORY, true}, {E_NOINTERFACE, true}, {E_NOTIMPL, true}, {-1, true}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(FAILED(c.hr), c.failed) << c.hr;
        EXPECT_EQ(SUCCEEDED(c.hr), !c.failed) << c.hr;
    }
}

TEST(WindowsTypes, KeepTheirWindowsWidths)
{
    // On 64-bit Linux a plain long has 8 bytes, so LONG, ULONG and DWORD must be built on a 32-bit
    // type for structures such as RECT to keep their layout.
    static_assert(sizeof(LONG) == 4 && sizeof(ULONG) == 4 && sizeof(DWORD) == 4);
    static_assert(sizeof(BOOL) == 4 && sizeof(UINT) == 4 && sizeof(HRESULT) == 4);
    static_assert(sizeof(RECT) == 16);
    static_assert(sizeof(GUID) == 16);
}

TEST(WindowsInterfaceId, IsStableAndDistinctPerInterface)
{
    constexpr IID first = __uuidof(IFirst);
    static_assert(first == Vireo::Windows::MakeInterfaceId("IFirst"));
    EXPECT_FALSE(__uuidof(IFirst) == __uuidof(ISecond));
    EXPECT_FALSE(__uuidof(IFirst) == __uuidof(IUnknown));
}

class MessageBoxLog : public ::testing::Test
{
protected:
    void SetUp() override { Vireo::Windows::ClearMessageBoxLog(); }
};

TEST_F(MessageBoxLog, RecordsCaptionTextAndPrintsOneLine)
{
    testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxA(nullptr, "Check shader-error.txt\nfor message.", "shader.hlsl", MB_OK), IDOK);
    const std::string printed = testing::internal::GetCapturedStderr();
    // The newline inside the text becomes a space in the printed line, while the log entry below
    // keeps it.
    EXPECT_EQ(printed, "shader.hlsl: Check shader-error.txt for message.\n");

    const auto log = Vireo::Windows::GetMessageBoxLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].caption, "shader.hlsl");
    EXPECT_EQ(log[0].text, "Check shader-error.txt\nfor message.");
}

TEST_F(MessageBoxLog, NullTextsAreEmptyAndTheLogKeepsTheNewest)
{
    testing::internal::CaptureStderr();
    MessageBoxA(nullptr, nullptr, nullptr, MB_OK);
    for (int i = 0; i < 100; ++i)
        MessageBoxA(nullptr, std::to_string(i).c_str(), "Error", MB_ICONERROR);
    testing::internal::GetCapturedStderr();

    const auto log = Vireo::Windows::GetMessageBoxLog();
    ASSERT_EQ(log.size(), 64u);
    // There are 101 calls and 64 entries are kept, so the oldest 37 go: the null one and "0" to
    // "35". That leaves "36" at the front.
    EXPECT_EQ(log.front().text, "36");
    EXPECT_EQ(log.back().text, "99");
    EXPECT_EQ(log.back().type, MB_ICONERROR);
}

TEST_F(MessageBoxLog, ConcurrentCallersAllGetRecorded)
{
    testing::internal::CaptureStderr();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 10; ++i)
                MessageBoxA(nullptr, "text", "caption", MB_OK);
        });
    // The threads are joined before the capture ends and the log is read. Their 4 * 10 = 40
    // entries stay below the 64 the log keeps, so a missing entry cannot be put down to the limit.
    for (auto& t : threads)
        t.join();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(Vireo::Windows::GetMessageBoxLog().size(), 40u);
}
