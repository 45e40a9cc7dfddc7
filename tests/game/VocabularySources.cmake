# The game vocabulary's sources, compiled into its own test programs so they can
# call the types directly (the module exports only its entry points).
set(VIREO_GAME_VOCABULARY_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../../src/Game/AIAllegiance.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../../src/Game/AIMovementConfig.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../../src/Game/AIRandomWindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../../src/Game/AITargetConfig.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../../src/Game/ArenaMidiEvent.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../../src/Game/C_AIMovement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../../src/Game/C_DeathObject.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../../src/Game/C_Exp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../../src/Game/C_ExperiencePoint.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../../src/Game/C_GameManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../../src/Game/C_TimedDeath.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../../src/Game/C_TransitionOrb.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../../src/Game/DeathEvent.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../../src/Game/EnemyWaveCompositionEvent.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../../src/Game/ExplosionEvent.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../../src/Game/GameChannels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../../src/Game/GameEntityTags.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../../src/Game/GameEvents.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../../src/Game/GameLightGroups.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../../src/Game/PlayerSpawnEvent.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../../src/Game/PlayerTags.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../../src/Game/S_TimedDeath.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../../src/Game/StringEvent.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../../src/Game/TorchEvent.cpp
)
