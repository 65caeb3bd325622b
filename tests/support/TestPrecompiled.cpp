// Compiles TestPrecompiled.h once; the test programs reuse the result.
