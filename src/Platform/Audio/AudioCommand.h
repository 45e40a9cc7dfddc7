#pragma once

#include "Audio/AudioCallbackInfo.h"

#include <cstdint>
#include <memory>
#include <string>

class SoundBank;

// One call on the Audio facade on its way to the sound thread.
struct AudioCommand
{
  enum Kind : uint8_t
  {
    ack_Commit,        // applies everything queued before it
    ack_Register,
    ack_Unregister,
    ack_Post,
    ack_Transform,
    ack_Listener,
    ack_SetState,
    ack_LoadBank,
    ack_UnloadBank,
    ack_ListenerOrientation,
  };

  Kind Type = ack_Commit;
  uint32_t GameObject = 0;   // ack_Register, ack_Unregister, ack_Post, ack_Transform; listener for ack_Listener*
  uint32_t EventId = 0;      // ack_Post; group for ack_SetState
  uint32_t Value = 0;        // ack_Post: playing id; ack_SetState: state
  uint32_t Flags = 0;        // ack_Post
  AudioCallback Callback = nullptr;
  void* Cookie = nullptr;
  float Values[6] = {};      // ack_Transform: position, angles; ack_Listener: position; ack_ListenerOrientation: front, up
  std::shared_ptr<const SoundBank> Bank;  // ack_LoadBank
  std::string Path;          // ack_LoadBank, ack_UnloadBank
};
