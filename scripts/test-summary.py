#!/usr/bin/env python3
"""Prints one line per GoogleTest case and a closing count after a CTest run.

usage: test-summary.py GTEST_RESULTS_DIR CTEST_JUNIT.xml...

CTest runs each test program as one process (or a few shards); every process
writes its cases to GTEST_RESULTS_DIR/<ctest name>.xml. A CTest test without
such a file (a script, a walk-through, a program that died before writing it)
counts as one case. A program whose cases all passed but whose process failed
(a leak report at exit, a crash after the last case, threads still running
after it) counts as one failure.
Exits 1 when anything failed.
"""
import os
import sys
import xml.etree.ElementTree as ET


def gtest_cases(path):
    """(name, passed, seconds, message) for each case of one GoogleTest XML file."""
    cases = []
    root = ET.parse(path).getroot()
    for case in root.iter("testcase"):
        if case.get("result", "completed") in ("suppressed", "skipped") or case.get("status") == "notrun":
            continue
        failures = case.findall("failure")
        message = failures[0].get("message", "").splitlines()[0] if failures else ""
        name = f'{case.get("classname")}.{case.get("name")}'
        cases.append((name, not failures, float(case.get("time", "0")), message))
    return cases


def ctest_tests(path):
    """(name, passed, seconds) for each test of CTest's JUnit file."""
    tests = []
    for case in ET.parse(path).getroot().iter("testcase"):
        status = case.get("status", "run")
        if status == "disabled" or case.find("skipped") is not None:
            continue
        failed = case.find("failure") is not None or case.find("error") is not None or status == "fail"
        tests.append((case.get("name"), not failed, float(case.get("time", "0"))))
    return tests


def main():
    if len(sys.argv) < 3:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    results, junits = sys.argv[1], [path for path in sys.argv[2:] if os.path.exists(path)]
    if not junits:
        print(f"test-summary: no CTest results in {' '.join(sys.argv[2:])}", file=sys.stderr)
        return 1
    passed = failed = 0
    failures = []
    for test, test_passed, seconds in (test for junit in junits for test in ctest_tests(junit)):
        xml = os.path.join(results, test + ".xml")
        cases = gtest_cases(xml) if os.path.exists(xml) else []
        if not cases:
            print(f'{"ok  " if test_passed else "FAIL"} {test} ({seconds:.1f} s)')
            passed += test_passed
            failed += not test_passed
            if not test_passed:
                failures.append(test)
            continue
        for name, case_passed, case_seconds, message in cases:
            print(f'{"ok  " if case_passed else "FAIL"} {test}: {name} ({case_seconds:.2f} s)')
            passed += case_passed
            failed += not case_passed
            if not case_passed:
                failures.append(f"{test}: {name}: {message}")
        if not test_passed and all(case[1] for case in cases):
            print(f"FAIL {test}: the process failed after its cases passed "
                  "(leak report, crash at exit, threads still running)")
            failed += 1
            failures.append(f"{test}: process failed at exit")
    if failures:
        print("\nFailed:")
        for failure in failures:
            print(f"  {failure}")
    print(f"\n{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
