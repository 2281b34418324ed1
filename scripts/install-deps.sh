#!/bin/bash
# Installs the Debian 12 packages the build and the tests need, when missing.
# As root it installs them; otherwise it prints the one command to run.
set -euo pipefail

# arj: ks-unpack and ks-pack run it for ARJ packets, which libarchive cannot read.
# libdeflate-dev: ks-pack deflates with it; zip and unzip: the benchmark's and tests' reference.
# zlib1g-dev: ks-pack joins its parallel deflated chunks and inflates big members with it.
packages=(g++ cmake ninja-build qt6-base-dev qt6-multimedia-dev libarchive-dev libdeflate-dev zlib1g-dev
          pkg-config zip unzip console-data arj
          googletest libgtest-dev libbenchmark-dev xvfb xauth xdotool python3
          # The paste journey: a clipboard owner that comes and goes.
          xclip
          # Printing: the PDF read back in the tests, the fixed-pitch print font.
          libqt6printsupport6 poppler-utils fonts-dejavu-core
          # The checks of .ci/run: the fuzz targets (clang with libFuzzer) and the format.
          clang libclang-rt-14-dev clang-format
          # The install check: the desktop entry, the metadata, the man page.
          desktop-file-utils appstream shared-mime-info man-db
          # The word list a new dictionary can start from.
          wamerican
          # The door tests: the JSON the doors' readers print (the kit installs its own needs).
          nlohmann-json3-dev
          # The mail run: libcurl speaks FTP, FTPS, SFTP and HTTPS; OpenSSL's
          # digests make the certificate fingerprints; QtKeychain keeps the
          # passwords in the desktop's keyring.
          libcurl4-openssl-dev libssl-dev qtkeychain-qt6-dev
          # The mail run tests' servers on 127.0.0.1: FTP and FTPS (pyftpdlib
          # with pyOpenSSL), SFTP (sshd, ssh-keygen), certificates (openssl).
          python3-pyftpdlib python3-openssl openssh-server openssh-client openssl
          # The export tests: real mail readers read the mbox (mutt, under script(1)
          # from bsdutils for its terminal) and the Maildir (notmuch).
          mutt notmuch bsdutils
          # The screen reader journey: the accessibility bus and its Python
          # client walk the window's accessibility tree (dbus-run-session).
          at-spi2-core python3-pyatspi dbus)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

# The door kit beside the source tree (../shared/doors): door software's own
# packet code, built into its cache, for the tests that read our replies back.
doors() {
    local kit
    kit="$(dirname "$0")/../../shared/doors/setup.sh"
    [ -f "$kit" ] || return 0
    bash "$kit" >/dev/null
}

if [ ${#missing[@]} -eq 0 ]; then
    doors
    exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
    doors
else
    echo "Some packages are missing. Install them with:"
    echo "sudo apt-get install ${missing[*]}"
    exit 1
fi
