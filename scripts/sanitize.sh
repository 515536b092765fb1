#!/usr/bin/env bash
# Builds every test and fuzz target with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer into build-asan/, runs the tests, then runs each fuzz
# target on its seeds for FUZZ_SECONDS (default 30; 0 skips them). Reports inside the
# browser library, which we do not build, are suppressed by scripts/sanitizers/;
# nothing of ours is.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh" fuzz
build=$(bash "$root/scripts/sanitizer-build.sh")
supp="$root/scripts/sanitizers"
asan="detect_leaks=1:halt_on_error=1:suppressions=$supp/asan.supp"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$supp/ubsan.supp"
cd "$build"
# The tests that start the browser engine (the main window makes its renderer) run
# with one check off: the engine's own objects are deleted as a type other than the one
# made (new-delete-type-mismatch, in libQt6WebEngineCore, which we do not build), and
# ASan cannot suppress that check by library. Everything else, and every other check
# for them too, stays on.
browser="RenderTest|CaptureSafetyTest|ForeignTextTest|InquiryFormTest|Pictures|WindowSmoke|WidgetTest|EditingTest|WindowFeedbackTest|DebianPackage"
ASAN_OPTIONS="$asan" ctest -j2 --output-on-failure --timeout 900 -E "$browser"
ASAN_OPTIONS="$asan:new_delete_type_mismatch=0" ctest -j2 --output-on-failure --timeout 900 \
  -R "$browser"
cd "$root"
seconds=${FUZZ_SECONDS:-30}
[ "$seconds" -gt 0 ] && bash fuzz/run.sh "$seconds"
