#!/usr/bin/env bash
# Signs update packages for the updater. Each package N.zip (N: the revision number) gets a detached
# Ed25519 signature N.zip.sig, uploaded beside it; Update checks every package against the public key
# Update.pem in the program folder before it unpacks anything. What is signed is the file name, a line
# feed and the file, so that a package cannot be passed off under another revision's name.
#
#   sign-update.sh keygen PRIVATE.pem PUBLIC.pem    makes a key pair; PRIVATE.pem stays with the
#                                                   distributor, PUBLIC.pem ships as Update.pem
#   sign-update.sh sign PRIVATE.pem N.zip...        writes N.zip.sig beside each package
#   sign-update.sh verify PUBLIC.pem N.zip...       checks each package against its N.zip.sig
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

usage() {
  sed -n '7,10p' "$0" | sed 's/^#   //' >&2
  exit 2
}

fail() {
  echo "sign-update.sh: $*" >&2
  exit 1
}

# The updater takes only names made of digits followed by ".zip"; anything else would never be installed.
check_package() {
  local package=$1
  [[ $(basename -- "$package") =~ ^[0-9]+\.zip$ ]] || fail "$package: a package is named by its revision, e.g. 106.zip"
  [[ -f $package ]] || fail "$package: no such file"
  [[ -s $package ]] || fail "$package: empty file"
}

# The signed message of a package: its file name, a line feed, its content.
message() {
  printf '%s\n' "$(basename -- "$1")"
  cat -- "$1"
}

check_key() {
  local key=$1 kind=$2
  [[ -f $key ]] || fail "$key: no such file"
  local text
  if [[ $kind == private ]]; then
    text=$(openssl pkey -in "$key" -noout -text 2>/dev/null) || fail "$key: not a private key"
  else
    text=$(openssl pkey -pubin -in "$key" -noout -text 2>/dev/null) || fail "$key: not a public key"
  fi
  [[ $text == ED25519* ]] || fail "$key: not an Ed25519 key"
}

[[ $# -ge 1 ]] || usage
command=$1
shift
case $command in
  keygen)
    [[ $# -eq 2 ]] || usage
    private=$1 public=$2
    [[ ! -e $private ]] || fail "$private exists already; a new key would orphan every signed package"
    (umask 077 && openssl genpkey -algorithm ed25519 -out "$private")
    openssl pkey -in "$private" -pubout -out "$public"
    echo "$public: ships in the program folder as Update.pem"
    ;;
  sign)
    [[ $# -ge 2 ]] || usage
    key=$1
    shift
    check_key "$key" private
    public=$(openssl pkey -in "$key" -pubout)
    for package in "$@"; do
      check_package "$package"
      message "$package" > "$work/message"
      openssl pkeyutl -sign -rawin -inkey "$key" -in "$work/message" -out "$package.sig.tmp"
      # The signature is checked once more before it replaces an older one.
      openssl pkeyutl -verify -rawin -pubin -inkey <(echo "$public") -in "$work/message" -sigfile "$package.sig.tmp" \
        >/dev/null || { rm -f "$package.sig.tmp"; fail "$package: the new signature does not verify"; }
      mv -f "$package.sig.tmp" "$package.sig"
      echo "$package.sig"
    done
    ;;
  verify)
    [[ $# -ge 2 ]] || usage
    key=$1
    shift
    check_key "$key" public
    status=0
    for package in "$@"; do
      check_package "$package"
      message "$package" > "$work/message"
      if [[ -f $package.sig ]] && openssl pkeyutl -verify -rawin -pubin -inkey "$key" -in "$work/message" \
           -sigfile "$package.sig" >/dev/null 2>&1; then
        echo "$package: valid"
      else
        echo "$package: INVALID" >&2
        status=1
      fi
    done
    exit $status
    ;;
  *)
    usage
    ;;
esac
