/*
 * Serves draws by index; one past the end records a non-fatal failure and returns 0.0.
 */
#include "support/scripted_random_source.h"

#include <gtest/gtest.h>

namespace ants::testing {

double ScriptedRandomSource::Draw() {
  if (next_ >= draws_.size()) {
    ADD_FAILURE() << "more random draws taken than scripted (" << draws_.size() << ")";
    return 0.0;
  }
  return draws_[next_++];
}

}  // namespace ants::testing
