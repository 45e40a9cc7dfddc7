#pragma once

#include <cstdint>

// Kinds of notification; a post asks for them with the same bits in its flags.
enum AudioCallbackType : uint32_t
{
  act_EndOfEvent = 0x1,          // every sound the post started has finished or was stopped
  act_EndOfPlaylistItem = 0x2,   // an item of a playing playlist has finished (a music cue)
  act_Marker = 0x4,              // playback passed a marker; Label holds its text
  act_Midi = 0x10000,            // playback passed a MIDI channel message; Midi holds it
};

// A MIDI channel message as playback passes it.
struct AudioMidiMessage
{
  uint8_t Type = 0;     // status byte with the channel bits clear: 0x80, 0x90, 0xA0, 0xB0, ...
  uint8_t Channel = 0;  // 0 to 15
  uint8_t Param1 = 0;   // note or controller number
  uint8_t Param2 = 0;   // velocity, pressure or controller value; 0 for one-byte messages
};

// What a notification carries. Read-only, valid only during the callback.
struct AudioCallbackInfo
{
  void* Cookie = nullptr;        // as given to Audio::PostEvent
  uint32_t GameObject = 0;       // the registered game-object id plus 2
  uint32_t EventId = 0;          // the posted event
  uint32_t PlayingId = 0;        // what Audio::PostEvent returned
  const char* Label = "";        // act_Marker: the marker's text, never null
  AudioMidiMessage Midi{};       // act_Midi
  double Time = 0.0;             // sound-thread time of the notification (s)
};

/// Runs on the sound thread with one AudioCallbackType bit and the notification.
using AudioCallback = void (*)(unsigned long callbackType, const AudioCallbackInfo* info);
