// The read and write engines against a radio whose replies arrive split, late, doubled, cut,
// replaced or with noise around them: every transfer must end with an outcome in a bounded
// number of events, keep to its receive buffer, and change the image only as a completed read
// or the write's stamps do. What must hold is checked in ScriptedLine.h.
#include "FuzzSupport.h"
#include "ScriptedLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > 4096) return 0;
  const QString error = ScriptedLine::RunLineScript(InputBytes(data, size));
  if (!error.isEmpty()) FuzzFail("link engine", error);
  return 0;
}
