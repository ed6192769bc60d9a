#pragma once
// The source folder of the build that made the test: the suites read db/, docs/ and their
// committed renderings from it. It is compiled into one unit of orvex_testdb rather than into
// every suite, so that a clone at another path compiles nothing else anew from the compiler
// cache.
#include <string>
#include <string_view>

namespace orvex::testdb {

const char* SourceDir();

// SourceDir() followed by `relative` ("/db/demo", ...).
inline std::string SourcePath(std::string_view relative) { return std::string(SourceDir()).append(relative); }

}  // namespace orvex::testdb
