/*
 * Gives recorder providers empty defaults, so a platform's recorder overrides only the operations
 * it supports.
 */
#include "ads/base/GameRecorderBase.h"

#include "engine/describe/Describe.h"

namespace ads {

ZURO_DEFINE_COMPONENT(GameRecorderBase)

void GameRecorderBase::describe(engine::TypeBuilder<GameRecorderBase>&) {}

// This body is required although the destructor is pure virtual: derived destructors call it.
GameRecorderBase::~GameRecorderBase() {}

void GameRecorderBase::StartRecord() {}
void GameRecorderBase::PauseRecord() {}
void GameRecorderBase::RecordClip() {}
void GameRecorderBase::ClipVideo() {}
void GameRecorderBase::ResumeRecord() {}
void GameRecorderBase::StopRecord() {}

}  // namespace ads
