// What playback passes and in which order: loop regions with markers on their
// edges, two voices in one pass, playlists that loop, and takes chosen at random.
#include "AudioTestSupport.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
const char* k_Bank = R"({
  "Sounds": [
    { "Name": "Region", "Duration": 1.0, "Loop": { "Start": 0.2, "End": 0.6, "Count": 3 },
      "Markers": [ { "Time": 0.2, "Label": "Start" }, { "Time": 0.4, "Label": "Mid" },
                   { "Time": 0.6, "Label": "End" }, { "Time": 0.8, "Label": "After" } ] },
    { "Name": "Forever", "Duration": 1.0, "Loop": { "Start": 0.2, "End": 0.6 },
      "Markers": [ { "Time": 0.4, "Label": "Mid" }, { "Time": 0.6, "Label": "End" } ] },
    { "Name": "Slow", "Duration": 0.25, "Markers": [ { "Time": 0.1, "Label": "SlowMark" } ] },
    { "Name": "Quick", "Duration": 0.15, "Markers": [ { "Time": 0.05, "Label": "QuickMark" } ] },
    { "Name": "Pad", "Duration": 0.5 }
  ],
  "Playlists": [
    { "Name": "Round", "Items": [ "Slow", "Pad" ], "Loop": true },
    { "Name": "Once", "Items": [ "Slow", "Pad" ] },
    { "Name": "Takes", "Items": [ "Slow", "Quick", "Pad" ], "Random": true }
  ],
  "Events": [
    { "Id": 1, "Actions": [ { "Type": "Play", "Target": "Region" } ] },
    { "Id": 2, "Actions": [ { "Type": "Play", "Target": "Forever" } ] },
    { "Id": 3, "Actions": [ { "Type": "Play", "Target": "Slow" } ] },
    { "Id": 4, "Actions": [ { "Type": "Play", "Target": "Quick" } ] },
    { "Id": 5, "Actions": [ { "Type": "Play", "Target": "Round" } ] },
    { "Id": 6, "Actions": [ { "Type": "Play", "Target": "Once" } ] },
    { "Id": 7, "Actions": [ { "Type": "Play", "Target": "Takes" } ] }
  ]
})";

constexpr uint32_t k_Object = 3;
constexpr uint32_t k_Kinds = act_EndOfEvent | act_EndOfPlaylistItem | act_Marker;

struct Expected
{
    unsigned long kind;
    double time;
    const char* label;
};

void ExpectTimeline(const std::vector<Received>& received, const std::vector<Expected>& expected)
{
    ASSERT_EQ(received.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(received[i].Kind, expected[i].kind);
        EXPECT_NEAR(received[i].Time, expected[i].time, 1e-9);
        EXPECT_EQ(received[i].Label, expected[i].label);
    }
}

class AudioTimeline : public AudioSession
{
protected:
    void SetUp() override
    {
        folder.Write("timeline.json", k_Bank);
        Start();
        Audio::RegisterGameObject(k_Object);
        Frame();
    }
    Recorder recorder;
};
}

// Three passes through [0.2, 0.6): the region's markers once a pass; the marker
// exactly at its end belongs after it and is passed once, on the way out.
TEST_F(AudioTimeline, AMarkerAtTheLoopEndIsPassedOnlyOnTheWayOut)
{
    Post(1, k_Object, k_Kinds, recorder);
    // Cut into passes that end on no marker.
    for (int i = 0; i < 30; ++i)
        Frame(0.065);
    ExpectTimeline(recorder.All(), {
                                       {act_Marker, 0.2, "Start"},
                                       {act_Marker, 0.4, "Mid"},
                                       {act_Marker, 0.6, "Start"},
                                       {act_Marker, 0.8, "Mid"},
                                       {act_Marker, 1.0, "Start"},
                                       {act_Marker, 1.2, "Mid"},
                                       {act_Marker, 1.4, "End"},
                                       {act_Marker, 1.6, "After"},
                                       {act_EndOfEvent, 1.8, ""},
                                   });
}

TEST_F(AudioTimeline, ARegionLoopingForEverNeverPassesItsEnd)
{
    Post(2, k_Object, k_Kinds, recorder);
    Frame(0.3);
    // Then one step of several loop lengths: 0.4, then every 0.4 s from 0.6 on.
    clock.Advance(2.0);
    std::vector<Expected> expected;
    for (const double time : {0.4, 0.8, 1.2, 1.6, 2.0})
        expected.push_back({act_Marker, time, "Mid"});
    ExpectTimeline(recorder.All(), expected);
}

TEST_F(AudioTimeline, NotificationsOfTwoVoicesArriveInTimeOrder)
{
    // Posted in that order in one frame, the later-ending sound first.
    Post(3, k_Object, k_Kinds, recorder);
    Post(4, k_Object, k_Kinds, recorder);
    Frame(1.0);
    ExpectTimeline(recorder.All(), {
                                       {act_Marker, 0.05, "QuickMark"},
                                       {act_Marker, 0.1, "SlowMark"},
                                       {act_EndOfEvent, 0.15, ""},
                                       {act_EndOfEvent, 0.25, ""},
                                   });
    const std::vector<Received> received = recorder.All();
    EXPECT_EQ(received[0].EventId, 4u);
    EXPECT_EQ(received[2].EventId, 4u);
    EXPECT_EQ(received[3].EventId, 3u);
}

TEST_F(AudioTimeline, ALoopingPlaylistStartsOverAfterItsLastItem)
{
    Post(5, k_Object, k_Kinds, recorder);
    Frame(2.0);
    // Rounds of 0.75 s: the slow sound, then the pad, again and again, and no end.
    ExpectTimeline(recorder.All(), {
                                       {act_Marker, 0.1, "SlowMark"},
                                       {act_EndOfPlaylistItem, 0.25, ""},
                                       {act_EndOfPlaylistItem, 0.75, ""},
                                       {act_Marker, 0.85, "SlowMark"},
                                       {act_EndOfPlaylistItem, 1.0, ""},
                                       {act_EndOfPlaylistItem, 1.5, ""},
                                       {act_Marker, 1.6, "SlowMark"},
                                       {act_EndOfPlaylistItem, 1.75, ""},
                                   });

    Recorder once;
    Post(6, k_Object, k_Kinds, once);
    Frame(2.0);
    ExpectTimeline(once.All(), {
                                   {act_Marker, 2.1, "SlowMark"},
                                   {act_EndOfPlaylistItem, 2.25, ""},
                                   {act_EndOfPlaylistItem, 2.75, ""},
                                   {act_EndOfEvent, 2.75, ""},
                               });
}

// Each post of a playlist of takes plays one of them whole and ends with it; over
// many posts every take is heard, and none takes most of the posts.
TEST_F(AudioTimeline, APlaylistOfTakesPlaysOneTakeChosenAtRandomEachTime)
{
    constexpr int k_Posts = 60;
    int slow = 0, quick = 0, pad = 0;
    for (int i = 0; i < k_Posts; ++i)
    {
        SCOPED_TRACE(i);
        Recorder takes;
        Post(7, k_Object, k_Kinds, takes);
        Frame(1.0);
        const std::vector<Received> received = takes.All();
        ASSERT_FALSE(received.empty());
        ASSERT_EQ(received.back().Kind, act_EndOfEvent);
        const double start = 1.0 * i;
        const double length = received.back().Time - start;
        // One item, then the end: a marker for the slow take, nothing for the others.
        if (std::abs(length - 0.25) < 1e-6)
        {
            ++slow;
            ExpectTimeline(received, {{act_Marker, start + 0.1, "SlowMark"},
                                      {act_EndOfPlaylistItem, start + 0.25, ""},
                                      {act_EndOfEvent, start + 0.25, ""}});
        }
        else if (std::abs(length - 0.15) < 1e-6)
        {
            ++quick;
            ExpectTimeline(received, {{act_Marker, start + 0.05, "QuickMark"},
                                      {act_EndOfPlaylistItem, start + 0.15, ""},
                                      {act_EndOfEvent, start + 0.15, ""}});
        }
        else
        {
            ++pad;
            ExpectTimeline(received, {{act_EndOfPlaylistItem, start + 0.5, ""}, {act_EndOfEvent, start + 0.5, ""}});
        }
    }
    for (int count : {slow, quick, pad})
    {
        EXPECT_GE(count, 5);
        EXPECT_LE(count, k_Posts / 2);
    }
}
