// Enemy-wave compositions as data: the editor functions and their cursor, the
// clamped cells, the counts a track is judged by, what files keep and what
// copies keep.

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "Core/Core_FileAttr.h"
#include "Core/Core_HandleAttr.h"
#include "Editor/WidgetAttributes.h"
#include "Game/C_EnemyWaveComposition.h"
#include "Reflection/Arguments.h"
#include "Reflection/MemberFunction.h"
#include "Reflection/MemberProperty.h"
#include "Reflection/RefVariant.h"
#include "Reflection/Reflection.h"
#include "Reflection/Serialization.h"
#include "Reflection/ValVariant.h"
#include "VocabularyFixture.h"

namespace Vireo::Test
{
namespace
{
class EnemyWaveRecordsTest : public VocabularyFixture
{
};

// Tracks as [beats], beats as (instances), an instance as Name@x,y with its
// flags and yaw when they differ from an editor-made one; then the cursor.
std::string Shape(const CEnemyWaveComposition& composition)
{
    // Gives a whole composition as one string, so a failed comparison shows both structures at
    // once. Two turrets in the second of two beats read "[()(Turret@5,6 Turret@5,6 )x1] cursor
    // 0/1".
    std::ostringstream out;
    for (const EnemyWaveTrack& track : composition.Tracks)
    {
        out << "[";
        for (const EnemyWaveBeat& beat : track.Beats)
        {
            out << "(";
            for (const EnemySpawnInstance& instance : beat.SpawnInstances)
            {
                out << instance.Archetype << "@" << instance.GridX << "," << instance.GridY;
                // The mark says only that something differs, not what, so tests that care about
                // the yaw or the flags check those fields separately.
                if (!instance.FacePlayer || instance.FaceCenter || instance.Rotation != 0.0f)
                    out << "!";
                out << " ";
            }
            out << ")";
        }
        out << "x" << track.LoopAmount << "]";
    }
    // This is the editing cursor; the playing position in CurrentTrack and in each track is not
    // part of the string.
    out << " cursor " << composition.EditTrack << "/" << composition.EditBeat;
    return out.str();
}

// Calls a registered editor function by name: T, B, then S/E/U (spider bot,
// sentry, turret) with their two cell arguments.
struct EditorCall
{
    // The name under which the function is registered. The cells default to 0 so that calls
    // without arguments can be listed by name alone.
    const char* Function;
    int X = 0;
    int Y = 0;
};

// Goes through reflection, as opposed to calling the method directly, so a wrong registration
// fails here too. The fatal check leaves only this helper; the test itself goes on with its next
// call.
void Call(CEnemyWaveComposition& composition, const EditorCall& call)
{
    const Handle<MemberFunction> function = KindOf<CEnemyWaveComposition>()->GetMemberFunction(call.Function);
    ASSERT_TRUE(function.IsValid()) << call.Function;
    Arguments arguments;
    // Local variables that live until Invoke has returned, since the argument list refers to them
    // and does not own the numbers.
    int x = call.X, y = call.Y;
    // Tested for exactly two, not for "not empty": a function without parameters may be listed
    // with a single void argument.
    if (function->GetArgumentTypes().size() == 2)
    {
        arguments.Add(RefVariant(x));
        arguments.Add(RefVariant(y));
    }
    function->Invoke(arguments, RefVariant(composition));
}

// A sequence of editor calls on a fresh composition and the Shape it must leave.
struct EditingCase
{
    const char* Name;
    std::vector<EditorCall> Calls;
    const char* Expected;
};

// Found by gtest through the type's namespace; without it a failing case would be printed as raw
// bytes.
void PrintTo(const EditingCase& c, std::ostream* os) { *os << c.Name; }

// GetParam is only available to tests of a class with this interface, so the table-driven test has
// its own fixture beside the plain one.
class EnemyWaveEditingTest : public VocabularyFixture, public ::testing::WithParamInterface<EditingCase>
{
};

TEST_P(EnemyWaveEditingTest, TheEditorFunctionsWorkOnTheirCursor)
{
    // Each case starts from the initial cursor -1/-1, so its list of calls is the complete
    // history.
    CEnemyWaveComposition composition;
    for (const EditorCall& call : GetParam().Calls)
        Call(composition, call);
    EXPECT_EQ(GetParam().Expected, Shape(composition));
}

// A call with nothing under the cursor is silently ignored: a second AddTrack moves the cursor to
// 1/-1, and AddSentry then leaves both tracks as they were. The cell 30,-4 ends as 23,0. The case
// names become test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cursor, EnemyWaveEditingTest,
    ::testing::Values(
        EditingCase{"NothingYet", {}, " cursor -1/-1"},
        EditingCase{"BeatWithoutTrack", {{"AddBeat"}}, " cursor -1/-1"},
        EditingCase{"SpiderBotWithoutBeat", {{"AddTrack"}, {"AddSpiderBot", 3, 3}}, "[x1] cursor 0/-1"},
        EditingCase{"ClampedSpiderBot", {{"AddTrack"}, {"AddBeat"}, {"AddSpiderBot", 30, -4}},
                    "[(SpiderBot@23,0 )x1] cursor 0/0"},
        EditingCase{"NewTrackForgetsTheBeat", {{"AddTrack"}, {"AddBeat"}, {"AddTrack"}, {"AddSentry", 1, 1}},
                    "[()x1][x1] cursor 1/-1"},
        EditingCase{"SecondBeatFilled",
                    {{"AddTrack"}, {"AddBeat"}, {"AddBeat"}, {"AddTurret", 5, 6}, {"AddTurret", 5, 6}},
                    "[()(Turret@5,6 Turret@5,6 )x1] cursor 0/1"},
        EditingCase{"CursorStaysForMoreEnemies",
                    {{"AddTrack"}, {"AddBeat"}, {"AddSentry", 12, 20}, {"AddSpiderBot", 0, 23}},
                    "[(Sentry@12,20 SpiderBot@0,23 )x1] cursor 0/0"}),
    [](const ::testing::TestParamInfo<EditingCase>& info) { return std::string(info.param.Name); });

TEST_F(EnemyWaveRecordsTest, ANewCompositionHasNothingToPlayAndIsDone)
{
    // With no tracks there is nothing left to kill, so progress is 1 and not 0. The -1 in the
    // cursors means that no track or beat is chosen.
    const CEnemyWaveComposition composition;
    EXPECT_TRUE(composition.Tracks.empty());
    EXPECT_EQ(-1, composition.CurrentTrack);
    EXPECT_EQ(-1, composition.EditTrack);
    EXPECT_EQ(-1, composition.EditBeat);
    EXPECT_EQ(1.0f, composition.GetProgress());
    const EnemyWaveTrack track;
    EXPECT_EQ(1, track.LoopAmount);
    EXPECT_EQ(0, track.CurrentBeat);
    EXPECT_EQ(0, track.CurrentLoop);
    // A bare instance does not face the player, whereas one added by the editor functions does;
    // that is why Shape would mark this one.
    const EnemySpawnInstance instance;
    EXPECT_EQ("", instance.Archetype);
    EXPECT_EQ(0.0f, instance.Rotation);
    EXPECT_FALSE(instance.FacePlayer);
    EXPECT_FALSE(instance.FaceCenter);
    EXPECT_EQ(0, instance.GridX);
    EXPECT_EQ(0, instance.GridY);
}

TEST_F(EnemyWaveRecordsTest, CellsWrittenThroughPropertiesOrSettersStayOnTheGrid)
{
    struct Case
    {
        int Written;
        int Read;
    };
    // Both edges, the values just outside them, and the extremes of int, where a clamp built on
    // arithmetic could overflow.
    const Case cases[] = {{24, 23}, {-1, 0}, {23, 23}, {0, 0}, {7, 7}, {1000, 23}, {INT_MIN, 0}, {INT_MAX, 23}};
    const Handle<Class> type = KindOf<EnemySpawnInstance>();
    for (const char* name : {"GridX", "GridY"})
    {
        const Handle<MemberProperty> property = type->GetMemberProperty(name);
        ASSERT_TRUE(property.IsValid()) << name;
        for (const Case& c : cases)
        {
            EnemySpawnInstance instance;
            // An out-of-range value is accepted and corrected, not refused, so Set still reports
            // success.
            ASSERT_TRUE(property->Set(RefVariant(instance), ValVariant(c.Written)));
            // Reading the field itself shows that the clamped value is what is stored; reading
            // through the property alone could not tell that from a clamp made on reading.
            const int read = std::string(name) == "GridX" ? instance.GridX : instance.GridY;
            EXPECT_EQ(c.Read, read) << name << " = " << c.Written;
            EXPECT_EQ(c.Read, property->Get(RefVariant(instance)).GetValue<int>());
        }
    }
    // The same cases on the setters called directly, without reflection in between.
    for (const Case& c : cases)
    {
        EnemySpawnInstance instance;
        instance.SetGridX(c.Written);
        instance.SetGridY(c.Written);
        EXPECT_EQ(c.Read, instance.GetGridX()) << c.Written;
        EXPECT_EQ(c.Read, instance.GetGridY()) << c.Written;
    }
}

// A track with beats of the given sizes, its dead ids spread over the beats in turn.
EnemyWaveTrack TrackOf(std::vector<int> beatSizes, int loopAmount, int dead)
{
    // The instances stay at their defaults and no ids are alive, as only the counts matter to the
    // users of this helper.
    EnemyWaveTrack track;
    track.LoopAmount = loopAmount;
    for (int size : beatSizes)
    {
        EnemyWaveBeat& beat = track.Beats.emplace_back();
        beat.SpawnInstances.resize(static_cast<std::size_t>(size));
    }
    // Nine dead over two beats give 5 and 4, whatever the beats spawn. With a dead count above
    // zero there must be at least one beat, or the remainder would be taken by zero.
    for (int i = 0; i < dead; ++i)
        track.Beats[static_cast<std::size_t>(i) % track.Beats.size()].DeadEntities.push_back(UniqueId::Generate());
    return track;
}

TEST_F(EnemyWaveRecordsTest, ATrackIsFinishedWhenExactlyEverySpawnOfEveryPassHasDied)
{
    struct Case
    {
        const char* Name;
        std::vector<int> Beats;
        int LoopAmount;
        int Dead;
        int Total;
        float Progress;
        bool Finished;
    };
    // The total is the instances of all beats times the passes: (2 + 1) * 3 = 9. Finished needs
    // equality, so a tenth death makes the track unfinished again and lifts progress above 1. A
    // total of zero or less counts as done with progress 1, so -6 is finished without a single
    // death.
    const Case cases[] = {
        {"AllNine", {2, 1}, 3, 9, 9, 1.0f, true},
        {"EightOfNine", {2, 1}, 3, 8, 9, 8.0f / 9.0f, false},
        {"TenOfNine", {2, 1}, 3, 10, 9, 10.0f / 9.0f, false},
        {"NoneDead", {2, 1}, 3, 0, 9, 0.0f, false},
        {"NoPasses", {2, 1}, 0, 0, 0, 1.0f, true},
        {"NegativePasses", {2, 1}, -2, 0, -6, 1.0f, true},
        {"EmptyBeats", {0, 0}, 2, 0, 0, 1.0f, true},
        // A file's pass count times the instances saturates instead of wrapping round.
        {"EndlessPasses", {2, 1}, INT_MAX, 3, INT_MAX, 3.0f / 2147483647.0f, false},
        {"EndlesslyNegative", {2, 1}, INT_MIN, 0, INT_MIN, 1.0f, true},
    };
    for (const Case& c : cases)
    {
        // Rebuilt for each case, so no ids carry over.
        const EnemyWaveTrack track = TrackOf(c.Beats, c.LoopAmount, c.Dead);
        EXPECT_EQ(c.Total, track.GetTotalSpawnCount()) << c.Name;
        EXPECT_EQ(c.Dead, track.GetDeadCount()) << c.Name;
        EXPECT_EQ(0, track.GetAliveCount()) << c.Name;
        EXPECT_FLOAT_EQ(c.Progress, track.GetProgress()) << c.Name;
        EXPECT_EQ(c.Finished, track.IsFinished()) << c.Name;
    }
    // No beats gives a total of 0 although the default is one pass.
    const EnemyWaveTrack noBeats;
    EXPECT_EQ(0, noBeats.GetTotalSpawnCount());
    EXPECT_TRUE(noBeats.IsFinished());
    EXPECT_EQ(1.0f, noBeats.GetProgress());
}

TEST_F(EnemyWaveRecordsTest, ABeatIsFinishedWhenAsManyAreDeadAsItSpawns)
{
    // Two spawns, one already dead.
    EnemyWaveTrack track = TrackOf({2}, 1, 1);
    EnemyWaveBeat& beat = track.Beats[0];
    // Living entities do not enter into whether a beat is finished; they show up only in the
    // track's alive count.
    beat.AliveEntities.push_back(UniqueId::Generate());
    EXPECT_FALSE(beat.IsFinished());
    EXPECT_EQ(1, track.GetAliveCount());
    beat.DeadEntities.push_back(UniqueId::Generate());
    // Two dead of two, so the beat is finished even though an id is still listed as alive.
    EXPECT_TRUE(beat.IsFinished());
    beat.DeadEntities.push_back(UniqueId::Generate());
    // A third death breaks the equality, just as it does for a track. The passes of the track are
    // not multiplied in here.
    EXPECT_FALSE(beat.IsFinished());
}

TEST_F(EnemyWaveRecordsTest, ACompositionWeighsEachTrackByItsOwnPasses)
{
    CEnemyWaveComposition composition;
    // 1 instance twice (1 dead) and 2 instances once (none dead): 1 of 4.
    composition.Tracks.push_back(TrackOf({1}, 2, 1));
    // Spawns are 1 * 2 + 2 * 1 = 4. Averaging the progress of the two tracks, 0.5 and 0, would
    // also give 0.25; the next step tells the two apart.
    composition.Tracks.push_back(TrackOf({2}, 1, 0));
    EXPECT_FLOAT_EQ(0.25f, composition.GetProgress());
    // A track with no passes adds its dead but no spawns.
    composition.Tracks.push_back(TrackOf({3}, 0, 1));
    // Now 2 dead of a total that is still 4, since 3 instances times no passes add nothing.
    EXPECT_FLOAT_EQ(0.5f, composition.GetProgress());
    CEnemyWaveComposition nothing;
    nothing.Tracks.push_back(TrackOf({2}, 0, 0));
    // No spawns at all counts as complete and avoids a division by zero.
    EXPECT_EQ(1.0f, nothing.GetProgress());
    // Two endless tracks sum past any 32-bit count without wrapping to "nothing to spawn".
    CEnemyWaveComposition endless;
    // The sum is 2 * 2147483647 = 4294967294. In 32 signed bits it would wrap to -2 and be taken
    // for nothing to spawn, giving progress 1.
    endless.Tracks.push_back(TrackOf({1}, INT_MAX, 1));
    endless.Tracks.push_back(TrackOf({1}, INT_MAX, 0));
    EXPECT_FLOAT_EQ(1.0f / 4294967294.0f, endless.GetProgress());
}

// A composition with every stored field away from its default, and run-time state as if playing.
void FillPlaying(CEnemyWaveComposition& composition)
{
    // This reference is used only until the second track is added, because growing the list may
    // move the first track and leave the reference dangling.
    EnemyWaveTrack& first = composition.Tracks.emplace_back();
    first.LoopAmount = 2;
    // Set up like an instance made in the editor, so Shape prints it without a mark; the sentry
    // below gets one.
    EnemySpawnInstance bot;
    bot.Archetype = "SpiderBot";
    bot.FacePlayer = true;
    bot.SetGridX(6);
    bot.SetGridY(18);
    EnemySpawnInstance sentry;
    sentry.Archetype = "Sentry";
    sentry.Rotation = 1.25f;
    sentry.FaceCenter = true;
    sentry.SetGridX(12);
    sentry.SetGridY(20);
    first.Beats.emplace_back().SpawnInstances = {bot, sentry};
    first.Beats.emplace_back().SpawnInstances = {bot};
    // One living id in the first beat and one dead id in the second, so each list can be followed
    // on its own.
    first.Beats[0].AliveEntities.push_back(UniqueId::Generate());
    first.Beats[1].DeadEntities.push_back(UniqueId::Generate());
    first.CurrentBeat = 1;
    first.CurrentLoop = 1;
    EnemyWaveTrack& second = composition.Tracks.emplace_back();
    // A negative pass count and no beats: both must survive storage as they are.
    second.LoopAmount = -3;
    // The playing position and the editing cursor get values other than their -1 default, so a
    // test can see whether they were carried over.
    composition.CurrentTrack = 1;
    composition.EditTrack = 0;
    composition.EditBeat = 1;
}

TEST_F(EnemyWaveRecordsTest, AFileKeepsTheTracksAndForgetsThePlay)
{
    CEnemyWaveComposition playing;
    FillPlaying(playing);
    // Saved from the middle of play; whatever the loaded composition does not show was left out of
    // the file or ignored on reading.
    const Object saved = ToObject(RefVariant(playing));
    CEnemyWaveComposition loaded;
    ASSERT_TRUE(FromObject(saved, RefVariant(loaded)));
    ASSERT_EQ(2u, loaded.Tracks.size());
    // The pass count -3 is kept as it is, not clamped like the cells, and the cursor is that of a
    // new composition although the saved one stood at 0/1.
    EXPECT_EQ("[(SpiderBot@6,18 Sentry@12,20! )(SpiderBot@6,18 )x2][x-3] cursor -1/-1", Shape(loaded));
    // The mark in the string does not say which field differs, so the sentry's fields are checked
    // one by one.
    const EnemySpawnInstance& sentry = loaded.Tracks[0].Beats[0].SpawnInstances[1];
    EXPECT_EQ(1.25f, sentry.Rotation);
    EXPECT_TRUE(sentry.FaceCenter);
    EXPECT_FALSE(sentry.FacePlayer);
    EXPECT_EQ(-1, loaded.CurrentTrack);
    // In the saved composition the first track stood at beat 1 of loop 1 and held two ids, so
    // zeros and empty lists here show that the play was dropped.
    for (const EnemyWaveTrack& track : loaded.Tracks)
    {
        EXPECT_EQ(0, track.CurrentBeat);
        EXPECT_EQ(0, track.CurrentLoop);
        for (const EnemyWaveBeat& beat : track.Beats)
        {
            EXPECT_TRUE(beat.AliveEntities.empty());
            EXPECT_TRUE(beat.DeadEntities.empty());
        }
    }
}

TEST_F(EnemyWaveRecordsTest, AWrittenCompositionLoadsNestedWithItsCellsClamped)
{
    // Text written by hand can hold cells that the setters would never store; loading must correct
    // them too, here 30 to 23 and -2 to 0.
    CEnemyWaveComposition loaded;
    ASSERT_TRUE(FromObject(ParseJson(R"({
        "Tracks": [
          { "Beats": [ { "SpawnInstances": [
              { "Archetype": "Turret", "Rotation": 0.5, "FacePlayer": false, "FaceCenter": false,
                "GridX": 30, "GridY": -2 } ] } ],
            "LoopAmount": 4 }
        ] })"),
                           RefVariant(loaded)));
    // The mark comes from FacePlayer being false and from the yaw.
    EXPECT_EQ("[(Turret@23,0! )x4] cursor -1/-1", Shape(loaded));
    EXPECT_EQ(0.5f, loaded.Tracks[0].Beats[0].SpawnInstances[0].Rotation);
}

TEST_F(EnemyWaveRecordsTest, OnlyTheStoredFieldsAreWritten)
{
    CEnemyWaveComposition playing;
    FillPlaying(playing);
    const Object saved = ToObject(RefVariant(playing));
    // Collects the names in stored order, so the comparisons below fix the order of the fields as
    // well as their presence.
    const auto names = [](const Object& object) {
        std::vector<std::string> out;
        for (auto child = object.ChildrenBegin(); child != object.ChildrenEnd(); ++child)
            out.push_back(child->GetName().c_str());
        return out;
    };
    // The current track and both editing cursors are absent, although all three were set away from
    // their defaults.
    EXPECT_EQ(std::vector<std::string>({"Enabled", "Tracks"}), names(saved));
    // The first element of a saved list.
    const auto first = [](const Object& object, const char* list) -> const Object& {
        // Static, so that the reference returned on failure stays valid after the lambda has
        // ended.
        static const Object none;
        const auto found = object.FindChild(CStrRef(list));
        // The order matters: the child may be read only once it is known to exist, and its first
        // element only once it is a list that is not empty.
        if (found == object.ChildrenEnd() || !found->GetValue().IsArray() || found->GetValue().GetArraySize() == 0)
        {
            // Non-fatal, since the lambda returns a value. The caller goes on with the empty
            // object and fails its own comparison without reading out of bounds.
            ADD_FAILURE() << "no list " << list;
            return none;
        }
        return found->GetValue()[0];
    };
    // This and the references taken from it point into the saved object, which has to outlive
    // them.
    const Object& track = first(saved, "Tracks");
    EXPECT_EQ(std::vector<std::string>({"Beats", "LoopAmount"}), names(track));
    const Object& beat = first(track, "Beats");
    EXPECT_EQ(std::vector<std::string>({"SpawnInstances"}), names(beat));
    const Object& instance = first(beat, "SpawnInstances");
    EXPECT_EQ(std::vector<std::string>({"Archetype", "Rotation", "FacePlayer", "FaceCenter", "GridX", "GridY"}),
              names(instance));
}

TEST_F(EnemyWaveRecordsTest, ACopyTakenDuringPlayKeepsTheCursorsAndTheIds)
{
    CEnemyWaveComposition playing;
    FillPlaying(playing);
    // The clone belongs to the caller and is released through New::Destroy, not delete. The cast
    // is needed because Clone does not return the concrete type.
    std::unique_ptr<CEnemyWaveComposition, void (*)(CEnemyWaveComposition*)> copy(
        static_cast<CEnemyWaveComposition*>(playing.Clone()), [](CEnemyWaveComposition* c) { New::Destroy(c); });
    ASSERT_NE(nullptr, copy);
    // The copy is a component of its own with a new id, while the entity ids in its beats stay
    // those of the source.
    EXPECT_NE(playing.GetId(), copy->GetId());
    // Equal including the editing cursor 0/1, which a saved file loses.
    EXPECT_EQ(Shape(playing), Shape(*copy));
    EXPECT_EQ(1, copy->CurrentTrack);
    const EnemyWaveTrack& track = copy->Tracks[0];
    EXPECT_EQ(1, track.CurrentBeat);
    EXPECT_EQ(1, track.CurrentLoop);
    // The same ids in the same order, so the copy follows the very entities the source had
    // spawned.
    EXPECT_EQ(playing.Tracks[0].Beats[0].AliveEntities, track.Beats[0].AliveEntities);
    EXPECT_EQ(playing.Tracks[0].Beats[1].DeadEntities, track.Beats[1].DeadEntities);
    // The sentry's yaw, which Shape shows only as a mark.
    EXPECT_EQ(1.25f, track.Beats[0].SpawnInstances[1].Rotation);
}

TEST_F(EnemyWaveRecordsTest, TheEditorFunctionsCarryTheirWidgets)
{
    const Handle<Class> type = KindOf<CEnemyWaveComposition>();
    // Functions without arguments run straight from a button; those with cells to fill in open a
    // modal instead. Each set is checked for having its own widget and not the other.
    for (const char* button : {"AddTrack", "AddBeat"})
    {
        const Handle<MemberFunction> function = type->GetMemberFunction(button);
        ASSERT_TRUE(function.IsValid()) << button;
        // Either form of "no arguments" is accepted, an empty list or a single void.
        EXPECT_TRUE(function->GetArgumentTypes().empty() ||
                    (function->GetArgumentTypes().size() == 1 && function->GetArgumentTypes()[0] == TypeOf<void>()))
            << button;
        EXPECT_TRUE(function->HasAttribute<ActionToButtonWidgetAttr>()) << button;
        EXPECT_FALSE(function->HasAttribute<ModalFunctionWidgetAttr>()) << button;
    }
    for (const char* modal : {"AddSpiderBot", "AddSentry", "AddTurret"})
    {
        const Handle<MemberFunction> function = type->GetMemberFunction(modal);
        ASSERT_TRUE(function.IsValid()) << modal;
        // Fatal, because the next lines index both arguments.
        ASSERT_EQ(2u, function->GetArgumentTypes().size()) << modal;
        EXPECT_EQ(TypeOf<int>(), function->GetArgumentTypes()[0]) << modal;
        EXPECT_EQ(TypeOf<int>(), function->GetArgumentTypes()[1]) << modal;
        const Handle<ModalFunctionWidgetAttr> widget = function->GetAttribute<ModalFunctionWidgetAttr>();
        ASSERT_TRUE(widget.IsValid()) << modal;
        // The names follow the argument order, column first, matching how Call passes x and then
        // y.
        EXPECT_EQ(std::vector<std::string>({"GridX", "GridY"}), widget->GetArgumentNames()) << modal;
        // The widget carries no argument values of its own.
        EXPECT_TRUE(widget->GetArguments().Empty());
        EXPECT_FALSE(function->HasAttribute<ActionToButtonWidgetAttr>()) << modal;
    }
    // The shared body is no editor function.
    EXPECT_FALSE(type->GetNamedField("AddSpawnInstance").IsValid());
}

TEST_F(EnemyWaveRecordsTest, TheFiveTypesRegisterUnderTheirNamesWithoutSourceFiles)
{
    // The component's handle is a registered type in its own right, next to the component and the
    // three plain records it is built from.
    for (const char* name : {"EnemySpawnInstance", "EnemyWaveBeat", "EnemyWaveTrack", "CEnemyWaveComposition",
                             "Handle<CEnemyWaveComposition>"})
    {
        const Handle<Type> type = Reflection::GetType(name);
        ASSERT_TRUE(type.IsValid()) << name;
        EXPECT_FALSE(type->HasAttribute<FileAttr>()) << name;
    }
    // The loop above has already stopped the test if this name is unknown, so the type can be used
    // without another check.
    const Handle<HandleAttr> handle = Reflection::GetType("Handle<CEnemyWaveComposition>")->GetAttribute<HandleAttr>();
    ASSERT_TRUE(handle.IsValid());
    // The handle type has to lead back to the class it points to.
    EXPECT_EQ(KindOf<CEnemyWaveComposition>(), handle->GetPointeeClass());
    const std::vector<Handle<Class>> bases = KindOf<CEnemyWaveComposition>()->GetBaseClasses();
    // Fatal, so that the first base is read only when there is one. The records have no base at
    // all, as the track shows.
    ASSERT_EQ(1u, bases.size());
    EXPECT_EQ(KindOf<Component>(), bases[0]);
    EXPECT_TRUE(KindOf<EnemyWaveTrack>()->GetBaseClasses().empty());
    // No stored field carries an attribute.
    for (const char* property : {"Archetype", "Rotation", "FacePlayer", "FaceCenter", "GridX", "GridY"})
        EXPECT_TRUE(KindOf<EnemySpawnInstance>()->GetMemberProperty(property)->GetAttributes().empty()) << property;
}
}
}
