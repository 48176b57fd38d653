#pragma once
// Tests that play the engine's part towards a front end feed the engine's roster themselves, as
// the engine would from the service's answers.

#include "app/session_engine.h"

namespace quillo::test {

inline Roster& EngineRoster(SessionEngine& engine) {
    return const_cast<Roster&>(engine.roster());
}

} // namespace quillo::test
