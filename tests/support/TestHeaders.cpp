// The owner of the test programs' shared precompiled header; it compiles
// nothing of its own.
