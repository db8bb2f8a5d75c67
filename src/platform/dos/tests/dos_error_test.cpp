/*
 * Checks a table of DOS error codes against their runtime numbers; 18 and 80 come back unchanged.
 */
#include "platform/dos/dos_error.h"

#include <gtest/gtest.h>

TEST(DosError, MapsToRuntimeErrorNumbers) {
  const struct { int dos, number; } cases[] = {
      {1, 54}, {2, 53}, {3, 76}, {4, 67}, {5, 75}, {6, 52}, {15, 68},
      {21, 71}, {31, 71}, {39, 61}, {80, 80}, {18, 18},
  };
  for (auto c : cases) EXPECT_EQ(dos::RuntimeErrorNumber(c.dos), c.number) << c.dos;
}
