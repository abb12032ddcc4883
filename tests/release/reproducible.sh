#!/bin/sh
# The release archive built twice from the commit, in two fresh clones, compared byte for byte
# (scripts/reproducible); skipped unless TEST_REPRODUCIBLE=1, since it builds everything twice.
# Usage: reproducible.sh SCRIPT
if [ "${TEST_REPRODUCIBLE:-}" != 1 ]; then
  echo "skipped: set TEST_REPRODUCIBLE=1 to build the release twice and compare"
  exit 77
fi
exec "$1"
