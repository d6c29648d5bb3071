// The one deadline of the tests' waits.
#pragma once

namespace testsupport {

// How long a test waits for what it checks next (a window shown, a paint counted, a value
// changed). On two busy cores, under a sanitizer, that may take many seconds; a condition
// still false after this is a hang. A wait ends as soon as its condition holds.
constexpr int kWaitMs = 60000;

} // namespace testsupport
