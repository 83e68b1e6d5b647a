#!/usr/bin/env bash
# Runs scripts/install-deps.sh against a private apt sandbox: its own status
# file, sources, lists and configuration, and simulation only, so nothing on
# the machine is installed, upgraded or removed. The packages are made up.
# Usage: install_deps_test.sh SOURCE_DIR
set -uo pipefail
source_dir=$1
for tool in apt apt-get apt-cache dpkg-query sha256sum; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# stanza NAME VERSION [FIELD...]: one package entry.
stanza() {
    local name=$1 version=$2
    shift 2
    printf 'Package: %s\nVersion: %s\nArchitecture: amd64\nMaintainer: Nobody <nobody@localhost>\n' "$name" "$version"
    printf 'Installed-Size: 1\nPriority: optional\nSection: libs\n'
    [ $# -gt 0 ] && printf '%s\n' "$@"
    printf 'Description: test fixture\n\n'
}
installed() { stanza "$1" "$2" 'Status: install ok installed'; }
offered() { stanza "$1" "$2" "Filename: $1_$2_amd64.deb" 'Size: 1' "SHA256: $(printf '0%.0s' {1..64})" "${@:3}"; }

# sandbox DIR SOURCE: a copy of the script beside its own apt state, the
# machine's packages replaced by the status file on standard input and the
# sources by SOURCE ("repo" for DIR/repo, whose Packages file is
# DIR/offered); sudo runs the command as it is, keeping the sandbox.
sandbox() {
    local dir=$1 source=$2
    mkdir -p "$dir"/{scripts/deps,etc/apt.conf.d,etc/sources.list.d,etc/preferences.d,state/lists/partial}
    mkdir -p "$dir"/{cache/archives/partial,dpkg,repo,log,bin}
    cp "$source_dir/scripts/install-deps.sh" "$dir/scripts/"
    cat >"$dir/dpkg/status"
    touch "$dir/dpkg/available" "$dir/offered"
    cat >"$dir/apt.conf" <<CONF
Dir::Etc "$dir/etc/";
Dir::State "$dir/state/";
Dir::State::status "$dir/dpkg/status";
Dir::Cache "$dir/cache/";
Dir::Log "$dir/log/";
Debug::NoLocking "true";
APT::Get::Simulate "true";
APT::Sandbox::User "root";
APT::Architecture "amd64";
APT::Architectures { "amd64"; };
Acquire::Languages "none";
CONF
    if [ "$source" = repo ]; then
        echo "deb [trusted=yes] file:$dir/repo ./" >"$dir/etc/sources.list"
    else
        echo "$source" >"$dir/etc/sources.list"
    fi
    printf '#!/bin/sh\nexec "$@"\n' >"$dir/bin/sudo"
    chmod +x "$dir/bin/sudo"
}

# publish DIR: DIR/offered becomes the repository's index.
publish() {
    local dir=$1
    cp "$dir/offered" "$dir/repo/Packages"
    {
        printf 'Origin: fixture\nSuite: fixture\nCodename: fixture\nArchitectures: amd64\n'
        printf 'Date: %s\nSHA256:\n' "$(date -Ru)"
        printf ' %s %s Packages\n' "$(sha256sum <"$dir/repo/Packages" | cut -d' ' -f1)" \
            "$(stat -c %s "$dir/repo/Packages")"
    } >"$dir/repo/Release"
}

# failing DIR TOOL: TOOL answers with an error, as on a broken package cache.
failing() {
    printf '#!/bin/sh\necho "E: %s: the package cache cannot be read" >&2\nexit 100\n' "$2" >"$1/bin/$2"
    chmod +x "$1/bin/$2"
}

passed=0
failed=0
# run NAME DIR WANTED ARGS EXPECT SHOWS HIDES: runs the installer with the
# package list WANTED and ARGS; EXPECT is ok or fail; the output must hold
# SHOWS and must not hold HIDES (either may be empty).
run() {
    local name=$1 dir=$2 wanted=$3 args=$4 expect=$5 shows=$6 hides=$7 status=0 verdict=""
    echo "$wanted" >"$dir/scripts/deps/fixture.txt"
    # shellcheck disable=SC2086
    (cd "$dir" && PATH="$dir/bin:$PATH" APT_CONFIG="$dir/apt.conf" DPKG_ADMINDIR="$dir/dpkg" \
        bash scripts/install-deps.sh $args) >"$dir/output" 2>&1 </dev/null || status=$?
    if [ "$expect" = ok ] && [ "$status" -ne 0 ]; then verdict="exit status $status, want 0"; fi
    if [ "$expect" = fail ] && [ "$status" -eq 0 ]; then verdict="exit status 0, want a failure"; fi
    if [ -n "$shows" ] && ! grep -qF -- "$shows" "$dir/output"; then verdict+="${verdict:+; }no \"$shows\""; fi
    if [ -n "$hides" ] && grep -qF -- "$hides" "$dir/output"; then verdict+="${verdict:+; }\"$hides\" shown"; fi
    if [ -z "$verdict" ]; then
        echo "PASS $name"
        passed=$((passed + 1))
    else
        echo "FAIL $name: $verdict"
        sed 's/^/    | /' "$dir/output"
        failed=$((failed + 1))
    fi
}

# Installed: lib and other at 1.0. Offered in the repository, depending on the
# case: lib at 2.0, alone or conflicting with other; new, conflicting with other.
base() { { installed vantorel-fixture-lib 1.0; installed vantorel-fixture-other 1.0; } | sandbox "$work/$1" "$2"; }

base unreachable "deb http://127.0.0.1:9/debian bookworm main"
run "an unreachable source fails the upgrade" "$work/unreachable" vantorel-fixture-lib --upgrade fail \
    "" "is current"

base breaking repo
offered vantorel-fixture-lib 2.0 'Conflicts: vantorel-fixture-other' >>"$work/breaking/offered"
offered vantorel-fixture-new 1.0 'Conflicts: vantorel-fixture-other' >>"$work/breaking/offered"
publish "$work/breaking"
run "an upgrade that would remove a package fails" "$work/breaking" vantorel-fixture-lib --upgrade fail "" "Remv"
run "an install that would remove a package fails" "$work/breaking" vantorel-fixture-new "" fail "" "Remv"

# The script names the query that failed, whatever the tool printed.
for query in "apt-cache:apt-cache depends failed" "apt:apt list --upgradable failed"; do
    tool=${query%%:*}
    base "no-$tool" repo
    offered vantorel-fixture-lib 2.0 >>"$work/no-$tool/offered"
    publish "$work/no-$tool"
    failing "$work/no-$tool" "$tool"
    run "a failing $tool query fails the upgrade" "$work/no-$tool" vantorel-fixture-lib --upgrade fail \
        "install-deps: ${query#*:}" "is current"
done

base plain repo
offered vantorel-fixture-lib 2.0 >>"$work/plain/offered"
publish "$work/plain"
run "an upgrade that removes nothing goes through" "$work/plain" vantorel-fixture-lib --upgrade ok \
    "Inst vantorel-fixture-lib [1.0] (2.0" ""

base current repo
offered vantorel-fixture-lib 1.0 >>"$work/current/offered"
publish "$work/current"
run "installed packages at the offered version are current" "$work/current" vantorel-fixture-lib --upgrade ok \
    "is current" ""

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
