// Default settings of the sanitizers, compiled into every test and fuzz target
// of the sanitizer build, so that a plain run of a binary (ctest, a replay, a
// test's own --gtest_list_tests) behaves the same as one started by make.
// ASAN_OPTIONS, UBSAN_OPTIONS and LSAN_OPTIONS in the environment still apply
// on top of these.

extern "C" {

// The first error ends the program with a failure; leaks are errors too.
const char* __asan_default_options() {
    return "halt_on_error=1:detect_leaks=1:check_initialization_order=1:detect_stack_use_after_return=1";
}

const char* __ubsan_default_options() {
    return "halt_on_error=1:print_stacktrace=1";
}

// Leaks inside libraries we do not build: caches and singletons that fontconfig,
// the browser engine, udev (which the browser asks about devices) and D-Bus (which
// the X11 platform plug-in opens for accessibility) keep until
// the process ends, and SANE's scanner backends. Never add our own code here: a leak of ours is a bug to fix.
const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libQt6WebEngineCore.so\n"
           "leak:libudev.so\n"
           "leak:libdbus-1.so\n"
           // Scanner backends drop the device lists they build at every device search.
           "leak:/sane/libsane-\n"
           // The guard count Qt's QApplication::notify takes on the receiver is never
           // released when an exception passes through Qt's frames (Qt is not built to
           // unwind); the start-up test throws through it on purpose.
           "leak:QtSharedPointer::ExternalRefCountData::getAndRef\n";
}

} // extern "C"
