// The read and write engines against a radio whose replies arrive split, late, doubled, cut,
// replaced or with noise around them: every transfer must end with an outcome in a bounded
// number of events, keep to its receive buffer, and change the image only as a completed read
// or the write's stamps do. What must hold is checked in ScriptedLine.h.
#include "ScriptedLine.h"
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > 4096) return 0;
  const QString error = ScriptedLine::RunLineScript(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
  if (!error.isEmpty()) {
    std::fprintf(stderr, "link engine: %s\n", qPrintable(error));
    std::abort();
  }
  return 0;
}
