// The sanitizers' options, compiled into every program of a sanitizer build
// (cmake/Sanitizers.cmake), so that tests, test listings made during the
// build, fuzz runs and hand runs all stop on the first finding alike. The
// sanitizers read these first; ASAN_OPTIONS and the like still override them.

// The runtimes look these up by name, unmangled.
// NOLINTBEGIN(bugprone-reserved-identifier)
extern "C" const char* __asan_default_options()
{
    return "halt_on_error=1:abort_on_error=1:detect_leaks=1:print_stacktrace=1:strict_string_checks=1:"
           "detect_stack_use_after_return=1:check_initialization_order=1";
}

extern "C" const char* __ubsan_default_options()
{
    return "halt_on_error=1:print_stacktrace=1";
}

extern "C" const char* __lsan_default_options()
{
    return "print_suppressions=0";
}

// Only allocations made and kept inside system libraries are suppressed: each
// entry names a library, so a leaked object that our code allocated itself (a
// window or chart never deleted) is still reported. Compiled in rather than
// read from a file at exit: a test that gives up root for "nobody" could not
// read a file in a checkout under /root, and the check would abort.
//
// libfontconfig: fontconfig keeps its parsed configuration and font patterns
// in caches that it frees only on FcFini(), which Qt's font database never
// calls; the blocks are reported at exit by every program that draws text
// (fuzz_emf, the GUI tests).
//
// libQt6Charts: Qt Charts 6.4: a QChartView whose chart holds twenty
// QLineSeries, shown once and then deleted, leaves the text documents, legend
// markers and layout items of its title and legend behind, although the chart
// and its scene are destroyed. A program made of nothing but Qt calls (view,
// chart, two value axes, twenty series, show, processEvents, delete) shows the
// same leak; with two series it does not.
//
// libdbus: on a real X display Qt's D-Bus thread opens the session connection
// (accessibility, desktop portal) and never closes it; the connection's read
// buffer, allocated in _dbus_read on that thread, is reported at exit
// (scripts/xvfb-smoke.sh run on a sanitizer build).
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n"
           "leak:libQt6Charts.so\n"
           "leak:libdbus-1.so\n";
}
// NOLINTEND(bugprone-reserved-identifier)
