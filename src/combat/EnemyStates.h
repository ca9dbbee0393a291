#pragma once
// What a zombie is doing. Nothing sets Idle; it is kept for the animator's sake.
#include <cstdint>

enum class EnemyStates : int32_t { Patrolling = 0, Chasing = 1, Catch = 2, Idle = 3 };
