#pragma once

namespace TestSupport {

// Every test runs in a viewer of its own, made before the test's fixture and freed
// after it (tests/support/WorldPerTest.cpp, linked into every test program). Renew
// frees the test's viewer and makes a fresh one current, for tests that play several
// sessions one after another.
void RenewWorld();

}  // namespace TestSupport
