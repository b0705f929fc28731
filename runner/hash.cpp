/*
 * Defines the animator ids, hashed once when statics are initialised.
 */
#include "runner/hash.h"

#include "platform/anim/animator_hash.h"

const std::int32_t Hash::Run = tl::animatorHash("Run");
const std::int32_t Hash::Die = tl::animatorHash("Die");
