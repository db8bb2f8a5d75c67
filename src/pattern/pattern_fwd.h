// The compiled pattern by name only, for records that hold one without searching.
#pragma once

namespace pattern {
class Pattern;
}
