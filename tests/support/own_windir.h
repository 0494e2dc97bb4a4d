// The Windows directory of a test program: a folder the program makes for
// itself at start, named by HALVORN_WINDIR for it and the programs it starts,
// and removed when it ends. A Windows directory the program inherited (a
// test run by hand in an engineer's shell) is never read, written or cleared.
//
// Every test that halvorn_add_test builds carries this; the folder exists
// before main runs.
#pragma once

#include <filesystem>

namespace halvorn::test {

// The folder this test program made.
const std::filesystem::path& ownWindowsDirectory();

} // namespace halvorn::test
